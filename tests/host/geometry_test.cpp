/*
 * Checks determinant, inverse and product of Matrix against values worked out by hand or by
 * applying both sides to points.
 */
#include "ge_types.h"
#include <gtest/gtest.h>

namespace {
// Allows for single-precision rounding.
void ExpectNear(const Vector& a, const Vector& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

// Its determinant is (2, 0, 0) · (4, -4, 0.5) = 8, so it can be inverted.
const Matrix kSkewed(Vector(1, -2, 3), Vector(2, 0, 0), Vector(1, 1, 0), Vector(0, 0.5f, 4));

TEST(Matrix, DeterminantOfTheAxes) {
    EXPECT_EQ(Det3(Matrix()), 1.0);
    EXPECT_DOUBLE_EQ(Det3(kSkewed), 8.0);
}

TEST(Matrix, InvertUndoesTheTransform) {
    Matrix inverse = Invert(kSkewed);
    for (const Vector& p : {Vector(0, 0, 0), Vector(1, 2, 3), Vector(-4, 0.5f, 7)}) {
        ExpectNear(inverse * (kSkewed * p), p);
        ExpectNear((kSkewed * inverse) * p, p);
    }
}

TEST(Matrix, SingularInvertsToIdentity) {
    // The third axis is the sum of the other two, so the determinant is 0. The fallback drops the
    // offset as well.
    Matrix flat(Vector(5, 5, 5), Vector(1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 0));
    Matrix inverse = Invert(flat);
    EXPECT_EQ(inverse.off, Vector());
    EXPECT_EQ(inverse.v1, Vector(1, 0, 0));
    EXPECT_EQ(inverse.v2, Vector(0, 1, 0));
    EXPECT_EQ(inverse.v3, Vector(0, 0, 1));
}

TEST(Matrix, ProductAppliesTheRightFactorFirst) {
    Matrix b(Vector(0, 1, 0), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1)); // turn, then move
    Vector p(1, 2, 3);
    ExpectNear((kSkewed * b) * p, kSkewed * (b * p));
    // TransformVector applies the axes without the offset.
    ExpectNear(TransformVector(kSkewed, p), kSkewed * p - kSkewed.off);
}
} // namespace
