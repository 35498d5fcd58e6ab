// Mat3: a 3x3 double matrix held as three rows; what the quadric's optimal placement inverts.
// A plain value: no allocation, no failure beyond the determinant that invert returns. Any thread.
#pragma once
#include "ge_types.h"

struct Mat3 {
    LVector row[3]; // a new matrix is the zero matrix

    Mat3() = default;
    Mat3(const LVector& r0, const LVector& r1, const LVector& r2) : row{r0, r1, r2} {}

    // Cofactor matrix: row 0 = row 1 x row 2, row 1 = row 2 x row 0, row 2 = row 0 x row 1.
    Mat3 adjoint() const;
    Mat3 transpose() const;
    // Returns the determinant. Unless it is exactly zero (or not a number), writes the inverse into
    // inv; otherwise inv is left as it was.
    LReal invert(Mat3& inv) const;
    // The matrix times the column vector v.
    LVector operator*(const LVector& v) const;
};

inline bool operator==(const Mat3& a, const Mat3& b) {
    return a.row[0] == b.row[0] && a.row[1] == b.row[1] && a.row[2] == b.row[2];
}
