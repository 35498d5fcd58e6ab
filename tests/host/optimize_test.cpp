/*
 * Tests MCMD_OPTIMIZE, which drops collapsed polygons and unused points and renumbers what
 * remains. The fixture's helper packs the switches into a container and sends the command for one
 * object. The tests then check that corners, tags and selections follow the renumbering, or that a
 * refused command leaves the object unchanged. The objects stay outside the document, so each test
 * frees its own.
 */
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include <random>

using namespace fixtures;

namespace {
class OptimizeTest : public SceneTest {
protected:
    // By default both removal steps run and merging is off. The container is a local that mcd only
    // points to, so it has to live until the command returns.
    Bool Optimize(PolygonObject* op, Bool merge = FALSE, Bool polygons = TRUE, Bool points = TRUE) {
        BaseContainer bc;
        bc.SetLong(OPTIMIZE_TOLERANCE, 0);
        bc.SetBool(OPTIMIZE_MERGE_POINTS, merge);
        bc.SetBool(OPTIMIZE_REMOVE_COLLAPSED_POLYGONS, polygons);
        bc.SetBool(OPTIMIZE_REMOVE_UNUSED_POINTS, points);
        ModelingCommandData mcd;
        mcd.op = op;
        mcd.bc = &bc;
        return SendModelingCommand(MCMD_OPTIMIZE, mcd);
    }
};

Vector UV(Real u, Real v) {
    return Vector(u, v, 0);
}

// Points 0..7; polygons: 0 quad, 1 collapsed (0,0,0,0), 2 triangle, 3 (b,b,d,d), 4 quad, 5 (x,y,A,A).
// Point 3 is used only by the collapsed polygon 3, point 7 by no polygon.
TEST_F(OptimizeTest, KeepsEveryTagConsistent) {
    PolygonObject* op = MakeMesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(9, 9, 9),
                                  Vector(0, 1, 0), Vector(2, 0, 0), Vector(2, 1, 0), Vector(8, 8, 8)},
                                 {CPolygon(0, 1, 2, 4), CPolygon(0, 0, 0, 0), CPolygon(1, 5, 2),
                                  CPolygon(3, 3, 4, 4), CPolygon(5, 6, 2, 1), CPolygon(4, 2, 6, 6)});
    UVWTag* uvw = static_cast<UVWTag*>(op->MakeTag(Tuvw));
    // u carries the polygon index and v the corner number, so each UV still tells where it came
    // from after the renumbering.
    for (LONG i = 0; i < 6; ++i)
        uvw->Set(i, UVWStruct(UV(Real(i), 0), UV(Real(i), 1), UV(Real(i), 2), UV(Real(i), 3)));
    VariableTag* vmap = static_cast<VariableTag*>(op->MakeTag(Tvertexmap));
    for (LONG i = 0; i < 8; ++i)
        static_cast<Real*>(vmap->GetDataAddressW())[i] = Real(i) * 10;
    VariableTag* normals = static_cast<VariableTag*>(op->MakeTag(Tnormal));
    for (LONG i = 0; i < 72; ++i)
        static_cast<SWORD*>(normals->GetDataAddressW())[i] = SWORD(i);
    // 17 and 30 are stale: the mesh has only six polygons and eight points. The other entries mix
    // elements that survive with ones that are removed.
    SelectionTag* polySel = AddSelectionTag(op, Tpolygonselection, "p", {1, 2, 5, 17});
    SelectionTag* pointSel = AddSelectionTag(op, Tpointselection, "q", {3, 4, 7, 30});
    BaseTag* phong = op->MakeTag(Tphong);
    phong->GetDataInstance()->SetReal(PHONG_ANGLE, 0.25f);
    // The object's own selections get one element each: polygon 4 and point 6 survive, while
    // polygon 3 and point 7 are removed.
    op->GetPolygonS()->Select(4);
    op->GetPolygonH()->Select(3);
    op->GetPointS()->Select(6);
    op->GetPointH()->Select(7);

    ASSERT_TRUE(Optimize(op));

    // Polygons 0, 2, 4, 5 survive as 0..3; points 0, 1, 2, 4, 5, 6 survive as 0..5.
    EXPECT_EQ(Points(op), (std::vector<Vector>{Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0),
                                               Vector(0, 1, 0), Vector(2, 0, 0), Vector(2, 1, 0)}));
    // Corners are rewritten to the new point numbers. Losing point 3 moves 4, 5 and 6 down to 3, 4
    // and 5, so old polygon (4, 2, 6, 6) becomes (3, 2, 5, 5) and the triangle (1, 5, 2) becomes
    // (1, 4, 2).
    EXPECT_EQ(Polygons(op), (std::vector<CPolygon>{CPolygon(0, 1, 2, 3), CPolygon(1, 4, 2),
                                                   CPolygon(4, 5, 2, 1), CPolygon(3, 2, 5, 5)}));
    std::vector<UVWStruct> uvs = UVs(uvw);
    ASSERT_EQ(uvs.size(), 4u);
    // The position is the new polygon index, the value the old one.
    const LONG survivors[] = {0, 2, 4, 5};
    for (LONG i = 0; i < 4; ++i) {
        Real old = Real(survivors[i]);
        EXPECT_EQ(uvs[size_t(i)], UVWStruct(UV(old, 0), UV(old, 1), UV(old, 2), UV(old, 3)))
            << "polygon " << i;
    }
    ASSERT_EQ(normals->GetDataCount(), 4);
    // Twelve components move with each polygon: new polygon 1 was polygon 2, so it must hold the
    // values 24 to 35.
    for (LONG i = 0; i < 4; ++i)
        for (LONG k = 0; k < 12; ++k)
            EXPECT_EQ(static_cast<const SWORD*>(normals->GetDataAddressR())[12 * i + k],
                      survivors[i] * 12 + k);
    ASSERT_EQ(vmap->GetDataCount(), 6);
    // Each weight was ten times its point index, so 30 and 70 vanish with points 3 and 7.
    const Real* values = static_cast<const Real*>(vmap->GetDataAddressR());
    EXPECT_EQ(std::vector<Real>(values, values + 6), (std::vector<Real>{0, 10, 20, 40, 50, 60}));
    // From {1, 2, 5, 17}, 1 was collapsed and 17 never existed; 2 and 5 are now polygons 1 and 3.
    // In the same way only point 4 remains of {3, 4, 7, 30}, as number 3.
    EXPECT_EQ(Indices(polySel->GetBaseSelect()), (std::vector<LONG>{1, 3}))
        << "removed and stale indices drop out";
    EXPECT_EQ(Indices(pointSel->GetBaseSelect()), std::vector<LONG>{3});
    EXPECT_EQ(Indices(op->GetPolygonS()), std::vector<LONG>{2});
    EXPECT_EQ(Indices(op->GetPolygonH()), std::vector<LONG>{});
    EXPECT_EQ(Indices(op->GetPointS()), std::vector<LONG>{5});
    EXPECT_EQ(Indices(op->GetPointH()), std::vector<LONG>{});
    EXPECT_EQ(op->GetTag(Tphong), phong);
    EXPECT_EQ(phong->GetDataInstance()->GetReal(PHONG_ANGLE), 0.25f);
    BaseObject* o = op;
    BaseObject::Free(o);
}

TEST_F(OptimizeTest, WhichPolygonsCollapse) {
    struct Case {
        CPolygon p;
        bool removed;
    };
    // Equal first two corners count as collapsed even when three different points remain, as in
    // (0, 0, 1, 2), and so do repeated opposite corners, as in (1, 2, 1, 2). Equal last two
    // corners are the triangle form and stay, and so does a last corner equal to the first.
    const Case cases[] = {
        {CPolygon(0, 0, 0, 0), true},  {CPolygon(1, 1, 2, 2), true},  {CPolygon(0, 0, 1, 2), true},
        {CPolygon(1, 2, 1, 2), true},  {CPolygon(0, 1, 2, 2), false}, {CPolygon(0, 1, 2, 0), false},
        {CPolygon(0, 1, 2, 3), false}, {CPolygon(2, 1, 0), false},
    };
    for (const Case& c : cases) {
        PolygonObject* op = MakeMesh({Vector(), Vector(1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 0)}, {c.p});
        // Point removal is off, so the polygon count depends on the collapse rule alone.
        ASSERT_TRUE(Optimize(op, FALSE, TRUE, FALSE));
        EXPECT_EQ(op->GetPolygonCount(), c.removed ? 0 : 1) << c.p;
        BaseObject* o = op;
        BaseObject::Free(o);
    }
}

TEST_F(OptimizeTest, SwitchesAndRefusals) {
    PolygonObject* op = MakeMesh({Vector(), Vector(1, 0, 0), Vector(0, 1, 0), Vector(5, 5, 5)},
                                 {CPolygon(0, 1, 2), CPolygon(0, 0, 0, 0)});
    // Index 9 lies beyond the four points. The first run that removes points has to drop it.
    op->GetPointS()->Select(9);
    std::string before = Fingerprint(op);
    EXPECT_FALSE(Optimize(op, TRUE)) << "merging points is unsupported";
    EXPECT_EQ(Fingerprint(op), before);

    // The command installs new arrays even when it removes nothing, so addresses taken before it
    // must not be used afterwards.
    const void* points = op->GetPointR();
    ASSERT_TRUE(Optimize(op, FALSE, FALSE, FALSE));
    EXPECT_EQ(Fingerprint(op), before) << "with both steps off nothing changes";
    EXPECT_NE(op->GetPointR(), points) << "but the arrays are reallocated";

    ASSERT_TRUE(Optimize(op, FALSE, FALSE, TRUE));
    EXPECT_EQ(op->GetPolygonCount(), 2) << "collapsed polygons kept, they still use point 0";
    EXPECT_EQ(op->GetPointCount(), 3);
    EXPECT_EQ(Indices(op->GetPointS()), std::vector<LONG>{}) << "stale point indices drop out";

    ASSERT_TRUE(Optimize(op, FALSE, TRUE, FALSE));
    EXPECT_EQ(Polygons(op), std::vector<CPolygon>{CPolygon(0, 1, 2)});

    // The earlier runs left three points, so 7 is out of range. The command has to notice this
    // before it changes anything.
    op->GetPolygonW()[0] = CPolygon(0, 1, 7);
    before = Fingerprint(op);
    EXPECT_FALSE(Optimize(op)) << "a corner outside the point array";
    EXPECT_EQ(Fingerprint(op), before);

    // Makes the mesh valid again, so that only the injected allocation failure can cause the next
    // refusal.
    op->GetPolygonW()[0] = CPolygon(0, 1, 2);
    before = Fingerprint(op);
    host::test::FailNthAllocation(2);
    EXPECT_FALSE(Optimize(op));
    EXPECT_EQ(Fingerprint(op), before);
    BaseObject* o = op;
    BaseObject::Free(o);
}

TEST_F(OptimizeTest, ANullContainerRemovesBoth) {
    PolygonObject* op = MakeMesh({Vector(), Vector(1, 0, 0), Vector(0, 1, 0), Vector(5, 5, 5)},
                                 {CPolygon(0, 1, 2), CPolygon(0, 0, 0, 0)});
    // No container is set on mcd, and the command then performs both removals: two polygons become
    // one and four points become three.
    ModelingCommandData mcd;
    mcd.op = op;
    ASSERT_TRUE(SendModelingCommand(MCMD_OPTIMIZE, mcd));
    EXPECT_EQ(op->GetPolygonCount(), 1);
    EXPECT_EQ(op->GetPointCount(), 3);
    BaseObject* o = op;
    BaseObject::Free(o);
}

// Random meshes with random collapses: every survivor keeps its corner positions, UVs and vertex-map
// values, and nothing else survives.
TEST_F(OptimizeTest, SurvivorsKeepTheirDataOnRandomMeshes) {
    // The fixed seed yields the same meshes on every run, so a failure can be reproduced.
    std::mt19937 rng(77);
    for (int round = 0; round < 40; ++round) {
        LONG pointCount = 3 + LONG(rng() % 30), polyCount = 1 + LONG(rng() % 40);
        std::vector<Vector> points;
        // x is the point's own index, which makes every position unique, so a corner sent to the
        // wrong point cannot pass unnoticed.
        for (LONG i = 0; i < pointCount; ++i)
            points.emplace_back(Real(i), Real(rng() % 100), Real(round));
        std::vector<CPolygon> polys;
        for (LONG i = 0; i < polyCount; ++i) {
            LONG c[4];
            for (LONG& k : c)
                k = LONG(rng() % LONG(pointCount));
            // Forces a collapse in about a quarter of the polygons and the triangle form in about
            // a third. The random corners can also repeat by chance.
            if (rng() % 4 == 0) c[1] = c[0];
            if (rng() % 3 == 0) c[3] = c[2];
            polys.emplace_back(c[0], c[1], c[2], c[3]);
        }
        PolygonObject* op = MakeMesh(points, polys);
        UVWTag* uvw = static_cast<UVWTag*>(op->MakeTag(Tuvw));
        for (LONG i = 0; i < polyCount; ++i)
            uvw->Set(i, UVWStruct(UV(Real(i), 0), UV(Real(i), 1), UV(Real(i), 2), UV(Real(i), 3)));
        VariableTag* vmap = static_cast<VariableTag*>(op->MakeTag(Tvertexmap));
        for (LONG i = 0; i < pointCount; ++i)
            static_cast<Real*>(vmap->GetDataAddressW())[i] = Real(i);

        ASSERT_TRUE(Optimize(op));
        const Real* values = static_cast<const Real*>(vmap->GetDataAddressR());
        std::vector<bool> pointUsed(size_t(op->GetPointCount()), false);
        for (LONG i = 0; i < op->GetPolygonCount(); ++i) {
            const CPolygon& p = op->GetPolygonR()[i];
            UVWStruct s;
            uvw->Get(i, s);
            const LONG old = LONG(s.a.x); // the UV carries the polygon's old index
            const CPolygon& q = polys[size_t(old)];
            // Corners are compared position by position, so a survivor must also keep its corner
            // order. The point numbers themselves may differ; what has to match is the position
            // and weight they lead to.
            const LONG now[4] = {p.a, p.b, p.c, p.d}, was[4] = {q.a, q.b, q.c, q.d};
            for (LONG k = 0; k < 4; ++k) {
                ASSERT_EQ(op->GetPointR()[now[k]], points[size_t(was[k])]);
                ASSERT_EQ(values[now[k]], Real(was[k])) << "the vertex map follows its point";
                pointUsed[size_t(now[k])] = true;
            }
            ASSERT_NE(p.a, p.b);
        }
        for (bool used : pointUsed)
            ASSERT_TRUE(used) << "no unused point survives";
        BaseObject* o = op;
        BaseObject::Free(o);
    }
}
} // namespace
