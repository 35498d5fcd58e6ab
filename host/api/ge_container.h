// BaseContainer: an id-keyed, insertion-ordered set of typed values (GeData). Copies are deep.
#pragma once
#include "ge_string.h"
#include <utility>
#include <vector>

class GeData {
public:
    enum Kind { NIL, LONG_, REAL, VECTOR, STRING, LINK, VOID };
    GeData() = default;
    GeData(LONG v) : kind(LONG_), l(v) {}
    GeData(Real v) : kind(REAL), r(v) {}
    GeData(const Vector& v) : kind(VECTOR), v(v) {}
    GeData(const String& v) : kind(STRING), s(v) {}
    static GeData Pointer(Kind pointerKind, void* p) {
        GeData d;
        d.kind = pointerKind;
        d.p = p;
        return d;
    }

    Kind GetKind() const { return kind; }
    // Conversions (choice): LONG, REAL and Bool convert among each other. REAL to LONG truncates toward
    // zero and is clamped to the LONG range; NaN gives 0. Any other cross-kind read gives `def`.
    LONG GetLong(LONG def = 0) const;
    Real GetReal(Real def = 0) const;
    Bool GetBool(Bool def = FALSE) const;
    Vector GetVector(const Vector& def = Vector()) const;
    String GetString(const String& def = String()) const;
    // The pointer of a LINK or VOID value, else null.
    void* GetPointer() const { return kind == LINK || kind == VOID ? p : nullptr; }

private:
    Kind kind = NIL;
    LONG l = 0;
    Real r = 0;
    Vector v;
    String s;
    void* p = nullptr;
};

class BaseContainer {
public:
    explicit BaseContainer(LONG id = 0) : id(id) {}
    LONG GetId() const { return id; }
    void SetId(LONG newId) { id = newId; }

    // Insert or replace.
    void SetData(LONG key, const GeData& value);
    void SetLong(LONG key, LONG v) { SetData(key, GeData(v)); }
    void SetBool(LONG key, Bool v) { SetData(key, GeData(LONG(v ? 1 : 0))); }
    void SetReal(LONG key, Real v) { SetData(key, GeData(v)); }
    void SetVector(LONG key, const Vector& v) { SetData(key, GeData(v)); }
    void SetString(LONG key, const String& v) { SetData(key, GeData(v)); }
    // Host-internal untyped pointer (drag objects).
    void SetVoid(LONG key, void* p) { SetData(key, GeData::Pointer(GeData::VOID, p)); }

    // The value converted as GeData says; `def` when the key is missing.
    LONG GetLong(LONG key, LONG def = 0) const;
    Bool GetBool(LONG key, Bool def = FALSE) const;
    Real GetReal(LONG key, Real def = 0) const;
    Vector GetVector(LONG key, const Vector& def = Vector()) const;
    String GetString(LONG key, const String& def = String()) const;
    void* GetVoid(LONG key) const;

    // Null when the key is missing.
    const GeData* GetDataPointer(LONG key) const;
    Bool RemoveData(LONG key);
    void FlushAll() { values.clear(); }
    // Entries in insertion order (stand-in accessor for logs and tests).
    const std::vector<std::pair<LONG, GeData>>& Entries() const { return values; }

private:
    LONG id;
    std::vector<std::pair<LONG, GeData>> values;
};
