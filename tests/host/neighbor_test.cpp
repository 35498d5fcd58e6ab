/*
 * Checks the Neighbor table, which tells for each side of a polygon which other polygon shares it.
 * Init builds the table from a point count, a polygon array and an optional selection; GetPolyInfo
 * then gives the four face entries of one polygon, with -1 for a side without a neighbour. A side
 * matches by its two points in either direction, and only when exactly two polygons have it. Init
 * may be called again on the same object to rebuild the table.
 */
#include "fixtures/scene_fixtures.h"
#include "ge_memory.h"
#include "memory.h"

using namespace fixtures;

namespace {
class NeighborTest : public SceneTest {};

std::vector<std::vector<LONG>> Table(Neighbor& n, LONG count) {
    std::vector<std::vector<LONG>> out;
    for (LONG i = 0; i < count; ++i) {
        // GetPolyInfo returns null outside the table, so count must not exceed the number of
        // polygons given to Init.
        PolyInfo* info = n.GetPolyInfo(i);
        out.push_back(std::vector<LONG>(info->face, info->face + 4));
    }
    return out;
}

TEST_F(NeighborTest, GridSides) {
    PolygonObject* op = MakeGrid(2, 2); // quads 0 1 / 2 3
    Neighbor n;
    ASSERT_TRUE(n.Init(op->GetPointCount(), op->GetPolygonR(), op->GetPolygonCount(), nullptr));
    // Sides: 0 bottom (a-b), 1 right (b-c), 2 top (c-d), 3 left (d-a).
    EXPECT_EQ(Table(n, 4), (std::vector<std::vector<LONG>>{
                               {-1, 1, 2, -1}, {-1, -1, 3, 0}, {0, 3, -1, -1}, {1, -1, -1, 2}}));
    EXPECT_EQ(n.GetPolyInfo(4), nullptr);
    EXPECT_EQ(n.GetPolyInfo(-1), nullptr);
    // The grid was not put into a document, so the test frees it.
    BaseObject* o = op;
    BaseObject::Free(o);
}

TEST_F(NeighborTest, TrianglesUseSideThreeFromCToA) {
    // Two triangles sharing 0-2, plus one sharing 1-2 with the first: (0,1,2) (0,2,3) (2,1,4).
    const CPolygon polys[] = {CPolygon(0, 1, 2), CPolygon(0, 2, 3), CPolygon(2, 1, 4)};
    Neighbor n;
    ASSERT_TRUE(n.Init(5, polys, 3, nullptr));
    // Slot 2 is side c-d, which has no length in a triangle, so it stays -1. Polygon 0 finds
    // polygon 1 across 2-0 in slot 3, and polygon 2 across 1-2 in slot 1.
    EXPECT_EQ(Table(n, 3),
              (std::vector<std::vector<LONG>>{{-1, 2, -1, 1}, {0, -1, -1, -1}, {0, -1, -1, -1}}));
}

TEST_F(NeighborTest, SidesMatchUndirected) {
    // The second quad runs the shared side 1-2 in the same direction as the first (flipped winding).
    const CPolygon polys[] = {CPolygon(0, 1, 2, 3), CPolygon(1, 2, 5, 4)};
    Neighbor n;
    ASSERT_TRUE(n.Init(6, polys, 2, nullptr));
    EXPECT_EQ(n.GetPolyInfo(0)->face[1], 1);
    EXPECT_EQ(n.GetPolyInfo(1)->face[0], 0);
}

TEST_F(NeighborTest, ASideOfThreePolygonsHasNoNeighbour) {
    // Side 0-1 belongs to the first three polygons, so none of them gets a neighbour there. Side
    // 1-2 belongs to polygons 0 and 3 alone and still matches.
    const CPolygon polys[] = {CPolygon(0, 1, 2), CPolygon(1, 0, 3), CPolygon(0, 1, 4), CPolygon(1, 2, 5)};
    Neighbor n;
    ASSERT_TRUE(n.Init(6, polys, 4, nullptr));
    EXPECT_EQ(n.GetPolyInfo(0)->face[0], -1);
    EXPECT_EQ(n.GetPolyInfo(1)->face[0], -1);
    EXPECT_EQ(n.GetPolyInfo(2)->face[0], -1);
    EXPECT_EQ(n.GetPolyInfo(0)->face[1], 3) << "its other sides still match";
}

TEST_F(NeighborTest, OnlySelectedNonEmptyPolygonsTakePart) {
    PolygonObject* op = MakeGrid(3, 1); // quads 0 1 2 in a row
    // The last quad collapses to a single point, so it takes no part even though it is selected.
    op->GetPolygonW()[2] = CPolygon(0, 0, 0, 0);
    BaseSelect sel;
    sel.Select(0);
    sel.Select(2);
    Neighbor n;
    ASSERT_TRUE(n.Init(op->GetPointCount(), op->GetPolygonR(), 3, &sel));
    // Quad 1 is not selected, so quad 0 has nobody to meet on its right.
    EXPECT_EQ(Table(n, 3),
              (std::vector<std::vector<LONG>>{{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}));
    sel.Select(1);
    ASSERT_TRUE(n.Init(op->GetPointCount(), op->GetPolygonR(), 3, &sel));
    EXPECT_EQ(Table(n, 3),
              (std::vector<std::vector<LONG>>{{-1, 1, -1, -1}, {-1, -1, -1, 0}, {-1, -1, -1, -1}}));
    BaseObject* o = op;
    BaseObject::Free(o);
}

TEST_F(NeighborTest, BadInputAndAllocationFailure) {
    const CPolygon polys[] = {CPolygon(0, 1, 9), CPolygon(1, 0, 9)}; // 9 is outside 3 points
    Neighbor n;
    ASSERT_TRUE(n.Init(3, polys, 2, nullptr));
    // Side 0-1 is valid and matches. Side 1-9 is in both polygons too, but 9 is no valid point, so
    // it gets no neighbour.
    EXPECT_EQ(n.GetPolyInfo(0)->face[0], 1);
    EXPECT_EQ(n.GetPolyInfo(0)->face[1], -1);
    EXPECT_FALSE(n.Init(3, polys, -1, nullptr));
    EXPECT_EQ(n.GetPolyInfo(0)->face[0], 1) << "a refused Init keeps the table";
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(n.Init(3, polys, 2, nullptr));
    Neighbor fresh;
    EXPECT_EQ(fresh.GetPolyInfo(0), nullptr);
    // No polygons at all is valid input, even with a null array, unlike the negative count above.
    ASSERT_TRUE(fresh.Init(0, nullptr, 0, nullptr));
    Neighbor* made = gNew(Neighbor);
    ASSERT_NE(made, nullptr);
    gDelete(made);
}
} // namespace
