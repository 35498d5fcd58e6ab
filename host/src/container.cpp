/*
 * Stores typed values under number keys and reads them back with a fallback. The container's
 * getters find the entry by a linear search, then let GeData convert it. Integers and reals
 * convert into each other; a missing key or an unsuitable kind gives the caller's default.
 */
#include "ge_container.h"
#include <cmath>
#include <limits>

// Reals are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN gives 0, not the default.
LONG GeData::GetLong(LONG def) const {
    if (kind == LONG_) return l;
    if (kind != REAL) return def;
    double t = std::trunc(double(r));
    if (std::isnan(t)) return 0;
    // Out-of-range reals are pinned to the limits, since casting them to LONG would be undefined.
    if (t >= double(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
    if (t <= double(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
    return LONG(t);
}

Real GeData::GetReal(Real def) const {
    if (kind == REAL) return r;
    if (kind == LONG_) return Real(l);
    return def;
}

Bool GeData::GetBool(Bool def) const {
    if (kind == LONG_) return l != 0;
    // Compares the real itself, so 0.5 is true here although GetLong turns it into 0.
    if (kind == REAL) return r != 0;
    return def;
}

Vector GeData::GetVector(const Vector& def) const { return kind == VECTOR ? v : def; }

String GeData::GetString(const String& def) const { return kind == STRING ? s : def; }

// Overwrites an existing entry in place, which keeps keys unique; RemoveData relies on that when
// it stops at the first match.
void BaseContainer::SetData(LONG key, const GeData& value) {
    for (auto& entry : values) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    values.emplace_back(key, value);
}

// The pointer leads into the container's own storage, so do not keep it across adding or removing
// entries.
const GeData* BaseContainer::GetDataPointer(LONG key) const {
    for (const auto& entry : values)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

LONG BaseContainer::GetLong(LONG key, LONG def) const {
    const GeData* d = GetDataPointer(key);
    return d ? d->GetLong(def) : def;
}

Bool BaseContainer::GetBool(LONG key, Bool def) const {
    const GeData* d = GetDataPointer(key);
    return d ? d->GetBool(def) : def;
}

Real BaseContainer::GetReal(LONG key, Real def) const {
    const GeData* d = GetDataPointer(key);
    return d ? d->GetReal(def) : def;
}

Vector BaseContainer::GetVector(LONG key, const Vector& def) const {
    const GeData* d = GetDataPointer(key);
    return d ? d->GetVector(def) : def;
}

String BaseContainer::GetString(LONG key, const String& def) const {
    const GeData* d = GetDataPointer(key);
    return d ? d->GetString(def) : def;
}

void* BaseContainer::GetVoid(LONG key) const {
    const GeData* d = GetDataPointer(key);
    return d ? d->GetPointer() : nullptr;
}

Bool BaseContainer::RemoveData(LONG key) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it->first == key) {
            values.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}
