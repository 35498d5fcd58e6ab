#include "ge_types.h"

LReal Det3(const Matrix& m) {
    return Dot(LVector(m.v1), Cross(LVector(m.v2), LVector(m.v3)));
}

Matrix Invert(const Matrix& m) {
    LReal det = Det3(m);
    if (det == 0) return Matrix();
    LVector a(m.v1), b(m.v2), c(m.v3), off(m.off);
    // The rows of the inverse of the axis matrix (a b c) are these cross products over the determinant.
    LVector r1 = Cross(b, c) / det, r2 = Cross(c, a) / det, r3 = Cross(a, b) / det;
    return Matrix(Vector(LVector(-Dot(r1, off), -Dot(r2, off), -Dot(r3, off))),
                  Vector(LVector(r1.x, r2.x, r3.x)), Vector(LVector(r1.y, r2.y, r3.y)),
                  Vector(LVector(r1.z, r2.z, r3.z)));
}
