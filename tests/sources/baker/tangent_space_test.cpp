#include "baker_support.h"
#include "sources/baker/NMNormalCode.h"
#include "sources/baker/NMTangentSpace.h"
#include "sources/baker/NMTriangle.h"
#include <random>

namespace {
void ExpectNear(const LVector& a, const LVector& b, double eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

LVector RandomVector(std::mt19937& rng, double lo, double hi) {
    std::uniform_real_distribution<double> d(lo, hi);
    return LVector(d(rng), d(rng), d(rng));
}

// A flat triangle with uvs and the face normal at every corner, frames computed.
NMTriangle MappedTriangle(const LVector p[3], const LVector uv[3]) {
    NMTriangle t = FlatTriangle(p[0], p[1], p[2]);
    for (LONG k = 0; k < 3; ++k)
        t.corner[k].uvw = uv[k];
    t.CalcTangentSpace();
    return t;
}

// The position gradients dP/du and dP/dv of the affine map from uv to position.
void Gradients(const LVector p[3], const LVector uv[3], LVector& dPdu, LVector& dPdv) {
    LVector e1 = p[1] - p[0], e2 = p[2] - p[0];
    double du1 = uv[1].x - uv[0].x, dv1 = uv[1].y - uv[0].y, du2 = uv[2].x - uv[0].x, dv2 = uv[2].y - uv[0].y;
    double det = du1 * dv2 - du2 * dv1;
    dPdu = (e1 * dv2 - e2 * dv1) / det;
    dPdv = (e2 * du1 - e1 * du2) / det;
}
} // namespace

TEST(TangentSpace, AxisAlignedMapping) {
    const LVector p[3] = {LVector(0, 0, 0), LVector(2, 0, 0), LVector(0, 3, 0)};
    const LVector uv[3] = {LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0)};
    NMTriangle t = MappedTriangle(p, uv);
    for (const NMCorner& c : t.corner) {
        ExpectNear(c.space.normal, LVector(0, 0, 1), 0);
        ExpectNear(c.space.tangent, LVector(1, 0, 0), 1e-15);
        ExpectNear(c.space.bitangent, LVector(0, 1, 0), 1e-15);
    }
    // A mirrored layout (u decreasing along +x) flips the tangent only.
    const LVector mirrored[3] = {LVector(1, 0, 0), LVector(0, 0, 0), LVector(1, 1, 0)};
    NMTriangle m = MappedTriangle(p, mirrored);
    ExpectNear(m.corner[0].space.tangent, LVector(-1, 0, 0), 1e-15);
    ExpectNear(m.corner[0].space.bitangent, LVector(0, 1, 0), 1e-15);
}

// Random triangles with random layouts: each frame is unit, orthogonal to its normal and follows
// the directions in which u and v grow, whatever the corner order.
TEST(TangentSpace, FramesFollowUvDirections) {
    std::mt19937 rng(12);
    for (LONG trial = 0; trial < 2000; ++trial) {
        LVector p[3] = {RandomVector(rng, -5, 5), RandomVector(rng, -5, 5), RandomVector(rng, -5, 5)};
        LVector uv[3];
        for (LVector& q : uv)
            q = LVector(RandomVector(rng, 0, 1).x, RandomVector(rng, 0, 1).y, 0);
        LVector dPdu, dPdv;
        Gradients(p, uv, dPdu, dPdv);
        double uvArea =
            std::fabs((uv[1].x - uv[0].x) * (uv[2].y - uv[0].y) - (uv[2].x - uv[0].x) * (uv[1].y - uv[0].y));
        if (Len(Cross(p[1] - p[0], p[2] - p[0])) < 1e-2 || uvArea < 1e-2) continue;
        NMTriangle t = MappedTriangle(p, uv);
        for (const NMCorner& c : t.corner) {
            const NMTangentSpace& s = c.space;
            EXPECT_NEAR(Len(s.tangent), 1, 1e-12);
            EXPECT_NEAR(Len(s.bitangent), 1, 1e-12);
            EXPECT_NEAR(Dot(s.tangent, s.normal), 0, 1e-12);
            EXPECT_NEAR(Dot(s.bitangent, s.normal), 0, 1e-12);
            ExpectNear(s.tangent, Normalize(dPdu), 1e-9);
            ExpectNear(s.bitangent, Normalize(dPdv), 1e-9);
        }
    }
}

// Smooth corners: the same directions, each orthogonalised against its own corner normal.
TEST(TangentSpace, EachCornerUsesItsOwnNormal) {
    const LVector p[3] = {LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0)};
    NMTriangle t;
    t.Set(p[0], p[1], p[2]);
    t.corner[0].space.normal = LVector(0, 0, 1);
    t.corner[1].space.normal = Normalize(LVector(1, 0, 1));
    t.corner[2].space.normal = Normalize(LVector(0, 1, 1));
    t.corner[1].uvw = LVector(1, 0, 0);
    t.corner[2].uvw = LVector(0, 1, 0);
    t.CalcTangentSpace();
    ExpectNear(t.corner[0].space.tangent, LVector(1, 0, 0), 1e-15);
    ExpectNear(t.corner[1].space.tangent, Normalize(LVector(1, 0, -1)), 1e-15);
    ExpectNear(t.corner[1].space.bitangent, LVector(0, 1, 0), 1e-15);
    ExpectNear(t.corner[2].space.bitangent, Normalize(LVector(0, 1, -1)), 1e-15);
}

TEST(TangentSpace, Fallbacks) {
    // Every corner at the same v: the iso-v direction degenerates to the middle–bottom edge (s = 1).
    NMTriangle flatV = FlatTriangle(LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0));
    flatV.corner[1].uvw = LVector(1, 0.5, 0);
    flatV.corner[0].uvw = LVector(0, 0.5, 0);
    flatV.corner[2].uvw = LVector(0.5, 0.5, 0);
    flatV.CalcTangentSpace();
    // Ordered by v (no exchange): top 0, middle 1, bottom 2; d = pos2 − pos1, turned towards growing u.
    ExpectNear(flatV.corner[0].space.tangent, Normalize(LVector(1, -1, 0)), 1e-15);
    // A corner normal parallel to both directions leaves only the fixed fallbacks.
    NMTriangle t;
    t.Set(LVector(0, 0, 0), LVector(1, 0, 0), LVector(2, 0, 0));
    t.corner[1].uvw = LVector(1, 1, 0);
    t.corner[2].uvw = LVector(2, 2, 0);
    t.corner[0].space.normal = LVector(1, 0, 0);
    t.CalcTangentSpace(0);
    ExpectNear(t.corner[0].space.tangent, LVector(1, 0, 0), 0);
    ExpectNear(t.corner[0].space.bitangent, LVector(0, 0, 1), 0);
    // Only the asked corner is written.
    EXPECT_EQ(t.corner[1].space.tangent, LVector());
}

TEST(TangentSpace, ToAndFromAreInverseOnOrthonormalFrames) {
    std::mt19937 rng(5);
    for (LONG trial = 0; trial < 500; ++trial) {
        LVector n = Normalize(RandomVector(rng, -1, 1));
        LVector t = Normalize(Cross(n, RandomVector(rng, -1, 1)));
        NMTangentSpace s;
        s.normal = n;
        s.tangent = t;
        s.bitangent = Cross(n, t);
        LVector v = RandomVector(rng, -3, 3);
        ExpectNear(s.FromTangentSpace(s.ToTangentSpace(v)), v, 1e-12);
        ExpectNear(s.ToTangentSpace(s.FromTangentSpace(v)), v, 1e-12);
    }
}

TEST(TangentSpace, BlendWeightsEveryVectorAlike) {
    NMTangentSpace a, b, c;
    a.normal = LVector(1, 0, 0);
    b.tangent = LVector(0, 2, 0);
    c.bitangent = LVector(0, 0, 4);
    NMTangentSpace f = NMBlendTangentSpaces(a, b, c, 0.5, 0.25, 0.25);
    EXPECT_EQ(f.normal, LVector(0.5, 0, 0));
    EXPECT_EQ(f.tangent, LVector(0, 0.5, 0));
    EXPECT_EQ(f.bitangent, LVector(0, 0, 1));
}

TEST(NormalCode, EncodesAndDecodesTheDocumentedLevels) {
    struct Case {
        Real v;
        LONG level;
    } cases[] = {{0, 127}, {1, 255}, {-1, 0}, {0.5f, 191}, {-0.5f, 63}, {2, 255}, {-7, 0}, {NAN, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(NMEncodeNormalComponent(c.v), c.level) << c.v;
    EXPECT_NEAR(NMDecodeNormalComponent(127), -0.00392156862745098, 1e-15);
    EXPECT_EQ(NMDecodeNormalComponent(255), 1.0);
    EXPECT_EQ(NMDecodeNormalComponent(0), -1.0);
    // The shader's colours in 0..1: 8-bit levels 128, 128, 255 and the exact grey 0.5.
    LVector n = NMDecodeNormalColour(Vector(128 / 255.0f, 128 / 255.0f, 1));
    EXPECT_NEAR(n.x, 0.0039, 1e-4);
    EXPECT_NEAR(n.z, 1.0, 1e-7);
    EXPECT_EQ(NMDecodeNormalColour(Vector(0.5f, 0.5f, 0.5f)), LVector());
}

// The road of a baked normal through the file to the shader: the baker takes a world normal into the
// texel's blended frame and encodes it; the shader decodes the colour and takes it out of the frame
// it rebuilds from the same corners. Both ends must agree on the vector.
TEST(NormalCode, ShaderDecodesTheBakersEncoding) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(0, 1), angle(0, 6.283185307179586);
    for (LONG trial = 0; trial < 300; ++trial) {
        // A flat triangle with a conformal layout (rotated, scaled, shifted), so its frames are
        // orthonormal and the round trip is exact up to the 8-bit steps.
        LVector p[3] = {RandomVector(rng, -2, 2), RandomVector(rng, -2, 2), RandomVector(rng, -2, 2)};
        if (Len(Cross(p[1] - p[0], p[2] - p[0])) < 0.5) continue;
        LVector e1 = Normalize(p[1] - p[0]);
        LVector e2 = Normalize(Cross(Cross(p[1] - p[0], p[2] - p[0]), e1));
        double phi = angle(rng), scale = 0.2 + unit(rng), c = std::cos(phi) * scale,
               s = std::sin(phi) * scale;
        LVector uv[3];
        for (LONG k = 0; k < 3; ++k) {
            double a = Dot(p[k] - p[0], e1), b = Dot(p[k] - p[0], e2);
            uv[k] = LVector(0.3 + c * a - s * b, 0.4 + s * a + c * b, 0);
        }
        NMTriangle baked = MappedTriangle(p, uv);
        double w0 = unit(rng), w1 = unit(rng) * (1 - w0), w2 = 1 - w0 - w1;
        const NMCorner* k = baked.corner;
        NMTangentSpace frame = NMBlendTangentSpaces(k[0].space, k[1].space, k[2].space, w0, w1, w2);
        // A detailed-surface normal within 60° of the low surface's.
        LVector world = Normalize(k[0].space.normal + RandomVector(rng, -0.6, 0.6));
        LVector stored = Normalize(frame.ToTangentSpace(world));
        LONG rgb[3] = {NMEncodeNormalComponent(Real(stored.x)), NMEncodeNormalComponent(Real(stored.y)),
                       NMEncodeNormalComponent(Real(stored.z))};

        // The shader builds its own triangle from positions, normals and uvws only.
        NMTriangle shaded;
        for (LONG j = 0; j < 3; ++j) {
            shaded.corner[j].pos = p[j];
            shaded.corner[j].space.normal = k[j].space.normal;
            shaded.corner[j].uvw = uv[j];
        }
        shaded.CalcTangentSpace();
        const NMCorner* q = shaded.corner;
        LVector decoded = NMDecodeNormalColour(Vector(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f));
        LVector back = Normalize(
            NMBlendTangentSpaces(q[0].space, q[1].space, q[2].space, w0, w1, w2).FromTangentSpace(decoded));
        EXPECT_GT(Dot(back, world), std::cos(1.0 * 3.141592653589793 / 180)) << trial;
    }
}
