// Scan conversion of a triangle's UV footprint into texel rows and column spans.
//
// A row's span is exact: it holds precisely the texels of that row whose centres lie inside the
// closed triangle (on an edge counts), taken from the exact texel-space edges at the row's centre
// line, so no covered texel is lost to rounding the corners and no texel outside is added. The caller
// widens rows and spans by its border (pad). Calls are independent: rows may be asked in any order.
// Pure, any thread.
#pragma once
#include "ge_types.h"
#include "sources/baker/NMTriangle.h"

// One edge in texel space (NMTexelSpace.h), ends ordered by row.
struct NMEdge {
    LONG i0 = 0, i1 = 0;   // corner indices; i0 the end with the smaller y, the first named on a tie
    double x0 = 0, y0 = 0; // texel-space position of corner i0
    double x1 = 0, y1 = 0; // texel-space position of corner i1

    // Builds the edge between corners a and b of the triangle for a W × H map.
    void Get(const NMTriangle& triangle, LONG a, LONG b, LONG width, LONG height);
    // The edge's points on the line at y, which must lie in [y0, y1]: one point, or both ends of a
    // horizontal edge.
    void XRangeAt(double y, double& lo, double& hi) const;
};

class NMTriEdge {
public:
    // Furthest a corner may lie outside the image, in texels: beyond it a triangle is refused, so
    // rows and columns always fit comfortably in 32 bits.
    static constexpr double kMaxOutside = 16777216.0;

    NMEdge edge[3];

    // Builds the three edges (corners 0–1, 0–2, 1–2). FALSE, and the triangle is to be skipped, when
    // a texel coordinate is not finite or a corner lies more than kMaxOutside texels outside the map.
    Bool GetSortedEdges(const NMTriangle& triangle, LONG width, LONG height);

    // First and last row whose centre line meets the triangle. A triangle between two centre lines
    // gives ymin = ymax + 1 (no row), placed where it lies.
    void GetYMinMax(LONG* ymin, LONG* ymax) const;

    // Columns of row y whose centres lie inside: TRUE with xmin <= xmax when there is at least one.
    // A row in the range without such a column answers FALSE with the span placed where the triangle
    // crosses the row, xmin = xmax + 1 at the gap between the two columns it passes between. A row
    // above or below the range answers FALSE with the columns of the triangle's top or bottom (its
    // corner, or the whole of a horizontal edge there), so a caller widening by a border still has a
    // place to widen from. Columns may be negative or beyond the image.
    Bool GetXMinMax(LONG y, LONG* xmin, LONG* xmax) const;

private:
    double top = 0, bottom = 0; // least and greatest texel-space y of the corners
};
