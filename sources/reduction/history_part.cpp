/*
 * Builds and replays the differences that make up a history step. Of, or Start followed by End,
 * takes the state before and after a change; Apply then adds or subtracts the difference in place,
 * so one record serves both directions. A part holds no absolute value, so it gives the recorded
 * result only when its target is in the recorded starting state. QOneHistPart passes each call to
 * the union member named by type, the only sign of which member is live.
 */
#include "sources/reduction/history_part.h"
#include "sources/reduction/sel255.h"
#include <cassert>

namespace {
// 16-bit values wrap around; computed on their unsigned bits so the result is defined everywhere.
SWORD FromBits(LONG bits) {
    // Keeps the low 16 bits and maps the upper half to negatives: 40000 becomes -25536, and a
    // difference of -5 becomes 65531, then -5 again.
    bits &= 0xFFFF;
    return SWORD(bits < 0x8000 ? bits : bits - 0x10000);
}
SWORD WrapAdd(SWORD a, SWORD b) {
    return FromBits(LONG(UWORD(a)) + LONG(UWORD(b)));
}
// Undoes WrapAdd exactly, even across the limit: from 32767 to -32768 the difference is 1, and
// adding 1 to 32767 wraps back to -32768.
SWORD WrapSub(SWORD a, SWORD b) {
    return FromBits(LONG(UWORD(a)) - LONG(UWORD(b)));
}

// The twelve UVW components of a polygon in the order a.x, a.y, a.z, b.x ... d.z.
// U is UVWStruct or const UVWStruct.
template <class U> auto Component(U& uvw, LONG i) -> decltype(&uvw.a.x) {
    // i / 3 selects the corner and i % 3 the axis, so 7 is c.y. The pointer is const when U is, so
    // one function serves both reading and writing.
    auto& v = i < 3 ? uvw.a : i < 6 ? uvw.b : i < 9 ? uvw.c : uvw.d;
    return i % 3 == 0 ? &v.x : i % 3 == 1 ? &v.y : &v.z;
}
} // namespace

QHistPoly QHistPoly::Of(LONG face, const CPolygon& before, const CPolygon& after) {
    return QHistPoly{face, {after.a - before.a, after.b - before.b, after.c - before.c, after.d - before.d}};
}

Bool QHistPoly::ChangesNothing() const {
    return delta[0] == 0 && delta[1] == 0 && delta[2] == 0 && delta[3] == 0;
}

void QHistPoly::Apply(PolygonObject* obj, LONG sign) const {
    assert(obj && face >= 0 && face < obj->GetPolygonCount());
    CPolygon& p = obj->GetPolygonW()[face];
    p.a += sign * delta[0];
    p.b += sign * delta[1];
    p.c += sign * delta[2];
    p.d += sign * delta[3];
}

void QHistSel::Start(BaseSelect* s, LONG i, UCHAR level) {
    sel = s;
    index = i;
    // Until End runs, change holds the old membership (1 or 0) and not a difference, so the part
    // must not be replayed in between.
    change = SelectedLevel(level) ? 1 : 0;
}

void QHistSel::End(UCHAR level) {
    const Bool before = change == 1;
    const Bool after = SelectedLevel(level);
    // Only crossing the threshold counts: from level 0 to 200 gives +1, from 200 to 0 gives -1,
    // and from 130 to 255 gives 0, so the level itself is not recorded.
    change = before == after ? 0 : after ? 1 : -1;
}

void QHistSel::Apply(PolygonObject*, LONG sign) const {
    assert(sel);
    // Undoing a deselection is -1 * -1 = 1, which selects the element again.
    const LONG effect = sign * change;
    if (effect > 0)
        sel->Select(index);
    else if (effect < 0)
        sel->Deselect(index);
}

QHistVertex QHistVertex::Of(Real* data, LONG index, Real before, Real after) {
    return QHistVertex{data, index, after - before};
}

void QHistVertex::Apply(PolygonObject*, LONG sign) const {
    assert(data && index >= 0);
    if (sign > 0)
        data[index] += delta;
    else
        data[index] -= delta;
}

QHistUVW QHistUVW::Of(UVWTag* tag, LONG face, const UVWStruct& before, const UVWStruct& after) {
    QHistUVW part{tag, face, {}};
    for (LONG i = 0; i < 12; ++i)
        part.delta[i] = *Component(after, i) - *Component(before, i);
    return part;
}

Bool QHistUVW::ChangesNothing() const {
    // Of never touches the tag, so a part can be built with a null one. Reporting it as empty lets
    // QOneHistory::Add drop it before Apply needs the tag.
    if (!tag) return TRUE;
    for (Real d : delta)
        if (d != 0) return FALSE;
    return TRUE;
}

void QHistUVW::Apply(PolygonObject*, LONG sign) const {
    assert(tag);
    UVWStruct uvw;
    // The changes are made in a local copy; Set then hands all twelve components back to the tag.
    tag->Get(face, uvw);
    for (LONG i = 0; i < 12; ++i) {
        Real* c = Component(uvw, i);
        if (sign > 0)
            *c += delta[i];
        else
            *c -= delta[i];
    }
    tag->Set(face, uvw);
}

QHistNormalTag QHistNormalTag::Of(VariableTag* tag, LONG face, const SWORD before[12],
                                  const SWORD after[12]) {
    QHistNormalTag part{tag, face, {}};
    for (LONG i = 0; i < 12; ++i)
        part.delta[i] = WrapSub(after[i], before[i]);
    return part;
}

Bool QHistNormalTag::ChangesNothing() const {
    if (!tag) return TRUE;
    for (SWORD d : delta)
        if (d != 0) return FALSE;
    return TRUE;
}

void QHistNormalTag::Apply(PolygonObject*, LONG sign) const {
    assert(tag && face >= 0 && face < tag->GetDataCount());
    // Each polygon owns twelve consecutive values, so face 3 starts at value 36.
    SWORD* values = static_cast<SWORD*>(tag->GetDataAddressW()) + 12 * face;
    for (LONG i = 0; i < 12; ++i)
        values[i] = sign > 0 ? WrapAdd(values[i], delta[i]) : WrapSub(values[i], delta[i]);
}

Bool QOneHistPart::ChangesNothing() const {
    switch (type) {
    case kPoly:
        return poly.ChangesNothing();
    case kSel:
        return sel.ChangesNothing();
    case kVertex:
        return vertex.ChangesNothing();
    case kUVW:
        return uvw.ChangesNothing();
    case kNormalTag:
        return normal.ChangesNothing();
    }
    assert(!"unknown history part");
    // With assertions compiled out, a part of unknown type counts as empty and is not stored by
    // QOneHistory::Add.
    return TRUE;
}

void QOneHistPart::Apply(PolygonObject* obj, LONG sign) const {
    switch (type) {
    case kPoly:
        poly.Apply(obj, sign);
        return;
    case kSel:
        sel.Apply(obj, sign);
        return;
    case kVertex:
        vertex.Apply(obj, sign);
        return;
    case kUVW:
        uvw.Apply(obj, sign);
        return;
    case kNormalTag:
        normal.Apply(obj, sign);
        return;
    }
    assert(!"unknown history part");
}
