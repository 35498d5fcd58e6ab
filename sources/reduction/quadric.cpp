/*
 * Keeps the ten distinct coefficients of a plane vector multiplied by itself, so that adding
 * quadrics adds their squared distances. The two optimize forms minimise that sum, over all space
 * or along a segment, and answer FALSE where no stable minimum exists.
 */
#include "sources/reduction/quadric.h"
#include <cmath>

namespace {
// Below this the placement is numerically meaningless and the callers fall back to other positions.
const LReal kSingular = 1e-12;

// Twice p, formed as p added to itself.
inline LReal Twice(LReal p) {
    return p + p;
}
} // namespace

void Quadric::init(LReal a, LReal b, LReal c, LReal d, LReal weight) {
    a2 = a * a;
    ab = a * b;
    ac = a * c;
    ad = a * d;
    b2 = b * b;
    bc = b * c;
    bd = b * d;
    c2 = c * c;
    cd = c * d;
    d2 = d * d;
    area = weight;
}

Quadric& Quadric::operator+=(const Quadric& q) {
    a2 += q.a2;
    ab += q.ab;
    ac += q.ac;
    ad += q.ad;
    b2 += q.b2;
    bc += q.bc;
    bd += q.bd;
    c2 += q.c2;
    cd += q.cd;
    d2 += q.d2;
    area += q.area;
    return *this;
}

Quadric& Quadric::operator*=(LReal s) {
    a2 *= s;
    ab *= s;
    ac *= s;
    ad *= s;
    b2 *= s;
    bc *= s;
    bd *= s;
    c2 *= s;
    cd *= s;
    d2 *= s;
    return *this;
}

LReal Quadric::evaluate(LReal x, LReal y, LReal z) const {
    // Mixed terms occur twice in the symmetric form. The plane z = 2, given as (0, 0, 1, -2),
    // yields at z = 5 the error 25 - 20 + 4 = 9, the distance 3 squared.
    return x * x * a2 + Twice(x * y * ab) + Twice(x * z * ac) + Twice(x * ad) + y * y * b2 +
           Twice(y * z * bc) + Twice(y * bd) + z * z * c2 + Twice(z * cd) + d2;
}

Mat3 Quadric::tensor() const {
    return Mat3(LVector(a2, ab, ac), LVector(ab, b2, bc), LVector(ac, bc, c2));
}

Bool Quadric::optimize(LVector& v) const {
    Mat3 inverse;
    LReal det = tensor().invert(inverse);
    // Written as a negated comparison so that a not-a-number determinant is refused too.
    if (!(std::fabs(det) >= kSingular)) return FALSE;
    LVector b = linear();
    // The gradient vanishes where tensor * v = -linear, hence the negated products.
    v = LVector(-Dot(inverse.row[0], b), -Dot(inverse.row[1], b), -Dot(inverse.row[2], b));
    return TRUE;
}

Bool Quadric::optimize(LVector& v, const LVector& p, const LVector& q) const {
    LVector d = p - q;
    Mat3 a = tensor();
    LVector aTimesD = a * d;
    LVector aTimesQ = a * q;
    LReal denominator = 2 * Dot(d, aTimesD);
    if (!(std::fabs(denominator) >= kSingular)) return FALSE;
    // Zero of the derivative along q + t * d. For the plane z = 2, q at the origin and p = (0, 0,
    // 4), this is 16 / 32 = 0.5, so z becomes 2.
    LReal t = (-2 * Dot(linear(), d) - Dot(d, aTimesQ) - Dot(q, aTimesD)) / denominator;
    // Clamping keeps the result between q and p; a t that is not a number also ends at q.
    if (!(t >= 0))
        v = q;
    else if (t > 1)
        v = q + d;
    else
        v = q + t * d;
    return TRUE;
}
