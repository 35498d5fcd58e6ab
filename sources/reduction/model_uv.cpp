#include "sources/reduction/model.h"
#include "sources/reduction/polygon_corners.h"
#include "sources/reduction/uv_match.h"

namespace {
// The pair's side in a face: the corner of the kept point and the neighbouring corner of the removed
// one. With uvs given, both corners must also match uvK and uvR. The first corner of k in polygon order
// that has r beside it wins, the side towards the next corner before the one towards the previous.
Bool FindPairSide(const LONG c[4], LONG n, LONG k, LONG r, const UVWStruct* uvs, const Vector& uvK,
                  const Vector& uvR, LONG* kc, LONG* rc) {
    for (LONG m = 0; m < n; ++m) {
        if (c[m] != k || (uvs && !UVMatch(Corner(*uvs, m), uvK))) continue;
        const LONG sides[2] = {(m + 1) % n, (m + n - 1) % n};
        for (LONG s : sides) {
            if (c[s] != r || (uvs && !UVMatch(Corner(*uvs, s), uvR))) continue;
            *kc = m;
            *rc = s;
            return TRUE;
        }
    }
    return FALSE;
}

// The first corner on point p whose UV matches uvP, or -1.
LONG MatchingCorner(const LONG c[4], LONG n, LONG p, const UVWStruct& uv, const Vector& uvP) {
    for (LONG m = 0; m < n; ++m)
        if (c[m] == p && UVMatch(Corner(uv, m), uvP)) return m;
    return -1;
}
} // namespace

void QModel::UpdatePreContract(const PairContraction& pair) {
    if (recordHistory) step.Clear();
    if (uvwMaps.count == 0) return;
    const LONG k = pair.first, r = pair.second;
    const ExtStack<LONG>& kFaces = pointFaces[k];
    const ExtStack<LONG>& rFaces = pointFaces[r];
    // A face left out would keep a UV that no longer fits its corner: count it as lost.
    const LONG most = kFaces.count + rFaces.count;
    if (!uvShared.Reserve(most) || !uvFirst.Reserve(kFaces.count) || !uvSecond.Reserve(rFaces.count))
        contractionLost = TRUE;

    // Faces of one point get mark 1, faces of both mark 2; each is taken once and its mark cleared.
    MarkNeighborhood(r, 0);
    MarkNeighborhood(k, 1);
    MarkNeighborhoodDelta(r, 1);
    const ExtStack<LONG>* around[2] = {&kFaces, &rFaces};
    Stack<UVMasterSlave>* single[2] = {&uvFirst, &uvSecond};
    for (LONG side = 0; side < 2; ++side) {
        for (LONG i = 0; i < around[side]->count; ++i) {
            const LONG f = around[side]->data[i];
            SCHAR& mark = faceMarks.data[f];
            if (mark == 0) continue;
            UVMasterSlave entry;
            entry.face = f;
            (mark < 2 ? *single[side] : uvShared).Add(entry);
            mark = 0;
        }
    }
    for (LONG i = 0; i < uvwMaps.count; ++i)
        KonvertUVW(pair, uvwMaps.data[i].tag);
    uvShared.Reset();
    uvFirst.Reset();
    uvSecond.Reset();
}

void QModel::KonvertUVW(const PairContraction& pair, UVWTag* tag) {
    const LONG k = pair.first, r = pair.second;
    const LVector target = points[k] + pair.moveFirst;
    const Real t = Real(pair.SplitRatio());
    Stack<UVMasterSlave>* lists[3] = {&uvShared, &uvFirst, &uvSecond};
    for (Stack<UVMasterSlave>* list : lists)
        for (LONG i = 0; i < list->count; ++i)
            list->data[i].state = 0;
    if (uvShared.count == 0) return;

    auto write = [&](LONG face, const UVWStruct& before, const UVWStruct& after) {
        tag->Set(face, after);
        if (recordHistory) step.Add(QHistUVW::Of(tag, face, before, after));
    };
    // The merged corner's UV interpolated in a face's triangle (a triangle's own corners; for a quad the
    // pair's side and the midpoint of the two other corners); answers twice that triangle's area.
    auto interpolate = [&](const LONG c[4], LONG n, const UVWStruct& uv, LONG kc, LONG rc, Vector* out) {
        LVector T[3];
        Vector U[3];
        if (n == 3) {
            for (LONG i = 0; i < 3; ++i) {
                T[i] = points[c[i]];
                U[i] = Corner(uv, i);
            }
        } else {
            const LONG s = rc == (kc + 1) % 4 ? kc : rc; // the side runs from corner s to s + 1
            const LONG s1 = (s + 1) % 4, s2 = (s + 2) % 4, s3 = (s + 3) % 4;
            T[0] = points[c[s]];
            T[1] = points[c[s1]];
            T[2] = 0.5 * (points[c[s3]] + points[c[s2]]);
            U[0] = Corner(uv, s);
            U[1] = Corner(uv, s1);
            U[2] = Real(0.5) * (Corner(uv, s2) + Corner(uv, s3));
        }
        LReal area2, w1, w2, w3;
        CalcBaryCentric(T[0], T[1], T[2], target, &area2, &w1, &w2, &w3);
        *out = U[0] * Real(w1) + U[1] * Real(w2) + U[2] * Real(w3);
        return area2;
    };

    LONG c[4];
    // A face of both points on which they are not neighbours (a quad holding them on a diagonal)
    // vanishes without leading a group: its corner of k would be paired with a wrong corner and give
    // the surviving point a second UV. Its UVs are cleared as those of the vanishing triangles.
    for (LONG i = 0; i < uvShared.count; ++i) {
        UVMasterSlave& entry = uvShared.data[i];
        const LONG n = PolyCorners(polys[entry.face], c);
        LONG kc, rc;
        if (FindPairSide(c, n, k, r, nullptr, Vector(), Vector(), &kc, &rc)) continue;
        UVWStruct before;
        tag->Get(entry.face, before);
        write(entry.face, before, UVWStruct());
        entry.state = 1;
    }

    for (LONG i = 0; i < uvShared.count; ++i) {
        if (uvShared.data[i].state == 1) continue;
        // The leader of a new group fixes the group's UVs at k and r.
        uvShared.data[i].state = 2;
        const LONG lead = uvShared.data[i].face;
        LONG n = PolyCorners(polys[lead], c);
        UVWStruct uv;
        tag->Get(lead, uv);
        LONG kc = 0, rc = 0;
        FindPairSide(c, n, k, r, nullptr, Vector(), Vector(), &kc, &rc);
        const Vector uvK = Corner(uv, kc), uvR = Corner(uv, rc);
        Vector newUV;
        LONG contributions = 0;
        if (interpolate(c, n, uv, kc, rc, &newUV) > 0) {
            contributions = 1;
        } else {
            newUV = uvK + (uvR - uvK) * t; // along the pair's side
        }

        // Members: faces with the same UVs at k and r.
        for (LONG j = i + 1; j < uvShared.count; ++j) {
            UVMasterSlave& entry = uvShared.data[j];
            if (entry.state == 1) continue;
            n = PolyCorners(polys[entry.face], c);
            tag->Get(entry.face, uv);
            if (!FindPairSide(c, n, k, r, &uv, uvK, uvR, &kc, &rc)) continue;
            entry.state = 2;
            if (contributions == 0) continue;
            Vector own;
            if (interpolate(c, n, uv, kc, rc, &own) > 0) {
                newUV += own;
                ++contributions;
            }
        }
        if (contributions > 1) newUV *= Real(1.0 / contributions);

        // Faces of one point take the group's UV at the corner that has the group's UV there.
        Stack<UVMasterSlave>* singles[2] = {&uvFirst, &uvSecond};
        const LONG owner[2] = {k, r};
        const Vector* match[2] = {&uvK, &uvR};
        for (LONG side = 0; side < 2; ++side) {
            for (LONG j = 0; j < singles[side]->count; ++j) {
                UVMasterSlave& entry = singles[side]->data[j];
                if (entry.state == 1) continue;
                n = PolyCorners(polys[entry.face], c);
                tag->Get(entry.face, uv);
                const LONG m = MatchingCorner(c, n, owner[side], uv, *match[side]);
                if (m < 0) continue;
                const UVWStruct before = uv;
                Corner(uv, m) = newUV;
                entry.state = 1;
                write(entry.face, before, uv);
            }
        }

        // The group's own faces: triangles vanish, quads keep newUV at both merged corners.
        for (LONG j = i; j < uvShared.count; ++j) {
            UVMasterSlave& entry = uvShared.data[j];
            if (entry.state != 2) continue;
            entry.state = 1;
            tag->Get(entry.face, uv);
            const UVWStruct before = uv;
            if (IsTriangle(polys[entry.face])) {
                uv = UVWStruct();
            } else {
                n = PolyCorners(polys[entry.face], c);
                const LONG mk = MatchingCorner(c, n, k, uv, uvK);
                if (mk >= 0) Corner(uv, mk) = newUV;
                const LONG mr = MatchingCorner(c, n, r, uv, uvR);
                if (mr >= 0) Corner(uv, mr) = newUV;
            }
            write(entry.face, before, uv);
        }
    }
}

void QModel::CalcBaryCentric(const LVector& T1, const LVector& T2, const LVector& T3, const LVector& P,
                             LReal* area2, LReal* w1, LReal* w2, LReal* w3) {
    const Plane4 plane = TrianglePlane(T1, T2, T3);
    const LVector n = plane.Normal();
    const LVector onPlane = P - n * (Dot(n, P) + plane.d);
    const LVector N = Cross(T2 - T1, T3 - T1);
    *area2 = Len(N);
    if (!(*area2 < 0) && !(*area2 > 0)) {
        *w1 = *w2 = *w3 = 0.3333333333333333;
        return;
    }
    // Signed area ratios: a weight turns negative when the point lies beyond the opposite edge.
    auto weight = [&](const LVector& cross) {
        const LReal w = Len(cross) / *area2;
        return Dot(cross, N) >= 0 ? w : -w;
    };
    *w1 = weight(Cross(T2 - onPlane, T3 - onPlane));
    *w2 = weight(Cross(onPlane - T1, T3 - T1));
    *w3 = weight(Cross(T2 - T1, onPlane - T1));
}
