#include "sources/daubel/bary_center.h"
#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"

namespace {
// u*x + v*y + w*z componentwise, in single precision.
inline Vector Apply(const BaryCenter& c, const Vector& x, const Vector& y, const Vector& z) {
    return x * Real(c.u) + y * Real(c.v) + z * Real(c.w);
}
} // namespace

void Daubel::UpdateUVW(LONG p, const Vector& pos) {
    const CPolygon& P = polys[p];
    bool quad = !IsTrianglePoly(P);
    LVector a(points[P.a]), b(points[P.b]), c(points[P.c]), d(points[P.d]), at(pos);
    // Off P's plane the solver answers for the projection of pos; a degenerate P gives the mean UV.
    BaryCenter abc, acd;
    abc.Init(a, b, c, at);
    if (quad) acd.Init(a, c, d, at);
    const UVWStruct zero;
    for (LONG t = 0; t < uvwTags.count; ++t) {
        UVWTag* tag = uvwTags[t];
        UVWStruct old;
        tag->Get(p, old);
        Vector uv = quad ? (Apply(abc, old.a, old.b, old.c) + Apply(acd, old.a, old.c, old.d)) * 0.5f
                         : Apply(abc, old.a, old.b, old.c);
        uv.z = 0;
        for (LONG i = 0; i < deltaPolys.count; ++i) {
            LONG s = deltaPolys[i];
            const CPolygon& S = polys[s];
            UVWStruct uvs;
            tag->Get(s, uvs);
            for (LONG k = 0; k < CornerCount(S); ++k) {
                LONG index = CornerAt(S, k);
                Vector& corner = UVAt(uvs, k);
                // Only a corner that shares P's UV at that point follows; across a UV seam it keeps its own.
                if ((index == P.a && corner == old.a) || (index == P.b && corner == old.b) ||
                    (index == P.c && corner == old.c) || (quad && index == P.d && corner == old.d))
                    corner = uv;
            }
            tag->Set(s, uvs);
        }
        for (LONG i = 0; i < deadPolys.count; ++i)
            tag->Set(deadPolys[i], zero);
        tag->Set(p, zero);
    }
}

void Daubel::UpdatePointSel(LONG p) {
    const CPolygon& P = polys[p];
    LONG corners = CornerCount(P);
    for (LONG t = 0; t < pointSelTags.count; ++t) {
        BaseSelect* sel = pointSelTags[t];
        LONG selected = 0;
        for (LONG k = 0; k < corners; ++k)
            if (sel->IsSelected(CornerAt(P, k))) ++selected;
        // Majority: two of a triangle's corners, three of a quad's.
        Real fraction = corners == 3 ? Real(selected) * (1.0f / 3.0f) : Real(selected) * 0.25f;
        if (fraction > 0.5f)
            sel->Select(P.a);
        else
            sel->Deselect(P.a);
    }
}

void Daubel::UpdateVertexMaps(LONG p) {
    const CPolygon& P = polys[p];
    LONG corners = CornerCount(P);
    for (LONG t = 0; t < vertexMaps.count; ++t) {
        Real* weights = vertexMaps[t];
        Real sum = 0;
        for (LONG k = 0; k < corners; ++k)
            sum += weights[CornerAt(P, k)];
        weights[P.a] = corners == 3 ? sum * (1.0f / 3.0f) : sum * 0.25f;
    }
}
