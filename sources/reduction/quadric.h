// Quadric: the plane quadric of the error metric, the summed squared distance to a set of planes as a
// symmetric 4x4 form, plus the accumulated area (weight) of what was summed.
//
// Contract:
// - A plain value: copied by assignment, kept by value in Stack<Quadric>, owns nothing, never allocates.
// - A new quadric is all zero. Scaling (*=) changes the ten coefficients only; sums add the areas.
// - Distances are in the units of the positions; for a plane with a raw (unnormalised) normal the error
//   is scaled by the squared length of that normal.
// - Any thread; no shared state.
#pragma once
#include "ge_types.h"
#include "sources/reduction/mat3.h"

struct Quadric {
    // The form has rows (a2 ab ac ad) (ab b2 bc bd) (ac bc c2 cd) (ad bd cd d2).
    LReal a2 = 0, ab = 0, ac = 0, ad = 0, b2 = 0, bc = 0, bd = 0, c2 = 0, cd = 0, d2 = 0;
    LReal area = 0;

    // The quadric of the plane a*x + b*y + c*z + d = 0, taken as given, with the weight `area`.
    void init(LReal a, LReal b, LReal c, LReal d, LReal area);
    Quadric& operator+=(const Quadric& q);
    // Multiplies the coefficients by s; the area stays.
    Quadric& operator*=(LReal s);

    // The error at (x, y, z). Not clamped: a position on every plane may give a tiny negative value.
    LReal evaluate(LReal x, LReal y, LReal z) const;
    // The upper-left 3x3 block.
    Mat3 tensor() const;
    // The position of least error anywhere. FALSE when the block is too close to singular
    // (|det| below 1e-12: one plane, coplanar planes); v then keeps its value.
    Bool optimize(LVector& v) const;
    // The position of least error on the segment from q to p. FALSE when the error does not grow
    // quadratically along it (p equal to q, or a direction the quadric ignores); v then keeps its value.
    Bool optimize(LVector& v, const LVector& p, const LVector& q) const;

private:
    LVector linear() const { return LVector(ad, bd, cd); }
};
