#include "sources/baker/NMTexelRaster.h"
#include "ge_console.h"
#include "sources/baker/NMBreak.h"
#include "sources/baker/NMOcclusion.h"
#include "sources/baker/NMRaySet.h"
#include "sources/baker/NMScanEdges.h"
#include "sources/baker/NMTexelSpace.h"
#include <cassert>
#include <cmath>

namespace {
// The triangle in texel space and its barycentric coordinates at a point.
class TexelTriangle {
public:
    double doubledArea = 0; // twice the signed area, in texels

    TexelTriangle(const NMTriangle& t, LONG width, LONG height) {
        for (LONG k = 0; k < 3; ++k) {
            px[k] = NMTexelX(t.corner[k].uvw.x, width);
            py[k] = NMTexelY(t.corner[k].uvw.y, height);
        }
        doubledArea = (px[2] - px[0]) * (py[0] - py[1]) + (py[2] - py[0]) * (px[1] - px[0]);
    }

    void Barycentric(double x, double y, double b[3]) const {
        b[0] = ((px[1] - x) * (py[2] - y) - (px[2] - x) * (py[1] - y)) / doubledArea;
        b[1] = ((px[2] - x) * (py[0] - y) - (px[0] - x) * (py[2] - y)) / doubledArea;
        b[2] = ((px[0] - x) * (py[1] - y) - (px[1] - x) * (py[0] - y)) / doubledArea;
    }

private:
    double px[3], py[3];
};

Bool Inside(const double b[3]) {
    return b[0] >= 0 && b[0] <= 1 && b[1] >= 0 && b[1] <= 1 && b[2] >= 0 && b[2] <= 1;
}

// Moves barycentric coordinates (summing to 1) onto the triangle: each in turn, an excess over 1 or a
// deficit below 0 is taken off and shared half and half by the other two. Far outside, that pass can
// push an earlier coordinate out again; then every coordinate is clamped and the three rescaled to
// sum 1 (the sum stays positive: not all three can be at most 0).
void ClampToTriangle(double b[3]) {
    for (LONG k = 0; k < 3; ++k) {
        double excess = b[k] > 1 ? b[k] - 1 : (b[k] < 0 ? b[k] : 0);
        if (excess == 0) continue;
        b[k] -= excess;
        b[(k + 1) % 3] += excess / 2;
        b[(k + 2) % 3] += excess / 2;
    }
    if (Inside(b)) return;
    double sum = 0;
    for (LONG k = 0; k < 3; ++k) {
        b[k] = b[k] < 0 ? 0 : (b[k] > 1 ? 1 : b[k]);
        sum += b[k];
    }
    for (LONG k = 0; k < 3; ++k)
        b[k] /= sum;
}

NMTangentSpace Frame(const NMTriangle& t, const double b[3]) {
    return NMBlendTangentSpaces(t.corner[0].space, t.corner[1].space, t.corner[2].space, b[0], b[1], b[2]);
}

// One triangle's texel step with its settings and targets.
class TriangleStep {
public:
    TriangleStep(const NMTriangle& t, const TexelTriangle& tt, const NMRasterSettings& s,
                 const NMRasterInputs& in)
        : triangle(t), texels(tt), settings(s), inputs(in), query(s.occlusion || s.bentNormals),
          gather(s.occlusion || s.displacement) {}

    void Texel(LONG col, LONG row) {
        double b[3];
        texels.Barycentric(col, row, b);
        if (!MainTexel(col, row, b) && settings.edgeLayer) EdgeTexel(col, row, b);
    }

private:
    const NMTriangle& triangle;
    const TexelTriangle& texels;
    const NMRasterSettings& settings;
    const NMRasterInputs& inputs;
    const Bool query;  // an occlusion query per hit
    const Bool gather; // occlusion, displacement and counts are gathered

    // The occlusion query at a hit (q, unit h): bent normal g and occlusion o.
    void Occlusion(const LVector& q, const LVector& h, LVector& g, double& o) {
        if (settings.stochasticRays)
            NMCalcStochasticRays(*inputs.rays, settings.occlusionExponent, *inputs.random);
        NMComputeOcclusion(*inputs.occluders, q, h, *inputs.rays, settings.blocker, g, &o);
    }

    // The samples inside the triangle; FALSE when none of them hit.
    Bool MainTexel(LONG col, LONG row, const double b[3]) {
        LVector normalSum;
        double occlusionSum = 0, distanceSum = 0;
        LONG hits = 0;
        const Stack<LVector>& samples = *inputs.samples;
        for (LONG i = 0; i < samples.count; ++i) {
            double s[3];
            texels.Barycentric(col + samples.data[i].x, row + samples.data[i].y, s);
            if (!Inside(s)) continue;
            LVector p, m, h, q;
            double d = 0;
            triangle.InterpolateMesh(s[0], s[1], s[2], p, m);
            if (!inputs.high->FindBestIntersection(p, m, inputs.bump, h, q, &d)) continue;
            distanceSum += d;
            h = Normalize(h);
            ++hits;
            if (query) {
                LVector g;
                double o = 0;
                Occlusion(q, h, g, o);
                normalSum += settings.bentNormals ? g : h;
                occlusionSum += o;
            } else {
                normalSum += h;
            }
        }
        if (hits == 0) return FALSE;
        if (settings.tangentSpace) normalSum = Frame(triangle, b).ToTangentSpace(normalSum);
        NMImageLayer& layer = *inputs.main;
        layer.AddPixel(col, row, Vector(normalSum));
        if (settings.occlusion) layer.occlusion->AddPixel(col, row, Real(occlusionSum));
        if (settings.displacement) layer.displacement->AddPixel(col, row, Real(distanceSum));
        if (gather) layer.found->AddPixel(col, row, hits);
        return TRUE;
    }

    // The detailed surface seen from the nearest point of the triangle, or the low surface itself.
    void EdgeTexel(LONG col, LONG row, const double texelB[3]) {
        double b[3] = {texelB[0], texelB[1], texelB[2]};
        ClampToTriangle(b);
        LVector p, m, h, q;
        double d = 0, o = 1;
        triangle.InterpolateMesh(b[0], b[1], b[2], p, m);
        LVector normal = m;
        if (inputs.high->FindBestIntersection(p, m, inputs.bump, h, q, &d)) {
            normal = Normalize(h);
            if (query) {
                LVector g;
                Occlusion(q, normal, g, o);
                if (settings.bentNormals) normal += g;
            }
        } // a miss leaves d at 0
        if (settings.tangentSpace) normal = Frame(triangle, b).ToTangentSpace(normal);
        NMImageLayer& layer = *inputs.edge;
        layer.AddPixel(col, row, Vector(normal));
        if (settings.occlusion) layer.occlusion->AddPixel(col, row, Real(o));
        if (settings.displacement) layer.displacement->AddPixel(col, row, Real(d));
        if (gather) layer.found->AddPixel(col, row, 1);
    }
};

LONG Clip(LONG v, LONG lo, LONG hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

Bool NMRasterizeTriangle(const NMTriangle& triangle, LONG index, const NMRasterSettings& settings,
                         const NMRasterInputs& inputs, NMTexelListener* listener, NMRasterOutcome& outcome) {
    assert(inputs.high && inputs.samples && inputs.main && settings.width >= 1 && settings.height >= 1);
    assert(!settings.edgeLayer || inputs.edge);
    assert(!(settings.occlusion || settings.bentNormals) ||
           (inputs.occluders && inputs.rays && (!settings.stochasticRays || inputs.random)));
    outcome = NMRasterOutcome();
    const LONG w = settings.width, h = settings.height, pad = settings.pad;
    TexelTriangle texels(triangle, w, h);
    if (std::fabs(texels.doubledArea) < 1e-7) return TRUE;
    NMTriEdge edges;
    if (!edges.GetSortedEdges(triangle, w, h)) {
        GePrint(String("Baking skips low-resolution triangle ") + LongToString(index) +
                ": its texture coordinates are not finite or lie far outside the map");
        return TRUE;
    }
    outcome.rasterised = TRUE;
    LONG ymin = 0, ymax = 0;
    edges.GetYMinMax(&ymin, &ymax);
    TriangleStep step(triangle, texels, settings, inputs);
    // Rows and columns far outside the image are never stepped through: the corners lie within 2^24
    // texels of it, so the widened bounds fit in 32 bits and clip at once.
    for (LONG row = Clip(ymin - pad, 0, h); row <= Clip(ymax + pad, -1, h - 1); ++row) {
        LONG xmin = 0, xmax = 0;
        // Rows above and below the triangle get the span at its top or bottom corner.
        Bool covered = edges.GetXMinMax(row, &xmin, &xmax);
        for (LONG col = Clip(xmin - pad, 0, w); col <= Clip(xmax + pad, -1, w - 1); ++col) {
            if (NMBreakRequested(inputs.thread)) return FALSE;
            step.Texel(col, row);
            Bool counted = covered && col >= xmin && col <= xmax;
            if (counted) ++outcome.counted;
            if (listener) listener->TexelDone(col, row, counted);
        }
    }
    return TRUE;
}
