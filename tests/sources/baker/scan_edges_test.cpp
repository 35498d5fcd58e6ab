/*
 * Checks the conversion of a triangle in uv space into one span of texel columns per row.
 * GetSortedEdges has to run first; the row range and the spans are then read from the same
 * NMTriEdge. Scanned collects the reported texels, CentresInside finds the same set by testing
 * each centre in a window, and the two sets must be equal. Further tests pin the values given for
 * empty rows, the refusal of unusable coordinates and the order of the ends of a single NMEdge.
 */
#include "baker_support.h"
#include "sources/baker/NMScanEdges.h"
#include <random>
#include <set>
#include <utility>

namespace {
// Maps of 9 × 9 texels: u = x/8 and v = y/8 are exact, so texel-space corners are the literal values.
const LONG kSize = 9;

struct P2 {
    double x, y;
};

// Texel 8 corresponds to uv 1, so a corner at 2.25 becomes 0.28125. Only the uvs are set, as the
// scan is tested on those alone.
NMTriangle UvTriangle(const P2 p[3]) {
    NMTriangle t;
    for (LONG k = 0; k < 3; ++k)
        t.corner[k].uvw = LVector(p[k].x / (kSize - 1), p[k].y / (kSize - 1), 0);
    return t;
}

// Twice the signed area of a, b, p: zero when p is on the line through a and b, with opposite
// signs on its two sides.
double Orient(P2 a, P2 b, P2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Closed containment, exact for the quarter-texel coordinates used here.
bool Inside(const P2 t[3], P2 p) {
    // Accepting three non-negative or three non-positive values makes the test independent of
    // winding and counts the border as inside.
    double o0 = Orient(t[0], t[1], p), o1 = Orient(t[1], t[2], p), o2 = Orient(t[2], t[0], p);
    if (Orient(t[0], t[1], t[2]) != 0)
        return (o0 >= 0 && o1 >= 0 && o2 >= 0) || (o0 <= 0 && o1 <= 0 && o2 <= 0);
    // A degenerate triangle is the segment (or point) its corners span.
    double lx = std::fmin(t[0].x, std::fmin(t[1].x, t[2].x)),
           hx = std::fmax(t[0].x, std::fmax(t[1].x, t[2].x));
    double ly = std::fmin(t[0].y, std::fmin(t[1].y, t[2].y)),
           hy = std::fmax(t[0].y, std::fmax(t[1].y, t[2].y));
    // Zero orientations only place p on the common line; the box cuts that line down to the
    // segment. When the three corners coincide, the orientations vanish for every p and the box
    // alone decides.
    return o0 == 0 && o1 == 0 && o2 == 0 && p.x >= lx && p.x <= hx && p.y >= ly && p.y <= hy;
}

typedef std::set<std::pair<LONG, LONG>> TexelSet;

TexelSet CentresInside(const P2 t[3]) {
    TexelSet s;
    // The window must enclose every triangle tested here. One reaching beyond it would make the
    // sets differ although the scan is right.
    for (LONG y = -6; y <= 16; ++y)
        for (LONG x = -6; x <= 14; ++x)
            if (Inside(t, P2{double(x), double(y)})) s.insert({x, y});
    return s;
}

// The texels the scan conversion reports, checking that rows outside the range report nothing.
TexelSet Scanned(const P2 t[3]) {
    NMTriEdge edges;
    TexelSet s;
    EXPECT_TRUE(edges.GetSortedEdges(UvTriangle(t), kSize, kSize));
    LONG ymin, ymax;
    edges.GetYMinMax(&ymin, &ymax);
    // Starting three rows early and ending three late also queries rows outside the range, even
    // when the range itself is empty.
    for (LONG y = ymin - 3; y <= ymax + 3; ++y) {
        LONG xmin, xmax;
        Bool any = edges.GetXMinMax(y, &xmin, &xmax);
        if (y < ymin || y > ymax)
            EXPECT_FALSE(any) << "row " << y;
        else
            EXPECT_EQ(any, xmin <= xmax) << "row " << y;
        // The any guard is needed because a row outside the range can still carry a span with xmin
        // ≤ xmax.
        for (LONG x = xmin; any && x <= xmax; ++x)
            s.insert({x, y});
    }
    return s;
}

struct TriangleCase {
    const char* name;
    P2 p[3];
};
} // namespace

TEST(ScanEdges, SpansCoverExactlyTheCentresInside) {
    // Spans are closed, so the first triangle yields rows of 5, 4, 3, 2 and 1 texels, its slanted
    // edge included. The cases with negative columns or rows past 8 show that spans are not
    // clipped to the map.
    const TriangleCase cases[] = {
        {"corner triangle", {{0, 0}, {4, 0}, {0, 4}}},
        {"the same, other winding", {{0, 4}, {4, 0}, {0, 0}}},
        {"off-centre corners", {{0.25, 0.75}, {5.5, 1.25}, {2.75, 6.5}}},
        {"edges through centres", {{1, 1}, {7, 4}, {1, 7}}},
        {"one texel", {{3, 3}, {3.5, 3}, {3, 3.5}}},
        {"between centres", {{2.25, 2.25}, {2.75, 2.25}, {2.5, 2.75}}},
        {"thin horizontal", {{0.5, 3}, {7.5, 3.25}, {7.5, 2.75}}},
        {"thin vertical sliver", {{2.25, 0}, {2.75, 0}, {2.5, 8}}},
        {"thin diagonal", {{0, 0}, {8, 8}, {8, 7.75}}},
        {"negative columns", {{-5, 1}, {-1, 1}, {-3, 3}}},
        {"straddling the left border", {{-3.5, 2}, {2.5, 0.5}, {1, 6}}},
        {"beyond the bottom", {{2, 6}, {6, 11}, {0, 12.5}}},
        {"degenerate segment", {{1, 1}, {3, 3}, {5, 5}}},
        {"degenerate horizontal", {{1.5, 4}, {6, 4}, {3, 4}}},
        {"degenerate point on a centre", {{2, 5}, {2, 5}, {2, 5}}},
        {"degenerate point off centres", {{2.5, 5}, {2.5, 5}, {2.5, 5}}},
    };
    for (const TriangleCase& c : cases)
        EXPECT_EQ(Scanned(c.p), CentresInside(c.p)) << c.name;
}

TEST(ScanEdges, RandomTrianglesOnAQuarterGrid) {
    std::mt19937 rng(31);
    // Quarter steps from −3 to 11, so many triangles reach past the map on one or more sides.
    std::uniform_int_distribution<LONG> q(-12, 44);
    for (LONG trial = 0; trial < 3000; ++trial) {
        P2 p[3];
        for (P2& c : p)
            c = P2{q(rng) / 4.0, q(rng) / 4.0};
        // The midpoint falls on eighths of a texel, which doubles still hold exactly, so the zero
        // tests in Inside stay valid.
        if (trial % 5 == 0) p[2] = P2{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2}; // collinear
        ASSERT_EQ(Scanned(p), CentresInside(p)) << trial;
    }
}

TEST(ScanEdges, RowRangeAndEmptySpansArePlacedWhereTheTriangleLies) {
    // A sliver between columns 2 and 3 and rows 0 to 8 covers no centre on its inner rows.
    const P2 sliver[3] = {{2.25, 0}, {2.75, 0}, {2.5, 8}};
    NMTriEdge edges;
    ASSERT_TRUE(edges.GetSortedEdges(UvTriangle(sliver), kSize, kSize));
    LONG ymin, ymax, xmin, xmax;
    edges.GetYMinMax(&ymin, &ymax);
    EXPECT_EQ(ymin, 0);
    EXPECT_EQ(ymax, 8);
    for (LONG y : {-2, 0, 4, 8, 10}) {
        EXPECT_FALSE(edges.GetXMinMax(y, &xmin, &xmax)) << y;
        // The span runs from the left side rounded up to the right side rounded down. In row 0
        // that is 2.25 to 3 and 2.75 to 2, an empty span that still tells where the sliver lies.
        EXPECT_EQ(xmin, 3) << y;
        EXPECT_EQ(xmax, 2) << y;
    }
    // Between two row centres: no row, ymin = ymax + 1 at the gap.
    const P2 between[3] = {{1, 3.25}, {6, 3.5}, {2, 3.75}};
    // The same object is filled again, so the earlier triangle must leave no trace in the new
    // range.
    ASSERT_TRUE(edges.GetSortedEdges(UvTriangle(between), kSize, kSize));
    edges.GetYMinMax(&ymin, &ymax);
    // Rows round the same way: 3.25 goes up to 4 and 3.75 goes down to 3.
    EXPECT_EQ(ymin, 4);
    EXPECT_EQ(ymax, 3);
    // Rows above and below a triangle get the span of its top and bottom corners.
    const P2 apex[3] = {{1, 1}, {7, 1}, {4, 6}};
    ASSERT_TRUE(edges.GetSortedEdges(UvTriangle(apex), kSize, kSize));
    // The result is FALSE although the span 1 to 7 is not empty, so a caller must go by the return
    // value and not compare xmin with xmax.
    EXPECT_FALSE(edges.GetXMinMax(-1, &xmin, &xmax));
    EXPECT_EQ(xmin, 1);
    EXPECT_EQ(xmax, 7);
    EXPECT_FALSE(edges.GetXMinMax(9, &xmin, &xmax));
    EXPECT_EQ(xmin, 4);
    EXPECT_EQ(xmax, 4);
}

TEST(ScanEdges, RefusesNonFiniteAndFarOutTriangles) {
    const double inf = INFINITY;
    // The uvs are given directly here, not in texels. On this map 5e5 is 4 million texels and
    // passes, while 2.2e6 is 17.6 million and is refused.
    struct Case {
        const char* name;
        LVector uv[3];
        Bool accepted;
    } cases[] = {
        {"NaN", {LVector(NAN, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0)}, FALSE},
        {"infinite", {LVector(0, 0, 0), LVector(inf, 0, 0), LVector(0, 1, 0)}, FALSE},
        {"far left", {LVector(-3e6, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0)}, FALSE},
        {"far below", {LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 2.2e6, 0)}, FALSE},
        {"outside but near", {LVector(-1e5, 0, 0), LVector(1, 0, 0), LVector(0, 5e5, 0)}, TRUE},
    };
    for (const Case& c : cases) {
        NMTriangle t;
        for (LONG k = 0; k < 3; ++k)
            t.corner[k].uvw = c.uv[k];
        NMTriEdge edges;
        EXPECT_EQ(edges.GetSortedEdges(t, kSize, kSize), c.accepted) << c.name;
    }
}

TEST(ScanEdges, EdgeEndsAreOrderedByRow) {
    const P2 p[3] = {{5, 6}, {1, 2}, {3, 2}};
    NMEdge e;
    e.Get(UvTriangle(p), 0, 1, kSize, kSize);
    // Corner 1 lies in row 2 and corner 0 in row 6, so the ends are exchanged; x0 then belongs to
    // corner 1 and y1 to corner 0.
    EXPECT_EQ(e.i0, 1);
    EXPECT_EQ(e.i1, 0);
    EXPECT_EQ(e.x0, 1);
    EXPECT_EQ(e.y1, 6);
    e.Get(UvTriangle(p), 1, 2, kSize, kSize); // equal rows: the first named end first
    EXPECT_EQ(e.i0, 1);
    double lo, hi;
    // A horizontal edge has no single crossing in its row, so the range covers its whole extent,
    // from 1 to 3.
    e.XRangeAt(2, lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
}
