// Collecting the selected polygon objects into reducers, with and without the children option.
#include "drabin_fixture.h"
#include "memory.h"
#include "runtime.h"

namespace {

class DRanCollectTest : public DrabinTest {
protected:
    // The scene: polygon object P with child Q, which has child R; a null object N with polygon child S;
    // a lone polygon object L.
    void SetUp() override {
        // First, because it creates the document and the manager the rest needs.
        DrabinTest::SetUp();
        // The order of insertion is the order in which the tests expect the objects to be
        // collected.
        P = Insert(fixtures::MakeGrid(3, 3), FALSE);
        Q = Insert(fixtures::MakeGrid(2, 2), FALSE, P);
        R = Insert(fixtures::MakeGrid(1, 1), FALSE, Q);
        N = BaseObject::Alloc(Onull);
        fixtures::InsertLast(Doc(), N);
        S = Insert(fixtures::MakeGrid(2, 1), FALSE, N);
        L = Insert(fixtures::MakeGrid(1, 2), FALSE);
        for (LONG f : {0, 1, 2, 3}) // enough for a part in polygon mode
            P->GetPolygonS()->Select(f);
        // Fill takes the edit mode from the document, so P's selected polygons can limit its
        // region.
        Doc()->SetMode(DOCMODE_POLYGONS);
    }
    void Select(std::initializer_list<BaseObject*> objects) {
        // Null clears the active objects; without it, selections from an earlier call would stay.
        Doc()->SetActiveObject(nullptr);
        for (BaseObject* op : objects)
            Doc()->SetActiveObject(op, SELECTION_ADD);
    }
    std::vector<PolygonObject*> Collected() const {
        std::vector<PolygonObject*> out;
        // List order is kept, so the comparisons also pin the order of collecting.
        for (LONG i = 0; i < dran->list.count; ++i)
            out.push_back(dran->list[i]->obj);
        return out;
    }
    // Borrowed pointers: the document owns the objects and frees them.
    PolygonObject *P = nullptr, *Q = nullptr, *R = nullptr, *S = nullptr, *L = nullptr;
    BaseObject* N = nullptr;
};

TEST_F(DRanCollectTest, SelectedPolygonObjectsInTheEditMode) {
    // N is selected as well but is no polygon object, so it gets no reducer and leaves no gap in
    // the list.
    Select({P, N, L});
    dran->Fill();
    EXPECT_EQ(Collected(), (std::vector<PolygonObject*>{P, L}));
    EXPECT_EQ(dran->doc, Doc());
    EXPECT_TRUE(dran->list[0]->restricted); // polygon mode with four polygons of P selected
    EXPECT_FALSE(dran->list[1]->restricted);
    // The busy pointer while collecting.
    EXPECT_EQ(host::test::LogTexts("showmouse"), (std::vector<std::string>{"3", "2"}));
}

TEST_F(DRanCollectTest, ChildrenOptionCollectsEveryPolygonObjectBelowEachWhole) {
    // With this option P's four selected polygons no longer limit it: it is taken whole, with 4 x
    // 4 = 16 points. Its descendants follow it directly, before the next selected object.
    dran->param.children = TRUE;
    Select({P, N, L});
    dran->Fill();
    // Below the null object nothing is collected.
    EXPECT_EQ(Collected(), (std::vector<PolygonObject*>{P, Q, R, L}));
    for (LONG i = 0; i < dran->list.count; ++i)
        EXPECT_FALSE(dran->list[i]->restricted) << i;
    EXPECT_EQ(dran->list[0]->maxPoints, 16);
}

TEST_F(DRanCollectTest, ObjectReachedTwiceIsCollectedOnce) {
    dran->param.children = TRUE;
    Select({P, Q}); // Q is selected and also a child of P
    dran->Fill();
    EXPECT_EQ(Collected(), (std::vector<PolygonObject*>{P, Q, R}));
    // An object already in the list is a success, not a failure, so a duplicate does not end the
    // walk through the children.
    EXPECT_TRUE(dran->Add(Q, DOCMODE_NONE));
    EXPECT_TRUE(dran->FillChilds(P));
    EXPECT_EQ(Collected(), (std::vector<PolygonObject*>{P, Q, R}));
}

TEST_F(DRanCollectTest, IsMultiUnlessExactlyOnePolygonObjectIsInvolved) {
    struct Case {
        const char* name;
        std::vector<BaseObject*> selected;
        Bool children;
        Bool multi;
    };
    // An empty result also counts as multi. With the children option the polygon child S below N
    // counts, so {L, N} is multi although Fill collects nothing below a null object.
    const std::vector<Case> cases = {
        {"nothing selected", {}, FALSE, TRUE},
        {"only a null object", {N}, FALSE, TRUE},
        {"only a null object, children on", {N}, TRUE, TRUE},
        {"one polygon object", {L}, FALSE, FALSE},
        {"one polygon object and a null", {L, N}, FALSE, FALSE},
        {"one polygon object without polygon children, children on", {L}, TRUE, FALSE},
        {"one polygon object with polygon children, children on", {P}, TRUE, TRUE},
        {"one polygon object and a null with a polygon child, children on", {L, N}, TRUE, TRUE},
        {"one polygon object with children, children off", {P}, FALSE, FALSE},
        {"two polygon objects", {P, L}, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc()->SetActiveObject(nullptr);
        for (BaseObject* op : c.selected)
            Doc()->SetActiveObject(op, SELECTION_ADD);
        // No Fill comes before: the answer follows from the active objects and this option, not
        // from the list.
        dran->param.children = c.children;
        EXPECT_EQ(dran->IsMulti(), c.multi);
    }
}

TEST_F(DRanCollectTest, PolyObjCountCountsPolygonDescendants) {
    EXPECT_EQ(dran->PolyObjCount(nullptr), 0);
    // Counts all levels below but not the object itself: Q and R for P, only S for N.
    EXPECT_EQ(dran->PolyObjCount(P), 2);
    EXPECT_EQ(dran->PolyObjCount(Q), 1);
    EXPECT_EQ(dran->PolyObjCount(R), 0);
    EXPECT_EQ(dran->PolyObjCount(N), 1);
}

TEST_F(DRanCollectTest, ClearFreesTheReducersAndResetsTheRunState) {
    Select({P, L});
    dran->Fill();
    // Set by hand, since no run took place; otherwise the reset of the state could not be seen.
    dran->param.state = DR_STATE_REDUCED;
    dran->Clear();
    EXPECT_EQ(dran->list.count, 0);
    EXPECT_EQ(dran->doc, nullptr);
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
    EXPECT_EQ(dran->param.action, DR_ACTION_IDLE);
    // With an empty list the readout gives 0.
    EXPECT_EQ(dran->AktPoint(), 0);
    dran->Clear(); // twice is harmless
}

TEST_F(DRanCollectTest, ReducerThatCannotBeCreatedEndsTheWalkOfChildren) {
    dran->param.children = TRUE;
    // Add is called without Fill here, so the document has to be set by hand.
    dran->doc = Doc();
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(dran->Add(L, DOCMODE_NONE));
    EXPECT_EQ(dran->list.count, 0);
    // Armed again, as the first fault is used up. It hits the reducer for Q; had the walk gone on
    // to R, that one would have been created and the count would be 1.
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(dran->FillChilds(P));
    EXPECT_EQ(dran->list.count, 0);
}

TEST_F(DRanCollectTest, ListThatCannotGrowDropsTheNewReducer) {
    Select({L});
    host::test::FailAllocationsAt("sources/Stack", 215); // every growth of a Stack
    dran->Fill();
    // This fault stays active until it is reset, and the second Fill needs the list to grow again.
    host::test::ResetAllocationFaults();
    EXPECT_EQ(dran->list.count, 0); // dropped, and freed (the fixture checks for leaks)
    // The failed attempt leaves the manager usable: the same selection is collected now.
    dran->Fill();
    EXPECT_EQ(dran->list.count, 1);
}

} // namespace
