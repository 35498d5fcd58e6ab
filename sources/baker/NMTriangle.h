// A double-precision triangle of a baking mesh: corner positions, corner frames and texture
// coordinates, with the ray and box tests the octree needs and the tangent frames the baker and the
// shader share. Pure value code, any thread; a default triangle is all zeros.
#pragma once
#include "ge_types.h"
#include "sources/baker/NMTangentSpace.h"

struct NMCorner {
    LVector pos;          // world space for meshes built by NMObject
    NMTangentSpace space; // the corner's frame
    LVector uvw;          // texture coordinate; u and v are x and y, w is carried along
};

struct NMTriangle {
    NMCorner corner[3];

    // Sets the three positions and nothing else.
    void Set(const LVector& p0, const LVector& p1, const LVector& p2) {
        corner[0].pos = p0;
        corner[1].pos = p1;
        corner[2].pos = p2;
    }

    // Half the length of (uvw1 − uvw0) × (uvw2 − uvw0); all three components take part.
    double UVArea() const;

    // position = a·pos0 + b·pos1 + c·pos2; normal = the same blend of the corner normals, unit, or the
    // zero vector when the blend has length exactly 0.
    void InterpolateMesh(double a, double b, double c, LVector& position, LVector& normal) const;

    // Two-sided watertight ray test (NMRayTriangle.h): hit = (t, u, v); on a miss hit is unchanged.
    Bool Intersect(const LVector& origin, const LVector& direction, LVector& hit) const;

    // Separating-axis overlap test with the box center ± half; closed, so touching counts. A
    // triangle of zero area skips the plane test.
    Bool IsInBox(const LVector& center, const LVector& half) const;

    // Computes tangent and bitangent of one corner (0, 1 or 2) from all positions and uvws and that
    // corner's unit normal, which must be set. The directions of growing u at fixed v and of growing
    // v at fixed u are the same for every corner; only the orthogonalisation against the corner's
    // normal differs. Fallbacks: a tangent that vanishes is (1, 0, 0), a bitangent (0, 0, 1).
    void CalcTangentSpace(LONG k);
    // The same for corners 0, 1, 2.
    void CalcTangentSpace() {
        CalcTangentSpace(0);
        CalcTangentSpace(1);
        CalcTangentSpace(2);
    }
};
