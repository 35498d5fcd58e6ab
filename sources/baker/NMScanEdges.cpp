/*
 * Turns a triangle's UV corners into three row-ordered edges, then intersects those edges with a
 * row's centre line to find the columns it covers. GetSortedEdges must succeed first, since it
 * sets the edges and the top and bottom that both range queries read. Rounding to whole texels
 * happens only in those queries, ceil for the first and floor for the last.
 */
#include "sources/baker/NMScanEdges.h"
#include "sources/baker/NMTexelSpace.h"
#include <cmath>

void NMEdge::Get(const NMTriangle& triangle, LONG a, LONG b, LONG width, LONG height) {
    const LVector& ua = triangle.corner[a].uvw;
    const LVector& ub = triangle.corner[b].uvw;
    Bool swap = ua.y > ub.y;
    i0 = swap ? b : a;
    i1 = swap ? a : b;
    const LVector& first = swap ? ub : ua;
    const LVector& second = swap ? ua : ub;
    x0 = NMTexelX(first.x, width);
    y0 = NMTexelY(first.y, height);
    x1 = NMTexelX(second.x, width);
    y1 = NMTexelY(second.y, height);
}

void NMEdge::XRangeAt(double y, double& lo, double& hi) const {
    if (y0 == y1) {
        lo = std::fmin(x0, x1);
        hi = std::fmax(x0, x1);
        return;
    }
    // The ends exactly, the inside by one division, so an integer crossing stays an integer.
    double x = y == y0 ? x0 : (y == y1 ? x1 : (x0 * (y1 - y) + x1 * (y - y0)) / (y1 - y0));
    lo = hi = x;
}

namespace {
Bool WithinReach(double c, LONG size) {
    // The limit is measured from the outermost texel centres, 0 and size - 1.
    return std::isfinite(c) && c >= -NMTriEdge::kMaxOutside && c <= (size - 1) + NMTriEdge::kMaxOutside;
}
} // namespace

Bool NMTriEdge::GetSortedEdges(const NMTriangle& triangle, LONG width, LONG height) {
    edge[0].Get(triangle, 0, 1, width, height);
    edge[1].Get(triangle, 0, 2, width, height);
    edge[2].Get(triangle, 1, 2, width, height);
    for (const NMEdge& e : edge)
        if (!WithinReach(e.x0, width) || !WithinReach(e.x1, width) || !WithinReach(e.y0, height) ||
            !WithinReach(e.y1, height))
            return FALSE;
    // Each edge has its smaller y in y0 and its larger in y1, so these ends suffice.
    top = std::fmin(edge[0].y0, std::fmin(edge[1].y0, edge[2].y0));
    bottom = std::fmax(edge[0].y1, std::fmax(edge[1].y1, edge[2].y1));
    return TRUE;
}

void NMTriEdge::GetYMinMax(LONG* ymin, LONG* ymax) const {
    *ymin = LONG(std::ceil(top));
    *ymax = LONG(std::floor(bottom));
}

Bool NMTriEdge::GetXMinMax(LONG y, LONG* xmin, LONG* xmax) const {
    // A row outside the triangle is moved to its nearest extreme, so at least one edge still meets
    // the line and lo and hi get set.
    double line = std::fmin(std::fmax(double(y), top), bottom);
    double lo = 0, hi = 0;
    Bool any = FALSE;
    for (const NMEdge& e : edge) {
        // Both ends count, so a line through a corner takes in both edges meeting there.
        if (line < e.y0 || line > e.y1) continue;
        double a, b;
        e.XRangeAt(line, a, b);
        lo = any ? std::fmin(lo, a) : a;
        hi = any ? std::fmax(hi, b) : b;
        any = TRUE;
    }
    *xmin = LONG(std::ceil(lo));
    *xmax = LONG(std::floor(hi));
    // A moved line fails the first test although its span is filled in. A crossing from 2.3 to 2.7
    // gives xmin 3 and xmax 2, hence no column.
    return line == double(y) && *xmin <= *xmax;
}
