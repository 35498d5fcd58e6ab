// BaryCenter: the coefficients (u, v, w) of a point p against the corners a, b, c of a triangle, so that
// the projection of p onto the triangle's plane is u*a + v*b + w*c with u + v + w = 1 (u belongs to a,
// v to b, w to c). The brush's pick decides with them whether a hit lies inside a triangle, and its UV
// upkeep interpolates with them.
//
// Contract:
// - Solved relative to the first corner, from the Gram system of the edges b - a and c - a, so the
//   answer does not depend on where the object's origin lies. A point off the plane gets the
//   coefficients of its projection.
// - choice: a triangle counts as degenerate (FALSE, neutral thirds) when its Gram determinant
//   |b - a|^2 |c - a|^2 - ((b - a).(c - a))^2 is not above 1e-12 times |b - a|^2 |c - a|^2, that is
//   when the sine of its angle at a is below 1e-6, or when anything is not finite. The test is relative
//   to the triangle's own size, so tiny and huge triangles are treated alike.
// - A plain value; any thread.
#pragma once
#include "ge_types.h"

struct BaryCenter {
    LReal u = 1.0 / 3.0, v = 1.0 / 3.0, w = 1.0 / 3.0;

    // TRUE when the coefficients were solved; FALSE when the triangle is degenerate, and then u, v and w
    // are all 1/3.
    Bool Init(const LVector& a, const LVector& b, const LVector& c, const LVector& p);
};
