#include "daubel_fixture.h"

namespace daubel_test {
namespace {

class DaubelNeighborsTest : public DaubelTest {};

typedef std::vector<LONG> List;

// Every inner point of a quad grid is shared by four quads: an inner quad kills nothing.
TEST_F(DaubelNeighborsTest, InnerQuadOfAGridKeepsAllEightNeighbours) {
    OwnGrid(3, 3);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    engine.FillStructures(4); // corners 5, 6, 10, 9
    EXPECT_EQ(Items(engine.deltaPolys), (List{0, 1, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(Items(engine.deadPolys), List{});
    EXPECT_EQ(Items(engine.cornerPolys[0]), (List{1, 2, 5})) << "holders of b = 6";
    EXPECT_EQ(Items(engine.cornerPolys[1]), (List{5, 7, 8})) << "holders of c = 10";
    EXPECT_EQ(Items(engine.cornerPolys[2]), (List{3, 6, 7})) << "holders of d = 9";
}

// Six triangles around every inner point: an inner triangle kills the three sharing an edge with it.
TEST_F(DaubelNeighborsTest, InnerTriangleKillsItsThreeEdgeNeighbours) {
    OwnTriangleGrid(4, 4);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    engine.FillStructures(10); // corners 6, 7, 12
    EXPECT_EQ(Items(engine.deadPolys), (List{3, 11, 13}));
    EXPECT_EQ(Items(engine.deltaPolys), (List{0, 1, 2, 5, 8, 12, 18, 20, 21}));
    EXPECT_EQ(Items(engine.cornerPolys[0]), (List{2, 3, 5, 12, 13}));
    EXPECT_EQ(Items(engine.cornerPolys[1]), (List{11, 13, 18, 20, 21}));
    EXPECT_EQ(Items(engine.cornerPolys[2]), List{}) << "a triangle has no corner d";
}

TEST_F(DaubelNeighborsTest, SharedCornerCountsDecideSurvival) {
    // 0: P; 1: quad sharing three corners; 2: triangle sharing two; 3: quad sharing the diagonal
    // corners 0 and 2; 4: hidden triangle sharing one; 5: dead polygon on P's corners; 6: unrelated.
    OwnMesh({{0, 0, 0},
             {1, 0, 0},
             {1, 1, 0},
             {0, 1, 0},
             {2, 1, 0},
             {0, 2, 0},
             {1, -1, 0},
             {-1, 1, 0},
             {2, 0, 0},
             {2, -1, 0},
             {5, 5, 0},
             {6, 5, 0},
             {6, 6, 0},
             {5, 6, 0}},
            {{0, 1, 2, 3}, {0, 1, 2, 4}, {2, 3, 5}, {0, 6, 2, 7}, {1, 8, 9}, {1, 1, 2, 3}, {10, 11, 12, 13}});
    mesh->GetPolygonH()->Select(4);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    engine.FillStructures(0);
    EXPECT_EQ(Items(engine.deltaPolys), (List{3, 4}));
    EXPECT_EQ(Items(engine.deadPolys), (List{1, 2}));
    EXPECT_EQ(Items(engine.cornerPolys[0]), (List{1, 4}));
    EXPECT_EQ(Items(engine.cornerPolys[1]), (List{1, 2, 3}));
    EXPECT_EQ(Items(engine.cornerPolys[2]), (List{2}));

    // A second classification replaces the first.
    engine.FillStructures(6);
    EXPECT_EQ(Items(engine.deltaPolys), List{});
    EXPECT_EQ(Items(engine.deadPolys), List{});
    EXPECT_EQ(Items(engine.cornerPolys[1]), List{});
}

TEST_F(DaubelNeighborsTest, FindIdxGivesTheFirstSlot) {
    struct Case {
        CPolygon poly;
        LONG index, slot;
    };
    const Case cases[] = {
        {{5, 6, 7, 8}, 5, 0}, {{5, 6, 7, 8}, 8, 3}, {{5, 6, 7}, 7, 2},
        {{5, 6, 7}, 9, -1},   {{0, 0, 0, 0}, 0, 0}, {{4, 3, 4, 2}, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Daubel::FindIdx(c.poly, c.index), c.slot) << c.poly << " " << c.index;
}

TEST_F(DaubelNeighborsTest, EdgeNeighboursAreTheFirstTwoLiveHolders) {
    OwnGrid(3, 3);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    struct Case {
        LONG i1, i2, first, second;
    };
    const Case cases[] = {
        {0, 1, 0, -1},   // border edge
        {5, 6, 1, 4},    // inner edge, as (a, b) of quad 4
        {6, 5, 1, 4},    // the other direction
        {9, 5, 3, 4},    // the closing side d-a of quad 4
        {5, 10, -1, -1}, // a diagonal is no side
    };
    for (const Case& c : cases) {
        LONG first = 99, second = 99;
        engine.CollectEdgeNeighbors(c.i1, c.i2, &first, &second);
        EXPECT_EQ(first, c.first) << c.i1 << "-" << c.i2;
        EXPECT_EQ(second, c.second) << c.i1 << "-" << c.i2;
    }
    // Dead holders are skipped.
    mesh->GetPolygonW()[1] = CPolygon(0, 0, 0, 0);
    LONG first, second;
    engine.CollectEdgeNeighbors(5, 6, &first, &second);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, -1);
}

TEST_F(DaubelNeighborsTest, TextureBordersComeFromPolygonSelectionTags) {
    OwnGrid(3, 1);
    fixtures::AddSelectionTag(mesh, Tpolygonselection, "left", {0});
    fixtures::AddSelectionTag(mesh, Tpolygonselection, "both", {0, 1, 2});
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    EXPECT_TRUE(engine.IsTextureBorder(0, 1));
    EXPECT_TRUE(engine.IsTextureBorder(1, 0));
    EXPECT_FALSE(engine.IsTextureBorder(1, 2));
    EXPECT_FALSE(engine.IsTextureBorder(2, 2));
}

} // namespace
} // namespace daubel_test
