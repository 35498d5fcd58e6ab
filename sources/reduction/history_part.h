// One reversible change of a history step: a polygon's indices, a selection membership, a vertex-map
// value, a polygon's UVWs or a polygon's normal-tag values.
//
// Contract:
// - Every part stores a difference, new value minus old: Make adds it, MakeNeg subtracts it. Indices,
//   memberships and normal values come back exactly; floats up to single-precision rounding.
// - Parts hold host data by address (selection, vertex-map data, tag). They are valid only while the
//   object they were recorded on, its selections and tags live and their data is not reallocated.
//   Make and MakeNeg take that object; only polygon parts reach through it (to its polygon array).
// - Apply(obj, +1) is Make, Apply(obj, -1) is MakeNeg.
// - Normal values are 16-bit and wrap around, in unsigned arithmetic.
// - A part with a null selection, data or tag has nothing to change (ChangesNothing).
// - Plain values: copied by assignment, kept in Stack<QOneHistPart>, own nothing.
// - The thread that owns the history; no lock.
#pragma once
#include "ge_object.h"
#include "ge_select.h"
#include "ge_tag.h"
#include "ge_types.h"

// Kind 0: polygon `face` of the object's polygon array; delta = new a, b, c, d minus old.
struct QHistPoly {
    LONG face;
    LONG delta[4];

    static QHistPoly Of(LONG face, const CPolygon& before, const CPolygon& after);
    Bool ChangesNothing() const;
    void Apply(PolygonObject* obj, LONG sign) const;
    void Make(PolygonObject* obj) const { Apply(obj, +1); }
    void MakeNeg(PolygonObject* obj) const { Apply(obj, -1); }
};

// Kind 1: membership of element `index` in `sel`; change +1 selected, -1 deselected, 0 unchanged.
// Levels count as selected from 127 on (SelectedLevel, sel255.h).
struct QHistSel {
    BaseSelect* sel;
    LONG index;
    SCHAR change;

    // Remembers the membership before the change, from the level before.
    void Start(BaseSelect* s, LONG i, UCHAR level);
    // Turns the remembered membership into the change to the level after.
    void End(UCHAR level);
    Bool ChangesNothing() const { return !sel || change == 0; }
    void Apply(PolygonObject* obj, LONG sign) const;
    void Make(PolygonObject* obj) const { Apply(obj, +1); }
    void MakeNeg(PolygonObject* obj) const { Apply(obj, -1); }
};

// Kind 2: data[index] of a vertex map; delta = new minus old.
struct QHistVertex {
    Real* data;
    LONG index;
    Real delta;

    static QHistVertex Of(Real* data, LONG index, Real before, Real after);
    Bool ChangesNothing() const { return !data || delta == 0; }
    void Apply(PolygonObject* obj, LONG sign) const;
    void Make(PolygonObject* obj) const { Apply(obj, +1); }
    void MakeNeg(PolygonObject* obj) const { Apply(obj, -1); }
};

// Kind 3: polygon `face`'s four UVWs in `tag`; delta in the order a.x, a.y, a.z, b.x ... d.z.
struct QHistUVW {
    UVWTag* tag;
    LONG face;
    Real delta[12];

    static QHistUVW Of(UVWTag* tag, LONG face, const UVWStruct& before, const UVWStruct& after);
    Bool ChangesNothing() const;
    void Apply(PolygonObject* obj, LONG sign) const;
    void Make(PolygonObject* obj) const { Apply(obj, +1); }
    void MakeNeg(PolygonObject* obj) const { Apply(obj, -1); }
};

// Kind 4: polygon `face`'s twelve values in a normal tag (values 12*face .. 12*face+11).
struct QHistNormalTag {
    VariableTag* tag;
    LONG face;
    SWORD delta[12];

    static QHistNormalTag Of(VariableTag* tag, LONG face, const SWORD before[12], const SWORD after[12]);
    Bool ChangesNothing() const;
    void Apply(PolygonObject* obj, LONG sign) const;
    void Make(PolygonObject* obj) const { Apply(obj, +1); }
    void MakeNeg(PolygonObject* obj) const { Apply(obj, -1); }
};

// A part of one kind, by value.
struct QOneHistPart {
    enum Kind : LONG { kPoly = 0, kSel = 1, kVertex = 2, kUVW = 3, kNormalTag = 4 };

    LONG type;
    union {
        QHistPoly poly;
        QHistSel sel;
        QHistVertex vertex;
        QHistUVW uvw;
        QHistNormalTag normal;
    };

    // A polygon part that changes nothing.
    QOneHistPart() : type(kPoly), poly{} {}
    QOneHistPart(const QHistPoly& p) : type(kPoly), poly(p) {}
    QOneHistPart(const QHistSel& p) : type(kSel), sel(p) {}
    QOneHistPart(const QHistVertex& p) : type(kVertex), vertex(p) {}
    QOneHistPart(const QHistUVW& p) : type(kUVW), uvw(p) {}
    QOneHistPart(const QHistNormalTag& p) : type(kNormalTag), normal(p) {}

    // TRUE when replaying the part would change nothing: no difference, or no target to change.
    Bool ChangesNothing() const;
    void Apply(PolygonObject* obj, LONG sign) const;
    void Make(PolygonObject* obj) const { Apply(obj, +1); }
    void MakeNeg(PolygonObject* obj) const { Apply(obj, -1); }
};
