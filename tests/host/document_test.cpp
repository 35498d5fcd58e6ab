/*
 * Checks how documents are opened, activated, closed and freed, how objects are placed in a
 * document's tree, and how the selection is read back. The tests work on the fixture's active
 * document, reached through Doc(), and compare pointers to prove order and parentage. Objects
 * inserted into a document stay with it, while whatever a test removes or copies it frees itself.
 * The selection tests share one fixed tree whose object lists are expected in tree order.
 * Allocation faults are switched on to check that creation then returns null.
 */
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "runtime.h"
#include "scene.h"

using namespace fixtures;

namespace {
class DocumentTest : public SceneTest {};

// The cast is unchecked, so the array may hold only BaseObject pointers or null; null entries are
// kept in their place.
std::vector<BaseObject*> Atoms(const AtomArray& arr) {
    std::vector<BaseObject*> out;
    for (LONG i = 0; i < arr.GetCount(); ++i)
        out.push_back(static_cast<BaseObject*>(arr.GetIndex(i)));
    return out;
}

TEST_F(DocumentTest, InitOpensOneEmptyActiveDocumentAndResetClosesAll) {
    BaseDocument* doc = GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(host::scene::OpenDocuments(), std::vector<BaseDocument*>{doc});
    EXPECT_EQ(doc->GetFirstObject(), nullptr);
    EXPECT_EQ(doc->GetMode(), DOCMODE_NONE);
    EXPECT_FALSE(doc->GetDocumentPath().Content());
    // An object, a second document and a Polygonize fault give the reset something to clear.
    InsertLast(doc, MakeGrid(1, 1));
    host::scene::NewDocument(FALSE);
    host::test::FailPolygonize(TRUE);
    host::test::MarkAllocations();
    host::test::Reset();
    EXPECT_TRUE(host::scene::OpenDocuments().empty());
    EXPECT_EQ(GetActiveDocument(), nullptr);
    EXPECT_TRUE(host::test::LeaksSinceMark().empty()) << "a reset leaves no document behind";
    // From here on every allocation would fail, so Init can create its document only because it
    // resets the faults before allocating.
    host::test::FailAllocationsFrom(1);
    host::app::Init();
    ASSERT_NE(GetActiveDocument(), nullptr) << "Init's reset cleared the allocation faults first";
    BaseDocument* copy = GetActiveDocument()->Polygonize();
    EXPECT_NE(copy, nullptr) << "and the scene's faults";
    // The result of Polygonize is a separate document that belongs to the caller.
    BaseDocument::Free(copy);
}

TEST_F(DocumentTest, OpeningActivatingAndClosing) {
    BaseDocument* first = Doc();
    // FALSE opens the document without making it active, so `first` stays the active one.
    BaseDocument* second = host::scene::NewDocument(FALSE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetActiveDocument(), first);
    host::scene::SetActiveDocument(second);
    EXPECT_EQ(GetActiveDocument(), second);
    host::scene::CloseDocument(second);
    EXPECT_EQ(GetActiveDocument(), nullptr) << "closing the active document leaves none";
    EXPECT_EQ(host::scene::OpenDocuments(), std::vector<BaseDocument*>{first});
    // `first` is made active again so that freeing it has to clear both the active document and
    // the list of open ones.
    host::scene::SetActiveDocument(first);
    BaseDocument::Free(first);
    EXPECT_EQ(GetActiveDocument(), nullptr) << "freeing an open document closes it";
    EXPECT_TRUE(host::scene::OpenDocuments().empty());
    host::test::FailNthAllocation(1);
    EXPECT_EQ(host::scene::NewDocument(), nullptr);
}

TEST_F(DocumentTest, InsertObjectPlacesObjects) {
    BaseObject* a = InsertLast(Doc(), BaseObject::Alloc(Onull));
    BaseObject* c = InsertLast(Doc(), BaseObject::Alloc(Onull));
    BaseObject* b = BaseObject::Alloc(Onull);
    // The second argument is the parent and the third the predecessor. With `a` as predecessor,
    // `b` lands between `a` and `c`.
    Doc()->InsertObject(b, nullptr, a);
    BaseObject* first = BaseObject::Alloc(Onull);
    // With neither parent nor predecessor the object goes to the front of the top level.
    Doc()->InsertObject(first, nullptr, nullptr);
    BaseObject* child = BaseObject::Alloc(Onull);
    // With a parent alone the object goes in as a child of `b`. The finished top level is first,
    // a, b, c, with child and child2 below b.
    Doc()->InsertObject(child, b, nullptr);
    BaseObject* child2 = BaseObject::Alloc(Onull);
    Doc()->InsertObject(child2, nullptr, child); // after a child: same parent
    EXPECT_EQ(Doc()->GetFirstObject(), first);
    EXPECT_EQ(first->GetNext(), a);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(b->GetNext(), c);
    EXPECT_EQ(c->GetPred(), b);
    EXPECT_EQ(b->GetDown(), child);
    EXPECT_EQ(child->GetNext(), child2);
    EXPECT_EQ(child2->GetUp(), b);
    EXPECT_EQ(child2->GetDocument(), Doc());
    EXPECT_EQ(first->GetPred(), nullptr);
    EXPECT_EQ(c->GetNext(), nullptr);
    BaseTag* tag = child2->MakeTag(Tphong);
    EXPECT_EQ(tag->GetDocument(), Doc());
    // Remove detaches the tag from its object and so from the document, which leaves the test to
    // free it.
    tag->Remove();
    EXPECT_EQ(tag->GetDocument(), nullptr);
    BaseTag::Free(tag);
}

// Tree (pre-order): A* > [B > C*], D*, E > F*; starred objects are selected.
class ActiveObjectsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        for (BaseObject*& o : objects)
            o = BaseObject::Alloc(Onull);
        A() = objects[0];
        Doc()->InsertObject(objects[0], nullptr, nullptr);
        Doc()->InsertObject(objects[1], objects[0], nullptr);
        Doc()->InsertObject(objects[2], objects[1], nullptr);
        Doc()->InsertObject(objects[3], nullptr, objects[0]);
        Doc()->InsertObject(objects[4], nullptr, objects[3]);
        Doc()->InsertObject(objects[5], objects[4], nullptr);
        // objects[0] to objects[5] stand for A to F. They are selected in the order C, D, A, F, so
        // a result in tree order cannot come from the order of selection.
        Doc()->SetActiveObject(objects[2], SELECTION_REPLACE);
        Doc()->SetActiveObject(objects[3], SELECTION_ADD);
        Doc()->SetActiveObject(objects[0], SELECTION_ADD);
        Doc()->SetActiveObject(objects[5], SELECTION_ADD);
    }
    BaseObject*& A() { return objects[0]; }
    BaseObject* objects[6] = {};
};

TEST_F(ActiveObjectsTest, ChildrenFalseLeavesOutSelectedDescendants) {
    AtomArray arr;
    arr.Append(objects[4]); // flushed first
    // C is left out because its grandparent A is selected, although B between them is not. F stays
    // because its parent E is not selected.
    Doc()->GetActiveObjects(arr, FALSE);
    EXPECT_EQ(Atoms(arr), (std::vector<BaseObject*>{objects[0], objects[3], objects[5]}));
    Doc()->GetActiveObjects(arr, TRUE);
    EXPECT_EQ(Atoms(arr), (std::vector<BaseObject*>{objects[0], objects[2], objects[3], objects[5]}));
    // The single active object is the first selected one in tree order, not the one added last,
    // which was F.
    EXPECT_EQ(Doc()->GetActiveObject(), objects[0]);
}

TEST_F(ActiveObjectsTest, SelectionModes) {
    Doc()->SetActiveObject(objects[0], SELECTION_REMOVE);
    // With A deselected, C is the next selected object in tree order.
    EXPECT_EQ(Doc()->GetActiveObject(), objects[2]);
    Doc()->SetActiveObject(objects[4], SELECTION_REPLACE);
    AtomArray arr;
    Doc()->GetActiveObjects(arr, TRUE);
    EXPECT_EQ(Atoms(arr), std::vector<BaseObject*>{objects[4]});
    Doc()->SetActiveObject(nullptr, SELECTION_REPLACE);
    EXPECT_EQ(Doc()->GetActiveObject(), nullptr);
}

TEST_F(ActiveObjectsTest, RemovedObjectsAreNoLongerActive) {
    // Removing E takes its child F out of the document too, so F drops out of the result although
    // it was not removed itself.
    objects[4]->Remove();
    AtomArray arr;
    Doc()->GetActiveObjects(arr, TRUE);
    EXPECT_EQ(Atoms(arr), (std::vector<BaseObject*>{objects[0], objects[2], objects[3]}));
    BaseObject::Free(objects[4]);
}

TEST_F(DocumentTest, AtomArrayBasics) {
    AtomArray* arr = AtomArray::Alloc();
    ASSERT_NE(arr, nullptr);
    BaseObject* op = InsertLast(Doc(), BaseObject::Alloc(Onull));
    EXPECT_TRUE(arr->Append(op));
    // Null is accepted as an entry and counted. GetIndex therefore returns null both for this
    // entry and for an index out of range, and only GetCount tells them apart.
    EXPECT_TRUE(arr->Append(nullptr));
    EXPECT_EQ(arr->GetCount(), 2);
    EXPECT_EQ(arr->GetIndex(0), op);
    EXPECT_EQ(arr->GetIndex(1), nullptr);
    EXPECT_EQ(arr->GetIndex(2), nullptr);
    EXPECT_EQ(arr->GetIndex(-1), nullptr);
    arr->Flush();
    EXPECT_EQ(arr->GetCount(), 0);
    // Free takes the pointer by reference and sets it to null, as the next check shows.
    AtomArray::Free(arr);
    EXPECT_EQ(arr, nullptr);
    EXPECT_EQ(Doc()->GetFirstObject(), op) << "the array owns nothing";
    host::test::FailNthAllocation(1);
    EXPECT_EQ(AtomArray::Alloc(), nullptr);
}

TEST_F(DocumentTest, ModeAndPath) {
    Doc()->SetMode(DOCMODE_POLYGONS);
    // Comparing with the number pins the value of DOCMODE_POLYGONS, not just the round trip
    // through SetMode.
    EXPECT_EQ(Doc()->GetMode(), 7);
    Doc()->SetDocumentPath(Filename("/scenes"));
    EXPECT_EQ(Doc()->GetDocumentPath().GetString(), String("/scenes"));
}
} // namespace
