/*
 * Inverts a 3x3 matrix by cross products: the cofactor rows yield the determinant and, transposed
 * and divided by it, the inverse.
 */
#include "sources/reduction/mat3.h"

Mat3 Mat3::adjoint() const {
    return Mat3(Cross(row[1], row[2]), Cross(row[2], row[0]), Cross(row[0], row[1]));
}

Mat3 Mat3::transpose() const {
    return Mat3(LVector(row[0].x, row[1].x, row[2].x), LVector(row[0].y, row[1].y, row[2].y),
                LVector(row[0].z, row[1].z, row[2].z));
}

LReal Mat3::invert(Mat3& inv) const {
    Mat3 cofactors = adjoint();
    LReal det = Dot(cofactors.row[0], row[0]);
    if (!(det < 0 || det > 0)) return 0.0;
    Mat3 adjugate = cofactors.transpose();
    for (LVector& r : adjugate.row)
        r /= det;
    // Written after the last read of row, so inv may be this matrix itself.
    inv = adjugate;
    return det;
}

LVector Mat3::operator*(const LVector& v) const {
    return LVector(Dot(row[0], v), Dot(row[1], v), Dot(row[2], v));
}
