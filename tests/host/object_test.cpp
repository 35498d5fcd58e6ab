/*
 * Checks the object and tag model: type queries, tag order, array sizes, parent matrices,
 * resizing, address stability and freeing. Some tests build free-standing objects and free them by
 * hand, while others insert them into Doc(). Several use allocation faults to show that a failed
 * call leaves the object as it was.
 */
#include "fixtures/scene_fixtures.h"
#include "memory.h"

using namespace fixtures;

namespace {
class ObjectTest : public SceneTest {};

TEST_F(ObjectTest, TypesAndInstances) {
    PolygonObject* poly = PolygonObject::Alloc(3, 1);
    BaseObject* null = BaseObject::Alloc(Onull);
    BaseObject* prim = BaseObject::Alloc(Oprimitive);
    ASSERT_TRUE(poly && null && prim);
    // Each atom must match its own type and its family's base, and no id from the second list. A
    // UVW tag, for example, has one entry per polygon but is still no instance of Tpolygon.
    struct Case {
        const GeAtom* atom;
        LONG type;
        std::vector<LONG> instanceOf, notInstanceOf;
    };
    BaseTag* uvw = poly->MakeTag(Tuvw);
    BaseTag* phong = poly->MakeTag(Tphong);
    const Case cases[] = {
        {poly, Opolygon, {Opolygon, Obase}, {Onull, Tbase}},
        {null, Onull, {Onull, Obase}, {Opolygon}},
        {prim, Oprimitive, {Oprimitive, Obase}, {Opolygon}},
        {poly->GetFirstTag(), Tpoint, {Tpoint, Tbase}, {Obase, Tpolygon}},
        {uvw, Tuvw, {Tuvw, Tbase}, {Tpolygon}},
        {phong, Tphong, {Tphong, Tbase}, {Tuvw}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.atom->GetType(), c.type);
        for (LONG t : c.instanceOf)
            EXPECT_TRUE(c.atom->IsInstanceOf(t)) << c.type << " of " << t;
        for (LONG t : c.notInstanceOf)
            EXPECT_FALSE(c.atom->IsInstanceOf(t)) << c.type << " of " << t;
    }
    EXPECT_EQ(BaseObject::Alloc(1234), nullptr);
    // Free sets the caller's pointer to null, so it needs a real BaseObject pointer variable. That
    // is why a PolygonObject pointer is first copied into one, here and at the end of other tests.
    BaseObject* o = poly;
    BaseObject::Free(o);
    EXPECT_EQ(o, nullptr);
    BaseObject::Free(null);
    BaseObject::Free(prim);
}

TEST_F(ObjectTest, PolygonObjectStartsWithItsDataTags) {
    PolygonObject* op = PolygonObject::Alloc(4, 2);
    ASSERT_NE(op, nullptr);
    BaseTag* points = op->GetFirstTag();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetType(), Tpoint);
    ASSERT_NE(points->GetNext(), nullptr);
    EXPECT_EQ(points->GetNext()->GetType(), Tpolygon);
    // The first two tags and the object's own accessors expose the same memory: points through
    // Tpoint, polygons through Tpolygon.
    EXPECT_EQ(static_cast<VariableTag*>(points)->GetDataAddressW(), op->GetPointW());
    EXPECT_EQ(static_cast<VariableTag*>(points->GetNext())->GetDataAddressW(), op->GetPolygonW());
    EXPECT_EQ(op->GetPointCount(), 4);
    EXPECT_EQ(op->GetPolygonCount(), 2);
    // Index 1 of 2 polygons and index 3 of 4 points are the last elements, so the zero fill has to
    // reach the end of each array.
    EXPECT_EQ(op->GetPolygonR()[1], CPolygon(0, 0, 0, 0));
    EXPECT_EQ(op->GetPointR()[3], Vector());
    EXPECT_EQ(op->GetRenderMode(), RENDERMODE_UNDEFINED);
    EXPECT_EQ(PolygonObject::Alloc(-1, 0), nullptr);

    // Zero counts are valid, unlike the -1 above: the object exists, but its arrays have no
    // address.
    PolygonObject* empty = PolygonObject::Alloc(0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetPointW(), nullptr);
    EXPECT_EQ(empty->GetPolygonW(), nullptr);
    BaseObject* a = op;
    BaseObject* b = empty;
    BaseObject::Free(a);
    BaseObject::Free(b);
}

TEST_F(ObjectTest, MakeTagSizesEachKindToTheObject) {
    PolygonObject* op = MakeGrid(2, 1); // 6 points, 2 polygons
    struct Case {
        LONG type;
        LONG count; // -1: no element array
    };
    const Case cases[] = {{Tuvw, 2},
                          {Tnormal, 2},
                          {Tvertexmap, 6},
                          {Tphong, -1},
                          {Tpolygonselection, -1},
                          {Tpointselection, -1},
                          {4711, -1}};
    // Each tag is checked before the next one is made, because GetNext() is null only until
    // another tag is appended behind it.
    for (const Case& c : cases) {
        BaseTag* t = op->MakeTag(c.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetObject(), op);
        EXPECT_EQ(t->GetNext(), nullptr) << "appended as the last tag";
        if (c.count >= 0) {
            VariableTag* vt = static_cast<VariableTag*>(t);
            EXPECT_EQ(vt->GetDataCount(), c.count) << c.type;
            const UCHAR* bytes = static_cast<const UCHAR*>(vt->GetDataAddressR());
            // Bytes per element: one UVWStruct or 12 two-byte normal components per polygon, one
            // Real per point. For normals on two polygons that makes 48 bytes to check for zero.
            size_t size = c.type == Tuvw ? sizeof(UVWStruct) : c.type == Tnormal ? 24 : sizeof(Real);
            for (size_t i = 0; i < size * size_t(c.count); ++i)
                ASSERT_EQ(bytes[i], 0) << c.type;
        }
    }
    // The fallbacks passed here, TRUE and 1.0, differ from the expected results. Getting FALSE and
    // 0 therefore proves that a new phong tag really stores these entries.
    EXPECT_EQ(op->GetTag(Tphong)->GetDataInstance()->GetBool(PHONG_ANGLE_LIMIT, TRUE), FALSE);
    EXPECT_EQ(op->GetTag(Tphong)->GetDataInstance()->GetReal(PHONG_ANGLE, 1.0f), 0.0f);

    // A null object has no points, so its vertex map is created with no elements instead of being
    // refused.
    BaseObject* null = BaseObject::Alloc(Onull);
    BaseTag* vmap = null->MakeTag(Tvertexmap);
    EXPECT_EQ(static_cast<VariableTag*>(vmap)->GetDataCount(), 0);
    EXPECT_EQ(static_cast<VariableTag*>(vmap)->GetDataAddressW(), nullptr) << "null when the count is 0";

    host::test::FailNthAllocation(2); // the tag object succeeds, its data block does not
    EXPECT_EQ(op->MakeTag(Tuvw), nullptr);
    // The loop above already made one UVW tag, which has index 0. Nothing at index 1 shows that
    // the failed tag was not left in the list.
    EXPECT_EQ(op->GetTag(Tuvw, 1), nullptr);
    BaseObject* o = op;
    BaseObject::Free(o);
    BaseObject::Free(null);
}

TEST_F(ObjectTest, TagListOrderInsertAndRemove) {
    PolygonObject* op = MakeGrid(1, 1);
    BaseTag* uvw1 = op->MakeTag(Tuvw);
    BaseTag* sel = op->MakeTag(Tpolygonselection);
    BaseTag* uvw2 = op->MakeTag(Tuvw);
    // The index counts only tags of the asked type: uvw2 is number 1 although a selection tag
    // stands between the two.
    EXPECT_EQ(op->GetTag(Tuvw, 0), uvw1);
    EXPECT_EQ(op->GetTag(Tuvw, 1), uvw2);
    EXPECT_EQ(op->GetTag(Tuvw, 2), nullptr);

    // Removal clears the tag's own links and joins its neighbours in both directions.
    sel->Remove();
    EXPECT_EQ(sel->GetObject(), nullptr);
    EXPECT_EQ(sel->GetNext(), nullptr);
    EXPECT_EQ(uvw1->GetNext(), uvw2);
    EXPECT_EQ(uvw2->GetPred(), uvw1);
    op->InsertTag(sel);
    EXPECT_EQ(op->GetFirstTag(), sel) << "no predecessor: first tag";
    EXPECT_EQ(sel->GetNext()->GetType(), Tpoint);
    sel->Remove();
    op->InsertTag(sel, uvw1);
    EXPECT_EQ(uvw1->GetNext(), sel);
    EXPECT_EQ(sel->GetNext(), uvw2);

    BaseTag::Free(sel); // attached: detached first
    EXPECT_EQ(sel, nullptr);
    EXPECT_EQ(uvw1->GetNext(), uvw2);
    BaseObject* o = op;
    BaseObject::Free(o);
}

TEST_F(ObjectTest, DataTagsCannotBeRemoved) {
#ifdef NDEBUG
    // The expected death comes from an assertion. With NDEBUG defined there is none, and
    // EXPECT_DEATH would fail because the statement survives.
    GTEST_SKIP() << "assertions are compiled out";
#endif
    PolygonObject* op = MakeGrid(1, 1);
    // A death test runs its statement in a child process, so op is untouched here and still has to
    // be freed.
    EXPECT_DEATH(op->GetFirstTag()->Remove(), "cannot be removed");
    BaseObject* o = op;
    BaseObject::Free(o);
}

TEST_F(ObjectTest, UVWAccessOutOfRangeAborts) {
    PolygonObject* op = MakeGrid(1, 1);
    UVWTag* uvw = static_cast<UVWTag*>(op->MakeTag(Tuvw));
    UVWStruct s;
    // The grid has a single polygon, so 0 is the only valid index, and 1 and -1 lie just outside
    // on either side. There is no NDEBUG skip, so the abort is expected in every build.
    EXPECT_DEATH(uvw->Get(1, s), "UVWTag::Get of polygon 1");
    EXPECT_DEATH(uvw->Set(-1, s), "UVWTag::Set of polygon -1");
    BaseObject* o = op;
    BaseObject::Free(o);
}

TEST_F(ObjectTest, GlobalMatrixComposesParents) {
    BaseObject* parent = InsertLast(Doc(), BaseObject::Alloc(Onull));
    BaseObject* child = BaseObject::Alloc(Onull);
    Doc()->InsertObject(child, parent, nullptr);
    Matrix pm(Vector(10, 0, 0), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1)); // 90 degrees about z
    Matrix cm(Vector(1, 2, 3), Vector(2, 0, 0), Vector(0, 2, 0), Vector(0, 0, 2));
    parent->SetMl(pm);
    child->SetMl(cm);
    // The child's offset (1, 2, 3) is carried along the parent's axes: (10, 0, 0) + 1 * (0, 1, 0)
    // + 2 * (-1, 0, 0) + 3 * (0, 0, 1) = (8, 1, 3). The axes are turned the same way without the
    // offset, so (2, 0, 0) becomes (0, 2, 0).
    Matrix mg = child->GetMg();
    EXPECT_EQ(mg.off, Vector(8, 1, 3));
    EXPECT_EQ(mg.v1, Vector(0, 2, 0));
    EXPECT_EQ(mg.v2, Vector(-2, 0, 0));
    EXPECT_EQ(parent->GetMg().off, pm.off);

    // Removal detaches the child from both its parent and the document, so the test has to free it
    // itself.
    child->Remove();
    EXPECT_EQ(child->GetMg().off, cm.off) << "without a parent, global is local";
    EXPECT_EQ(child->GetUp(), nullptr);
    EXPECT_EQ(child->GetDocument(), nullptr);
    EXPECT_EQ(parent->GetDown(), nullptr);
    BaseObject::Free(child);
}

TEST_F(ObjectTest, ResizeKeepsThePrefixOfEverySizedTag) {
    PolygonObject* op = MakeGrid(2, 1); // 6 points, 2 polygons
    UVWTag* uvw = AddGridUVs(op, 2, 1, 2);
    VariableTag* vmap = static_cast<VariableTag*>(op->MakeTag(Tvertexmap));
    VariableTag* normals = static_cast<VariableTag*>(op->MakeTag(Tnormal));
    SelectionTag* sel = AddSelectionTag(op, Tpolygonselection, "s", {0, 1});
    // Marks data deep in the old range: 5 is the last of six points, and SWORD 12 is the first
    // value of polygon 1. A copy that is too short loses one of them.
    static_cast<Real*>(vmap->GetDataAddressW())[5] = 0.5f;
    static_cast<SWORD*>(normals->GetDataAddressW())[12] = 32000;
    std::vector<UVWStruct> uvs = UVs(uvw);
    std::vector<Vector> points = Points(op);

    ASSERT_TRUE(op->ResizeObject(7, 3));
    EXPECT_EQ(op->GetPointCount(), 7);
    EXPECT_EQ(op->GetPolygonCount(), 3);
    EXPECT_EQ(vmap->GetDataCount(), 7);
    EXPECT_EQ(uvw->GetDataCount(), 3);
    EXPECT_EQ(normals->GetDataCount(), 3);
    for (LONG i = 0; i < 6; ++i)
        EXPECT_EQ(op->GetPointR()[i], points[size_t(i)]);
    EXPECT_EQ(op->GetPointR()[6], Vector());
    EXPECT_EQ(op->GetPolygonR()[2], CPolygon(0, 0, 0, 0));
    EXPECT_EQ(static_cast<Real*>(vmap->GetDataAddressW())[5], 0.5f);
    EXPECT_EQ(static_cast<SWORD*>(normals->GetDataAddressW())[12], 32000);
    EXPECT_EQ(UVs(uvw)[1], uvs[1]);
    EXPECT_EQ(UVs(uvw)[2], UVWStruct());
    EXPECT_EQ(Indices(sel->GetBaseSelect()), (std::vector<LONG>{0, 1})) << "selections are not resized";

    ASSERT_TRUE(op->ResizeObject(2, 1));
    EXPECT_EQ(vmap->GetDataCount(), 2);
    EXPECT_EQ(UVs(uvw)[0], uvs[0]);

    EXPECT_FALSE(op->ResizeObject(-1, 1));
    const Vector* before = op->GetPointR();
    // Two allocations succeed before the third fails. The checks below hold only if new arrays are
    // put in place after all of them have been obtained; otherwise the points could have 10
    // entries while the tags still have the old size.
    host::test::FailNthAllocation(3);
    EXPECT_FALSE(op->ResizeObject(10, 10));
    EXPECT_EQ(op->GetPointCount(), 2) << "a failed resize changes nothing";
    EXPECT_EQ(op->GetPointR(), before);
    EXPECT_EQ(uvw->GetDataCount(), 1);
    BaseObject* o = op;
    BaseObject::Free(o);
}

TEST_F(ObjectTest, AddressesStayAcrossNonResizingCalls) {
    PolygonObject* op = static_cast<PolygonObject*>(InsertLast(Doc(), MakeGrid(2, 2)));
    UVWTag* uvw = AddGridUVs(op, 2, 2, 1);
    BaseTag* phong = op->MakeTag(Tphong);
    // Callers may hold raw array and selection pointers across the calls below. Update messages,
    // moving an unrelated tag and recording an undo step must not move or replace any of them.
    const void* points = op->GetPointR();
    const void* polys = op->GetPolygonR();
    const void* uvData = uvw->GetDataAddressR();
    BaseSelect* s[4] = {op->GetPointS(), op->GetPointH(), op->GetPolygonS(), op->GetPolygonH()};

    EXPECT_TRUE(op->Message(MSG_UPDATE));
    EXPECT_TRUE(op->Message(MSG_CHANGE));
    phong->Remove();
    op->InsertTag(phong);
    Doc()->StartUndo();
    EXPECT_TRUE(Doc()->AddUndo(UNDO_OBJECT_CHANGED, op));
    Doc()->EndUndo();

    EXPECT_EQ(op->GetPointR(), points);
    EXPECT_EQ(op->GetPolygonR(), polys);
    EXPECT_EQ(uvw->GetDataAddressR(), uvData);
    EXPECT_EQ(op->GetTag(Tuvw), uvw);
    BaseSelect* after[4] = {op->GetPointS(), op->GetPointH(), op->GetPolygonS(), op->GetPolygonH()};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], s[i]);
}

TEST_F(ObjectTest, FreeingAnObjectFreesItsChildrenAndTags) {
    // The mark comes before the first object is made, so blocks of the whole hierarchy count as
    // leaks if they remain.
    host::test::MarkAllocations();
    BaseObject* parent = InsertLast(Doc(), MakeGrid(2, 2));
    AddGridUVs(static_cast<PolygonObject*>(parent), 2, 2, 2);
    BaseObject* child = MakeGrid(1, 1);
    child->MakeTag(Tphong);
    Doc()->InsertObject(child, parent, nullptr);
    // Completes three levels: grid, child grid with a phong tag, null object. Freeing only the top
    // one has to release them all and take it out of the document.
    Doc()->InsertObject(BaseObject::Alloc(Onull), child, nullptr);
    BaseObject::Free(parent);
    EXPECT_EQ(Doc()->GetFirstObject(), nullptr);
    EXPECT_TRUE(host::test::LeaksSinceMark().empty());
}
} // namespace
