#include "baker_support.h"
#include "sources/baker/NMBumpToNormal.h"
#include <cmath>

class BumpToNormalTest : public HostTest {};

namespace {
void Fill(NMImage1& bump, LONG w, LONG h, const std::function<Real(LONG, LONG)>& height) {
    ASSERT_TRUE(bump.Init(w, h));
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            bump.SetPixel(x, y, height(x, y));
}

void ExpectNormal(const Vector& got, const Vector& unscaled, LONG x, LONG y) {
    Vector want = Normalize(unscaled);
    EXPECT_NEAR(got.x, want.x, 1e-6) << "texel " << x << ", " << y;
    EXPECT_NEAR(got.y, want.y, 1e-6) << "texel " << x << ", " << y;
    EXPECT_NEAR(got.z, want.z, 1e-6) << "texel " << x << ", " << y;
}
} // namespace

// One bright texel at (0, 0) of a 5 × 5 bump, strength 0.5. Its neighbours (wrapping around the
// borders) slope away from it: the texel right of it (+u) tilts towards +u, the one below (+v)
// towards +v, the diagonal ones along both; the bright texel itself and all others stay flat.
TEST_F(BumpToNormalTest, FiveByFiveBumpGivesTheSobelNormals) {
    NMImage1Solid bump;
    Fill(bump, 5, 5, [](LONG x, LONG y) { return x == 0 && y == 0 ? 1.0f : 0.0f; });
    NMImage3Block normals;
    ASSERT_TRUE(NMNormalenMapFromBump(normals, bump, 0.5));
    ASSERT_EQ(normals.W(), 5);
    ASSERT_EQ(normals.H(), 5);
    struct Expected {
        LONG x, y;
        Vector n; // before scaling to unit length
    };
    const Expected tilted[] = {
        {1, 0, Vector(1, 0, 1)},        {4, 0, Vector(-1, 0, 1)},        {0, 1, Vector(0, 1, 1)},
        {0, 4, Vector(0, -1, 1)},       {1, 1, Vector(0.5f, 0.5f, 1)},   {4, 1, Vector(-0.5f, 0.5f, 1)},
        {1, 4, Vector(0.5f, -0.5f, 1)}, {4, 4, Vector(-0.5f, -0.5f, 1)},
    };
    for (LONG y = 0; y < 5; ++y) {
        for (LONG x = 0; x < 5; ++x) {
            Vector want(0, 0, 1);
            for (const Expected& e : tilted)
                if (e.x == x && e.y == y) want = e.n;
            ExpectNormal(normals.GetPixel(x, y), want, x, y);
        }
    }
}

TEST_F(BumpToNormalTest, FlatTinyOrUnscaledBumpsStayFlat) {
    struct Case {
        LONG w, h;
        double strength;
        Bool flatAlongV;
        const char* what;
    };
    const Case cases[] = {{1, 1, 3.0, TRUE, "1 x 1: every neighbour is the texel itself"},
                          {4, 3, 0.0, TRUE, "strength 0"},
                          {1, 6, 2.0, FALSE, "one column: the slope along u wraps onto itself"}};
    for (const Case& c : cases) {
        NMImage1Solid bump;
        Fill(bump, c.w, c.h, [](LONG x, LONG y) { return Real((x * 7 + y * 3) % 5) * 0.2f; });
        NMImage3Solid normals;
        ASSERT_TRUE(NMNormalenMapFromBump(normals, bump, c.strength)) << c.what;
        for (LONG y = 0; y < c.h; ++y)
            for (LONG x = 0; x < c.w; ++x) {
                Vector n = normals.GetPixel(x, y);
                EXPECT_EQ(n.x, 0) << c.what;
                if (c.flatAlongV) {
                    EXPECT_EQ(n.y, 0) << c.what;
                }
            }
    }
}

// The sign check against the baker's own frame: a height field rising along +u must tilt the normal
// towards −u, one rising along +v towards −v, in world space once the tangent-space normal is taken
// out of the frame that NMTriangle computes from the UV layout (and the shader uses).
TEST_F(BumpToNormalTest, RampsTiltAgainstTheirRiseInTheBakersTangentFrame) {
    struct Layout {
        LVector uAxis, vAxis; // world directions of growing u and v on the plane z = 0
    };
    const Layout layouts[] = {{LVector(1, 0, 0), LVector(0, 1, 0)}, {LVector(0, 1, 0), LVector(-1, 0, 0)}};
    for (const Layout& layout : layouts) {
        NMTriangle t;
        const LVector uvs[3] = {LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0)};
        for (LONG k = 0; k < 3; ++k) {
            t.corner[k].uvw = uvs[k];
            t.corner[k].pos = layout.uAxis * uvs[k].x + layout.vAxis * uvs[k].y;
            t.corner[k].space.normal = LVector(0, 0, 1);
        }
        t.CalcTangentSpace();
        for (LONG rising = 0; rising < 2; ++rising) {
            NMImage1Solid bump;
            Fill(bump, 6, 6, [rising](LONG x, LONG y) { return Real(rising == 0 ? x : y) * 0.1f; });
            NMImage3Solid normals;
            ASSERT_TRUE(NMNormalenMapFromBump(normals, bump, 1.0));
            // An inner texel, away from the wrap-around seam of the ramp.
            LVector world = t.corner[0].space.FromTangentSpace(LVector(normals.GetPixel(2, 3)));
            LVector rise = rising == 0 ? layout.uAxis : layout.vAxis;
            EXPECT_LT(Dot(world, rise), -0.1) << "rising along " << (rising == 0 ? "u" : "v");
            LVector across = rising == 0 ? layout.vAxis : layout.uAxis;
            EXPECT_NEAR(Dot(world, across), 0, 1e-6);
            EXPECT_GT(world.z, 0.5);
        }
    }
}

TEST_F(BumpToNormalTest, FailsWhenTheNormalImageCannotBeMade) {
    NMImage1Solid bump;
    Fill(bump, 3, 3, [](LONG, LONG) { return 0.0f; });
    NMImage3Solid normals;
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(NMNormalenMapFromBump(normals, bump, 1.0));
    EXPECT_TRUE(normals.Empty());
}
