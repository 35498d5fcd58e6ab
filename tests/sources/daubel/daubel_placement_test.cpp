#include "daubel_fixture.h"
#include <cmath>

namespace daubel_test {
namespace {

class DaubelPlacementTest : public DaubelTest {
protected:
    // Contracts polygon p of the mesh with the given border weight; the kept point's new position.
    Vector Contract(LONG p, Real boundaryWeight, Real* err) {
        Daubel engine;
        engine.boundaryWeight = boundaryWeight;
        EXPECT_TRUE(engine.Init(mesh));
        LONG kept = mesh->GetPolygonR()[p].a;
        EXPECT_TRUE(engine.ContractPoly(p, *err));
        return mesh->GetPointR()[kept];
    }
};

// A flat region without borders: every plane is parallel, the quadric has no optimum, no corner beats
// the centroid and no edge has a best point, so the point lands on the centroid with error 0.
TEST_F(DaubelPlacementTest, FlatInnerQuadLandsOnItsCentroid) {
    OwnGrid(3, 3);
    Real err = -1;
    EXPECT_EQ(Contract(4, 1000.0f, &err), Vector(1.5f, 1.5f, 0));
    EXPECT_EQ(err, 0.0f);
}

// Border quad (1, 0) of a flat 4 x 4 grid, border edge on y = 0. With the border weighted, the border
// planes make the whole border line error-free and its corners beat the centroid; the edge candidates
// then end on corner a, the last edge winning the tie. Without weight the border has no pull.
TEST_F(DaubelPlacementTest, BorderWeightKeepsTheFlatBorderQuadOnTheBorderLine) {
    struct Case {
        Real weight;
        Vector expected;
    };
    const Case cases[] = {{1000.0f, Vector(1, 0, 0)}, {0.0f, Vector(1.5f, 0.5f, 0)}};
    for (const Case& c : cases) {
        OwnGrid(4, 4);
        Real err = -1;
        EXPECT_EQ(Contract(1, c.weight, &err), c.expected) << c.weight;
        EXPECT_EQ(err, 0.0f) << c.weight;
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

// The same quad on a bent 4 x 4 grid, z = 0.5 |x - 2| + 0.25 |y - 1|: every face around it passes through
// (2, 1, 0), its corner c, with three independent normals. Without border weight that is the quadric's
// optimum; weighted 1000, the border pulls the point back to y = 0.
TEST_F(DaubelPlacementTest, BorderWeightDecidesBetweenBorderAndQuadricOptimum) {
    for (Real weight : {0.0f, 1000.0f}) {
        OwnGrid(4, 4);
        Vector* points = mesh->GetPointW();
        for (LONG i = 0; i < mesh->GetPointCount(); ++i)
            points[i].z = 0.5f * std::fabs(points[i].x - 2) + 0.25f * std::fabs(points[i].y - 1);
        Real err = -1;
        Vector pos = Contract(1, weight, &err);
        if (weight == 0) {
            EXPECT_NEAR(pos.x, 2, 1e-6);
            EXPECT_NEAR(pos.y, 1, 1e-6);
            EXPECT_NEAR(pos.z, 0, 1e-6);
            EXPECT_NEAR(err, 0, 1e-6);
        } else {
            EXPECT_NEAR(pos.y, 0, 0.05) << "near the border line";
            EXPECT_GT(err, 0.5f);
        }
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

// An isolated flat square of side 2: one face plane z = 0 of area 4 at every corner, and each of its four
// border edges weighted at both of its corners (eight border planes at distance 1 from the centre). The
// optimum is the centre; the error there is all border error.
TEST_F(DaubelPlacementTest, WeightingDecidesTheError) {
    struct Case {
        LONG weighting;
        Real err;
    };
    const Case cases[] = {
        {1, 8 * 1000.0f * 4},         // border planes times the squared edge length 4
        {3, 8 * 1000.0f},             // unweighted
        {5, 8 * 1000.0f},             // unknown: unweighted
        {2, 8 * 1000.0f},             // by corner angle: the border planes are not scaled
        {4, 8 * 1000.0f * 4 / 24.0f}, // divided by the summed area: 4 corners x 4, plus 8 border planes x 1
    };
    for (const Case& c : cases) {
        OwnMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3}});
        Daubel engine;
        engine.weighting = c.weighting;
        ASSERT_TRUE(engine.Init(mesh));
        engine.FillStructures(0);
        Vector pos;
        EXPECT_FLOAT_EQ(engine.CalcVNew(0, pos), c.err) << c.weighting;
        EXPECT_EQ(pos, Vector(1, 1, 0)) << c.weighting;
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

TEST_F(DaubelPlacementTest, PolygonMeasures) {
    OwnMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {0, 0, 3}},
            {{0, 1, 2, 3}, {0, 1, 2}, {0, 4, 1}, {0, 1, 5}});
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    const CPolygon* polys = mesh->GetPolygonR();
    EXPECT_EQ(engine.PolyArea(polys[0]), 4.0);
    EXPECT_EQ(engine.PolyArea(polys[1]), 2.0);
    EXPECT_EQ(engine.PolyArea(polys[2]), 0.0);
    EXPECT_EQ(engine.PolyPlane(polys[0]), Plane4(0, 0, 1, 0));
    EXPECT_EQ(engine.PolyPlane(polys[3]), Plane4(0, -1, 0, 0));
    EXPECT_EQ(engine.PolyPlane(polys[2]), Plane4(0, 0, 0, 0)) << "no area";
    EXPECT_DOUBLE_EQ(engine.CornerAngle(1, 0, 3), std::acos(0.0));
    EXPECT_DOUBLE_EQ(engine.CornerAngle(3, 0, 2), std::acos(std::sqrt(0.5)));
    EXPECT_EQ(engine.CornerAngle(1, 0, 4), 0.0) << "same direction";
    EXPECT_DOUBLE_EQ(engine.CornerAngle(0, 4, 1), 3.14159265358979323846) << "opposite directions";
    EXPECT_EQ(engine.CornerAngle(0, 0, 1), std::acos(0.0)) << "a zero-length side stays zero";
    EXPECT_EQ(engine.CalcFaceNormal(0), Vector(0, 0, 1));
    EXPECT_EQ(engine.CalcFaceNormal(3), Vector(0, -1, 0));
    EXPECT_EQ(engine.CalcFaceNormal(2), Vector(0, 0, 0));
}

} // namespace
} // namespace daubel_test
