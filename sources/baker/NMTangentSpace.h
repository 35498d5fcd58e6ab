// One corner's tangent frame, the conversion of vectors into and out of it, and the blend of three
// corner frames at a point of a triangle. Shared by the baker (encoding) and the shader (decoding), so
// both sides use the very same frame arithmetic. Pure value code, any thread.
#pragma once
#include "ge_types.h"

struct NMTangentSpace {
    LVector normal;    // unit surface normal; zero when undefined
    LVector tangent;   // unit direction of growing u at fixed v, orthogonal to normal
    LVector bitangent; // unit direction of growing v at fixed u, orthogonal to normal (not to tangent)

    // (v·tangent, v·bitangent, v·normal).
    LVector ToTangentSpace(const LVector& v) const {
        return LVector(Dot(v, tangent), Dot(v, bitangent), Dot(v, normal));
    }
    // v.x·tangent + v.y·bitangent + v.z·normal. The inverse of ToTangentSpace when the frame is
    // orthonormal; for a skewed frame it is the shader's reading of what the baker wrote.
    LVector FromTangentSpace(const LVector& v) const {
        return tangent * v.x + bitangent * v.y + normal * v.z;
    }
};

// a·s0 + b·s1 + c·s2, each of the three vectors weighted alike and not renormalised.
inline NMTangentSpace NMBlendTangentSpaces(const NMTangentSpace& s0, const NMTangentSpace& s1,
                                           const NMTangentSpace& s2, double a, double b, double c) {
    NMTangentSpace f;
    f.normal = s0.normal * a + s1.normal * b + s2.normal * c;
    f.tangent = s0.tangent * a + s1.tangent * b + s2.tangent * c;
    f.bitangent = s0.bitangent * a + s1.bitangent * b + s2.bitangent * c;
    return f;
}
