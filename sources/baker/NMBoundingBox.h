// Axis-aligned box of a baking mesh or of an octree cell. Pure value code, any thread.
#pragma once
#include "ge_types.h"

struct NMBoundingBox {
    LVector min, max;
    LVector half;   // half extents; meaningful after CalcHalfCenter
    LVector center; // meaningful after CalcHalfCenter
    LONG valid = 0; // 0 until the first point is added

    // Widens the box by one point. The first point sets min and max.
    void Add(double x, double y, double z) {
        if (!valid) {
            min = max = LVector(x, y, z);
            valid = 1;
            return;
        }
        Widen(min.x, max.x, x);
        Widen(min.y, max.y, y);
        Widen(min.z, max.z, z);
    }
    void Add(const LVector& p) { Add(p.x, p.y, p.z); }

    // half = (max − min)·0.5, center = min + half.
    void CalcHalfCenter() {
        half = (max - min) * 0.5;
        center = min + half;
    }

private:
    static void Widen(double& lo, double& hi, double v) {
        if (v < lo)
            lo = v;
        else if (v > hi)
            hi = v;
    }
};
