// Scalar and geometry types of the plug-in API.
// Vector is single precision and evaluated in float throughout; LVector is double precision.
#pragma once
#include <cstdint>
#include <cmath>

typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SWORD;
typedef uint16_t UWORD;
typedef uint8_t UCHAR;
typedef int8_t SCHAR;
typedef int64_t LLONG;
// A 32-bit integer rather than C++ bool: any nonzero value passes an if, but only the value 1
// compares equal to TRUE.
typedef int32_t Bool;
typedef float Real;
typedef double LReal;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Declared ahead because Vector's converting constructor names LVector; the constructor's body has
// to wait until LVector is complete.
struct LVector;

struct Vector {
    Real x = 0, y = 0, z = 0;
    Vector() = default;
    // Fills all three components, so Vector(2) is (2, 2, 2). Being explicit, it keeps a bare
    // number from turning into a vector unnoticed.
    explicit Vector(Real v) : x(v), y(v), z(v) {}
    Vector(Real ix, Real iy, Real iz) : x(ix), y(iy), z(iz) {}
    // Narrowing to float can lose digits, so the conversion has to be written out at the call.
    explicit Vector(const LVector& v);
    Vector& operator+=(const Vector& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector& operator-=(const Vector& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector& operator*=(Real s) { x *= s; y *= s; z *= s; return *this; }
    // The divisor is passed by value, so v /= v.x divides y and z by the old x, not by the 1 just
    // stored in x. A zero divisor is not caught and gives infinities or NaNs.
    Vector& operator/=(Real s) { x /= s; y /= s; z /= s; return *this; }
};
inline Vector operator+(const Vector& a, const Vector& b) { return Vector(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector operator-(const Vector& a, const Vector& b) { return Vector(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector operator-(const Vector& a) { return Vector(-a.x, -a.y, -a.z); }
inline Vector operator*(const Vector& a, Real s) { return Vector(a.x * s, a.y * s, a.z * s); }
inline Vector operator*(Real s, const Vector& a) { return Vector(a.x * s, a.y * s, a.z * s); }
inline Vector operator/(const Vector& a, Real s) { return Vector(a.x / s, a.y / s, a.z / s); }
// Exact comparison without tolerance: 0 equals -0, while a vector holding a NaN differs even from
// itself.
inline bool operator==(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vector& a, const Vector& b) { return !(a == b); }
inline Real Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: (1,0,0) with (0,1,0) gives z = 1*1 - 0*0 = 1, and
// swapping them gives -1.
inline Vector Cross(const Vector& a, const Vector& b) {
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline Real LenSq(const Vector& a) { return Dot(a, a); }
inline Real Len(const Vector& a) { return std::sqrt(LenSq(a)); }
// A zero vector stays zero.
inline Vector Normalize(const Vector& a) {
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The test below also fails for a NaN length
    // and for a vector so short that its squares underflow to 0; both come back unchanged, so the
    // result is not guaranteed to have length 1.
    Real l = Len(a);
    return l > 0 ? a / l : a;
}

struct LVector {
    LReal x = 0, y = 0, z = 0;
    LVector() = default;
    explicit LVector(LReal v) : x(v), y(v), z(v) {}
    LVector(LReal ix, LReal iy, LReal iz) : x(ix), y(iy), z(iz) {}
    // Implicit because widening float to double loses nothing. It also lets Vector + LVector
    // compile: the Vector operand is widened and the sum is done in double.
    LVector(const Vector& v) : x(v.x), y(v.y), z(v.z) {}
    LVector& operator+=(const LVector& o) { x += o.x; y += o.y; z += o.z; return *this; }
    LVector& operator-=(const LVector& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    LVector& operator*=(LReal s) { x *= s; y *= s; z *= s; return *this; }
    LVector& operator/=(LReal s) { x /= s; y /= s; z /= s; return *this; }
};
inline Vector::Vector(const LVector& v) : x(Real(v.x)), y(Real(v.y)), z(Real(v.z)) {}
inline LVector operator+(const LVector& a, const LVector& b) { return LVector(a.x + b.x, a.y + b.y, a.z + b.z); }
inline LVector operator-(const LVector& a, const LVector& b) { return LVector(a.x - b.x, a.y - b.y, a.z - b.z); }
inline LVector operator-(const LVector& a) { return LVector(-a.x, -a.y, -a.z); }
inline LVector operator*(const LVector& a, LReal s) { return LVector(a.x * s, a.y * s, a.z * s); }
inline LVector operator*(LReal s, const LVector& a) { return LVector(a.x * s, a.y * s, a.z * s); }
inline LVector operator/(const LVector& a, LReal s) { return LVector(a.x / s, a.y / s, a.z / s); }
inline bool operator==(const LVector& a, const LVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const LVector& a, const LVector& b) { return !(a == b); }
inline LReal Dot(const LVector& a, const LVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline LVector Cross(const LVector& a, const LVector& b) {
    return LVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline LReal LenSq(const LVector& a) { return Dot(a, a); }
inline LReal Len(const LVector& a) { return std::sqrt(LenSq(a)); }
// Same guard as the float version, but much shorter vectors still normalize: a length of 1e-30
// squares to 1e-60, which is 0 in float but not in double.
inline LVector Normalize(const LVector& a) {
    LReal l = Len(a);
    return l > 0 ? a / l : a;
}

// Affine transform: p' = off + v1*p.x + v2*p.y + v3*p.z. Default is the identity.
struct Matrix {
    Vector off, v1{1, 0, 0}, v2{0, 1, 0}, v3{0, 0, 1};
    Matrix() = default;
    // The offset comes first, then the three axes, in the same order as the fields.
    Matrix(const Vector& o, const Vector& a, const Vector& b, const Vector& c) : off(o), v1(a), v2(b), v3(c) {}
};
inline Vector operator*(const Matrix& m, const Vector& p) { return m.off + m.v1 * p.x + m.v2 * p.y + m.v3 * p.z; }
// The 3x3 part only (directions).
inline Vector TransformVector(const Matrix& m, const Vector& p) { return m.v1 * p.x + m.v2 * p.y + m.v3 * p.z; }
// The product applies b first, then a. b.off is a point and takes a's offset, while b's axes are
// directions and must not. With a moving by (1,0,0) and b scaling by 2, the point (3,0,0) goes to
// (6,0,0) and then to (7,0,0).
inline Matrix operator*(const Matrix& a, const Matrix& b) {
    return Matrix(a * b.off, TransformVector(a, b.v1), TransformVector(a, b.v2), TransformVector(a, b.v3));
}
// Determinant of the axes (v1, v2, v3), in double.
LReal Det3(const Matrix& m);
// Inverse computed in double, stored in float. Choice: a matrix whose Det3 is exactly 0 gives the identity.
Matrix Invert(const Matrix& m);

// Four point indices; a triangle has c == d; an emptied polygon is (0,0,0,0).
struct CPolygon {
    LONG a = 0, b = 0, c = 0, d = 0;
    CPolygon() = default;
    // Repeats the third index, so CPolygon(4, 5, 6) is stored as (4, 5, 6, 6) and meets the c == d
    // triangle test.
    CPolygon(LONG ia, LONG ib, LONG ic) : a(ia), b(ib), c(ic), d(ic) {}
    CPolygon(LONG ia, LONG ib, LONG ic, LONG id) : a(ia), b(ib), c(ic), d(id) {}
};
// Compares index by index: (0,1,2,2) and (1,2,0,0) name the same triangle from different starting
// corners, yet count as different.
inline bool operator==(const CPolygon& p, const CPolygon& q) { return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d; }
inline bool operator!=(const CPolygon& p, const CPolygon& q) { return !(p == q); }

// One polygon's four corner UVWs (u, v, w in x, y, z); a triangle still stores d.
struct UVWStruct {
    Vector a, b, c, d;
    UVWStruct() = default;
    UVWStruct(const Vector& ia, const Vector& ib, const Vector& ic, const Vector& id) : a(ia), b(ib), c(ic), d(id) {}
};
