// Both clean-up passes change only polygons, UVW tags and polygon-selection tags.
#include "cleanup_fixture.h"
#include "sources/reduction/polydoctor.h"
#include "sources/reduction/untriag3.h"
#include <cstring>

using fixtures::Indices;
using fixtures::Points;
using fixtures::Polygons;

namespace {
// Runs PolyDoctor and then UnTriag3 on one small mesh and checks that the data they have no
// business with stays as it was. Take copies that data into a Snapshot before the first pass and
// again after each one, and ExpectSame compares each later copy with the first. UnTriag3 works on
// the polygons PolyDoctor left, so the order of the passes decides the expected result.
class CleanupUntouchedTest : public CleanupTest {};

struct Snapshot {
    std::vector<Vector> points;
    std::vector<Real> vertexMap;
    std::vector<SWORD> normals; // of the polygons that were there before
    std::vector<LONG> pointTag, pointS, pointH, polygonS, polygonH;
};

// The object must already carry a vertex map, a normal tag and a point-selection tag, as their
// data is read straight away.
Snapshot Take(PolygonObject* op, LONG polyCount) {
    Snapshot s;
    s.points = Points(op);
    VariableTag* map = static_cast<VariableTag*>(op->GetTag(Tvertexmap));
    const Real* values = static_cast<const Real*>(map->GetDataAddressR());
    s.vertexMap.assign(values, values + map->GetDataCount());
    VariableTag* normal = static_cast<VariableTag*>(op->GetTag(Tnormal));
    const SWORD* n = static_cast<const SWORD*>(normal->GetDataAddressR());
    // Twelve values per polygon. The caller passes 3 even once there are four polygons, so the
    // normals of the added one are not compared.
    s.normals.assign(n, n + 12 * polyCount);
    s.pointTag = Indices(static_cast<SelectionTag*>(op->GetTag(Tpointselection))->GetBaseSelect());
    s.pointS = Indices(op->GetPointS());
    s.pointH = Indices(op->GetPointH());
    s.polygonS = Indices(op->GetPolygonS());
    s.polygonH = Indices(op->GetPolygonH());
    return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.vertexMap, b.vertexMap);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.pointTag, b.pointTag);
    EXPECT_EQ(a.pointS, b.pointS);
    EXPECT_EQ(a.pointH, b.pointH);
    EXPECT_EQ(a.polygonS, b.polygonS);
    EXPECT_EQ(a.polygonH, b.polygonH);
}

TEST_F(CleanupUntouchedTest, PassesLeavePointsVertexMapsNormalTagsAndTheObjectsSelections) {
    // A square's two triangles (merged by UnTriag3) and a quad with a straight corner (split by
    // PolyDoctor).
    PolygonObject* op =
        Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {4, 1, 0}},
             {CPolygon(0, 1, 2), CPolygon(0, 2, 3), CPolygon(4, 5, 6, 7)});
    // The passes may rewrite the UVW and polygon-selection tags, so Snapshot holds neither.
    AddUVs(op, {UVWStruct(), UVWStruct(), UVWStruct()});
    fixtures::AddSelectionTag(op, Tpolygonselection, "all", {0, 1, 2});
    fixtures::AddSelectionTag(op, Tpointselection, "points", {1, 5});
    VariableTag* map = static_cast<VariableTag*>(op->MakeTag(Tvertexmap));
    Real* values = static_cast<Real*>(map->GetDataAddressW());
    for (LONG i = 0; i < 8; ++i)
        values[i] = 0.125f * Real(i);
    VariableTag* normal = static_cast<VariableTag*>(op->MakeTag(Tnormal));
    SWORD* n = static_cast<SWORD*>(normal->GetDataAddressW());
    // 36 is 12 values for 3 polygons; they run from -17000 to 18000, all different and within a
    // SWORD.
    for (LONG i = 0; i < 36; ++i)
        n[i] = SWORD(1000 * i - 17000);
    op->GetPointS()->Select(2);
    op->GetPointH()->Select(3);
    op->GetPolygonS()->SelectAll(0, 2);
    op->GetPolygonH()->Select(1);
    const Snapshot before = Take(op, 3);

    PolyDoctor doctor;
    // The object's own selection is also the argument here, and the comparison below shows that
    // new polygon 3 does not join it.
    ASSERT_TRUE(doctor.Repair(op, op->GetPolygonS()));
    ASSERT_EQ(op->GetPolygonCount(), 4);
    ExpectSame(Take(op, 3), before);

    UnTriag3 pass;
    ASSERT_TRUE(pass.Optimize(op, nullptr));
    // The merged square takes slot 0 and slot 1 becomes an empty polygon, so later indices do not
    // shift. The two halves of the split quad stay apart.
    EXPECT_EQ(Polygons(op), (std::vector<CPolygon>{CPolygon(0, 1, 2, 3), CPolygon(0, 0, 0, 0),
                                                   CPolygon(5, 6, 7, 7), CPolygon(5, 7, 4, 4)}));
    ExpectSame(Take(op, 3), before);
}
} // namespace
