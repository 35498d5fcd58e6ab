/*
 * Tests two ways of turning a scene into plain polygon and null objects: the modeling command,
 * which copies one object with its children, and Polygonize, which copies a whole document. SetUp
 * builds a nested scene with shifts, render modes, UVs and selections, and the tests compare
 * copies with it by type, name, global matrix and fingerprint. Injected faults then check the
 * result shapes a caller may meet and that failed copies release their memory. A successful copy
 * belongs to the caller, so each test frees it.
 */
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "scene.h"

using namespace fixtures;

namespace {
Matrix Shifted(Real x, Real y, Real z) {
    return Matrix(Vector(x, y, z), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1));
}

// Compares exactly, without tolerance. That works because the scene uses small whole-number
// shifts, which add up without rounding.
bool SameMatrix(const Matrix& a, const Matrix& b) {
    return a.off == b.off && a.v1 == b.v1 && a.v2 == b.v2 && a.v3 == b.v3;
}

// doc: null "group" (shifted, render off) > polygon "mesh" (shifted, UVs) > null "inner" > polygon "leaf";
// then a top-level primitive "prim".
class CurrentStateTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        group = InsertLast(Doc(), BaseObject::Alloc(Onull));
        group->SetName("group");
        group->SetMl(Shifted(10, 0, 0));
        group->SetRenderMode(RENDERMODE_OFF);
        mesh = MakeGrid(2, 1);
        mesh->SetName("mesh");
        mesh->SetMl(Shifted(0, 5, 0));
        AddGridUVs(mesh, 2, 1, 1);
        // The tag and the selected point give the fingerprints something to lose if a copy skips
        // selections.
        AddSelectionTag(mesh, Tpolygonselection, "one", {1});
        mesh->GetPointH()->Select(2);
        // The second argument is the parent, so the global matrix of mesh adds group's shift to
        // its own: (10, 5, 0).
        Doc()->InsertObject(mesh, group, nullptr);
        inner = BaseObject::Alloc(Onull);
        inner->SetName("inner");
        inner->SetMl(Shifted(0, 0, 1));
        Doc()->InsertObject(inner, mesh, nullptr);
        leaf = MakeGrid(1, 1);
        leaf->SetName("leaf");
        // Differs from group's RENDERMODE_OFF, so a copied mode can be told from an inherited one.
        leaf->SetRenderMode(RENDERMODE_ON);
        Doc()->InsertObject(leaf, inner, nullptr);
        prim = InsertLast(Doc(), BaseObject::Alloc(Oprimitive));
        prim->SetName("prim");
    }
    BaseObject *group = nullptr, *inner = nullptr, *prim = nullptr;
    PolygonObject *mesh = nullptr, *leaf = nullptr;
};

TEST_F(CurrentStateTest, CopiesTheTreeAsPolygonAndNullObjects) {
    ModelingCommandData mcd;
    mcd.op = mesh;
    ASSERT_TRUE(SendModelingCommand(MCMD_CURRENT_STATE_TO_OBJECT, mcd));
    ASSERT_NE(mcd.result, nullptr);
    ASSERT_EQ(mcd.result->GetCount(), 1);
    BaseObject* copy = static_cast<BaseObject*>(mcd.result->GetIndex(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDocument(), nullptr);
    EXPECT_EQ(copy->GetUp(), nullptr);
    EXPECT_EQ(copy->GetType(), Opolygon);
    // The copy has no parent, so its local matrix must carry the whole chain, (10, 5, 0) and not
    // just mesh's own (0, 5, 0).
    EXPECT_TRUE(SameMatrix(copy->GetMl(), mesh->GetMg())) << "the copy's local matrix is op's global";
    // Compares the fingerprints from "sel[" onwards; anything before that mark is left out.
    EXPECT_EQ(Fingerprint(copy).substr(Fingerprint(copy).find("sel[")),
              Fingerprint(mesh).substr(Fingerprint(mesh).find("sel[")))
        << "selections and tags copied";
    BaseObject* innerCopy = copy->GetDown();
    ASSERT_NE(innerCopy, nullptr);
    EXPECT_EQ(innerCopy->GetType(), Onull);
    EXPECT_EQ(innerCopy->GetName(), String("inner"));
    BaseObject* leafCopy = innerCopy->GetDown();
    ASSERT_NE(leafCopy, nullptr);
    EXPECT_EQ(leafCopy->GetType(), Opolygon);
    EXPECT_EQ(leafCopy->GetRenderMode(), RENDERMODE_ON);
    EXPECT_TRUE(SameMatrix(leafCopy->GetMg(), leaf->GetMg()));
    EXPECT_EQ(copy->GetNext(), nullptr);
    BaseObject::Free(copy);
}

TEST_F(CurrentStateTest, NonPolygonObjectsBecomeNullObjects) {
    ModelingCommandData mcd;
    mcd.op = group;
    ASSERT_TRUE(SendModelingCommand(MCMD_CURRENT_STATE_TO_OBJECT, mcd));
    BaseObject* copy = static_cast<BaseObject*>(mcd.result->GetIndex(0));
    EXPECT_EQ(copy->GetType(), Onull);
    EXPECT_EQ(copy->GetRenderMode(), RENDERMODE_OFF);
    EXPECT_EQ(copy->GetName(), String("group"));
    ASSERT_NE(copy->GetDown(), nullptr);
    EXPECT_EQ(copy->GetDown()->GetType(), Opolygon);
    BaseObject::Free(copy);

    ModelingCommandData p;
    p.op = prim;
    // A primitive also ends up as a null object: this command does not generate polygons for it.
    ASSERT_TRUE(SendModelingCommand(MCMD_CURRENT_STATE_TO_OBJECT, p));
    copy = static_cast<BaseObject*>(p.result->GetIndex(0));
    EXPECT_EQ(copy->GetType(), Onull);
    BaseObject::Free(copy);
}

TEST_F(CurrentStateTest, InjectedResults) {
    using host::test::Fault245;
    struct Case {
        Fault245 fault;
        Bool answer;
        LONG entries; // -1: no array
        bool nullEntry;
    };
    const Case cases[] = {{Fault245::ANSWER_FALSE, FALSE, -1, false},
                          {Fault245::NO_ARRAY, TRUE, -1, false},
                          {Fault245::NO_ENTRY, TRUE, 0, false},
                          {Fault245::TWO_ENTRIES, TRUE, 2, false},
                          {Fault245::NULL_ENTRY, TRUE, 1, true}};
    // Each fault gets a fresh command structure, so a result left by the previous case cannot hide
    // a missing one.
    for (const Case& c : cases) {
        host::test::Fail245(c.fault);
        ModelingCommandData mcd;
        mcd.op = mesh;
        EXPECT_EQ(SendModelingCommand(MCMD_CURRENT_STATE_TO_OBJECT, mcd), c.answer);
        if (c.entries < 0) {
            EXPECT_EQ(mcd.result, nullptr);
            // These cases have no array, so the checks below would dereference null.
            continue;
        }
        ASSERT_NE(mcd.result, nullptr);
        EXPECT_EQ(mcd.result->GetCount(), c.entries);
        if (c.nullEntry) {
            EXPECT_EQ(mcd.result->GetIndex(0), nullptr);
        }
        // Frees both objects of TWO_ENTRIES and passes the null of NULL_ENTRY to Free.
        for (LONG i = 0; i < mcd.result->GetCount(); ++i) {
            BaseObject* copy = static_cast<BaseObject*>(mcd.result->GetIndex(i));
            BaseObject::Free(copy);
        }
    }
}

TEST_F(CurrentStateTest, AllocationFailureLeavesNothing) {
    host::test::MarkAllocations();
    // Fails the first allocation, then the second, and so on up to the 29th. Once k is larger than
    // the number the copy needs, the command succeeds, and its tree must be freed or it would
    // count as a leak.
    for (LONG k = 1; k < 30; ++k) {
        host::test::FailNthAllocation(k);
        ModelingCommandData mcd;
        mcd.op = group;
        Bool ok = SendModelingCommand(MCMD_CURRENT_STATE_TO_OBJECT, mcd);
        if (ok) {
            BaseObject* copy = static_cast<BaseObject*>(mcd.result->GetIndex(0));
            BaseObject::Free(copy);
        } else {
            // A failed command must not hand out a partly built result.
            EXPECT_EQ(mcd.result, nullptr) << k;
        }
    }
    // The last rounds may leave a fault that was never reached, so it is cleared before the leak
    // check.
    host::test::ResetAllocationFaults();
    EXPECT_TRUE(host::test::LeaksSinceMark().empty());
}

TEST_F(CurrentStateTest, PolygonizeCopiesTheWholeDocumentPrivately) {
    BaseDocument* copy = Doc()->Polygonize();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(GetActiveDocument(), copy);
    EXPECT_EQ(host::scene::OpenDocuments().size(), 1u) << "the copy is open nowhere";
    BaseObject* g = copy->GetFirstObject();
    ASSERT_NE(g, nullptr);
    BaseObject* m = g->GetDown();
    BaseObject* i = m->GetDown();
    BaseObject* l = i->GetDown();
    BaseObject* p = g->GetNext();
    ASSERT_TRUE(m && i && l && p);
    // Lists the originals in the same order as copies and types; the loop pairs them by index.
    const BaseObject* originals[] = {group, mesh, inner, leaf, prim};
    const BaseObject* copies[] = {g, m, i, l, p};
    const LONG types[] = {Onull, Opolygon, Onull, Opolygon, Onull};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(copies[k]->GetType(), types[k]) << k;
        EXPECT_EQ(copies[k]->GetName(), originals[k]->GetName()) << k;
        EXPECT_EQ(copies[k]->GetRenderMode(), originals[k]->GetRenderMode()) << k;
        // The parents are copied too, so the global matrices match level by level: leaf and its
        // copy both sit at (10, 5, 1).
        EXPECT_TRUE(SameMatrix(copies[k]->GetMg(), originals[k]->GetMg())) << k;
        EXPECT_EQ(copies[k]->GetDocument(), copy);
    }
    // Here the whole fingerprint has to match, not just the part from "sel[".
    EXPECT_EQ(Fingerprint(static_cast<PolygonObject*>(const_cast<BaseObject*>(m))), Fingerprint(mesh));
    BaseDocument::Free(copy);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(CurrentStateTest, PolygonizeFailures) {
    host::test::FailPolygonize(TRUE);
    EXPECT_EQ(Doc()->Polygonize(), nullptr);
    // This fault stays on until switched off. Clearing it makes sure that the next null comes from
    // the failed allocation.
    host::test::FailPolygonize(FALSE);
    host::test::MarkAllocations();
    // Five allocations succeed before this one fails, so there is a partial copy to clean up.
    host::test::FailNthAllocation(6);
    EXPECT_EQ(Doc()->Polygonize(), nullptr);
    EXPECT_TRUE(host::test::LeaksSinceMark().empty());
}
} // namespace
