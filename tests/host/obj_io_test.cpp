/*
 * Tests reading and writing scenes as OBJ text. WriteObj turns the polygon objects of a document
 * into a file, and ReadObj builds a new document from one, which the caller then owns and must
 * free. Both answer with a success flag and a message. The tests compare written text with exact
 * strings, read hand-written files, and send a scene through both directions. On failure they
 * expect no half-made result: no document, no leaked blocks, no changed output file. The fixture
 * supplies file helpers and the list of polygon selection tags.
 */
#include "console.h"
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "obj_io.h"
#include "scene.h"
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace fixtures;

namespace {
class ObjIoTest : public SceneTest {
protected:
    std::string PathOf(const std::string& name) {
        // The running test's name is part of the path, so tests do not overwrite each other's
        // files. It also shows up as the object name when a file names no object.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return ::testing::TempDir() + "vesmora_" + info->name() + "_" + name;
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        std::string path = PathOf(name);
        // Binary mode keeps the bytes as given, including a zero byte and bare line feeds. The
        // temporary stream closes at the end of this statement, so the file is complete before it
        // is read.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static bool Exists(const std::string& path) { return std::ifstream(path).good(); }
    static std::vector<SelectionTag*> Groups(BaseObject* op) {
        std::vector<SelectionTag*> out;
        // Keeps the order of the tag chain, which the tests rely on when they index the groups.
        for (BaseTag* t = op->GetFirstTag(); t; t = t->GetNext())
            if (t->GetType() == Tpolygonselection) out.push_back(static_cast<SelectionTag*>(t));
        return out;
    }
};

TEST_F(ObjIoTest, RoundTripKeepsQuadsCornerUVsAndGroups) {
    PolygonObject* plane = static_cast<PolygonObject*>(InsertLast(Doc(), MakeGrid(3, 2)));
    plane->SetName("plane");
    // The grid has 4 x 3 = 12 points. With the seam's 3 points counted twice, 15 different UVs are
    // expected in the file.
    AddGridUVs(plane, 3, 2, 1); // column 1 is a seam: its 3 points carry two UVs each
    AddSelectionTag(plane, Tpolygonselection, "left", {0, 3});
    // Polygon 3 is in both selections, so the file has to state two groups for one face.
    AddSelectionTag(plane, Tpolygonselection, "top", {3, 4, 5});
    PolygonObject* tri = static_cast<PolygonObject*>(
        InsertLast(Doc(), MakeMesh({Vector(0, 0, 1), Vector(1, 0, 1), Vector(0, 1, 1), Vector(1, 1, 1)},
                                   {CPolygon(0, 1, 2), CPolygon(1, 3, 2)})));
    tri->SetName("tri");

    std::string path = PathOf("scene.obj");
    String message;
    ASSERT_TRUE(host::scene::WriteObj(Doc(), Filename(path), message)) << message.Std();
    // The writer works on a .tmp neighbour of the target, which must be gone after success.
    EXPECT_FALSE(Exists(path + ".tmp"));
    std::string text = ReadFile(path);
    LONG vtLines = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        vtLines += line.rfind("vt ", 0) == 0;
    EXPECT_EQ(vtLines, 12 + 3) << "equal UVs are shared, the seam's are not";

    BaseDocument* doc = nullptr;
    ASSERT_TRUE(host::scene::ReadObj(Filename(path), doc, message)) << message.Std();
    ASSERT_NE(doc, nullptr);
    PolygonObject* p = static_cast<PolygonObject*>(doc->GetFirstObject());
    ASSERT_NE(p, nullptr);
    PolygonObject* t = static_cast<PolygonObject*>(p->GetNext());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(p->GetName(), String("plane"));
    EXPECT_EQ(Points(p), Points(plane));
    EXPECT_EQ(Polygons(p), Polygons(plane)) << "quads stay quads, corners in order";
    ASSERT_NE(p->GetTag(Tuvw), nullptr);
    EXPECT_EQ(UVs(static_cast<UVWTag*>(p->GetTag(Tuvw))), UVs(static_cast<UVWTag*>(plane->GetTag(Tuvw))));
    std::vector<SelectionTag*> groups = Groups(p);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->GetName(), String("left"));
    EXPECT_EQ(Indices(groups[0]->GetBaseSelect()), (std::vector<LONG>{0, 3}));
    EXPECT_EQ(groups[1]->GetName(), String("top"));
    EXPECT_EQ(Indices(groups[1]->GetBaseSelect()), (std::vector<LONG>{3, 4, 5}));
    EXPECT_NE(p->GetTag(Tphong), nullptr);

    // In the file the vertices of this object follow the 12 of the plane, so its first corner is
    // written as 13. The reader has to bring the indices back to 0 for each object.
    EXPECT_EQ(t->GetName(), String("tri"));
    EXPECT_EQ(Points(t), Points(tri));
    EXPECT_EQ(Polygons(t), Polygons(tri));
    EXPECT_EQ(t->GetTag(Tuvw), nullptr) << "no vt, no UVW tag";
    EXPECT_NE(t->GetTag(Tphong), nullptr);
    EXPECT_EQ(t->GetNext(), nullptr);
    BaseDocument::Free(doc);
}

TEST_F(ObjIoTest, ReadsObjectsGroupsUVsAndSplitsLargeFaces) {
    std::string path =
        WriteFile("mixed.obj", "# a test scene\n"
                               "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nv 9 9 9\n"
                               "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1 0.5\n"
                               "f 1/1 2/2 3/3 4/4\n"
                               "o second\n"
                               "g a b\n"
                               "f 2 5 6\n"
                               "g b\n"
                               "f 1 2 5 6 3\n"
                               "g default\n"
                               "f 4//1 3//1 6//1\n"
                               "s 1\n"
                               "f -7 -6 -5\n");
    // Two messages are expected at the end, so older console lines must not be counted.
    host::test::ClearConsole();
    BaseDocument* doc = nullptr;
    String message;
    ASSERT_TRUE(host::scene::ReadObj(Filename(path), doc, message)) << message.Std();
    EXPECT_EQ(doc->GetDocumentPath().GetString(), Filename(path).GetDirectory().GetString());
    EXPECT_TRUE(host::scene::OpenDocuments().size() == 1u) << "the document is not opened";

    PolygonObject* first = static_cast<PolygonObject*>(doc->GetFirstObject());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), String("vesmora_ReadsObjectsGroupsUVsAndSplitsLargeFaces_mixed"));
    // Only the four vertices its face uses. The second object uses them as well and gets its own
    // copies.
    EXPECT_EQ(Points(first),
              (std::vector<Vector>{Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0)}));
    EXPECT_EQ(Polygons(first), std::vector<CPolygon>{CPolygon(0, 1, 2, 3)});
    ASSERT_NE(first->GetTag(Tuvw), nullptr);
    // The fourth vt line has a third number, which is kept, while the missing ones become 0.
    EXPECT_EQ(UVs(static_cast<UVWTag*>(first->GetTag(Tuvw))),
              std::vector<UVWStruct>{
                  UVWStruct(Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0.5f))});
    EXPECT_TRUE(Groups(first).empty());

    PolygonObject* second = static_cast<PolygonObject*>(first->GetNext());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetName(), String("second"));
    EXPECT_EQ(second->GetPointCount(), 6) << "vertex 7 is used by no face";
    // Points keep the file's order, so vertex n becomes index n-1 here. The face 1 2 5 6 3 is
    // split as a fan around its first corner: (0,1,4), (0,4,5), (0,5,2). The last face counts back
    // from the 7 vertices read: -7 is vertex 1, giving (0,1,2).
    EXPECT_EQ(Polygons(second),
              (std::vector<CPolygon>{CPolygon(1, 4, 5), CPolygon(0, 1, 4), CPolygon(0, 4, 5),
                                     CPolygon(0, 5, 2), CPolygon(3, 2, 5), CPolygon(0, 1, 2)}));
    EXPECT_EQ(second->GetTag(Tuvw), nullptr);
    // The first face lies in both a and b, and the three triangles of the split face all inherit
    // b. The name default ends the grouping and makes no tag, so polygons 4 and 5 are in no group.
    std::vector<SelectionTag*> groups = Groups(second);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->GetName(), String("a"));
    EXPECT_EQ(Indices(groups[0]->GetBaseSelect()), std::vector<LONG>{0});
    EXPECT_EQ(groups[1]->GetName(), String("b"));
    EXPECT_EQ(Indices(groups[1]->GetBaseSelect()), (std::vector<LONG>{0, 1, 2, 3}));
    ASSERT_NE(second->GetTag(Tphong), nullptr);
    // The fallback is TRUE, so a FALSE result proves that the reader stored the setting itself.
    EXPECT_EQ(second->GetTag(Tphong)->GetDataInstance()->GetBool(PHONG_ANGLE_LIMIT, TRUE), FALSE);

    std::vector<std::string> console = host::test::ConsoleLines();
    // Neither finding stops the import; each is reported once with its count.
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0], path + ": 1 faces with more than 4 corners were split into triangles");
    EXPECT_EQ(console[1], path + ": 1 vertices used by no face were left out");
    BaseDocument::Free(doc);
}

TEST_F(ObjIoTest, DamagedFilesGiveAMessageAndNoDocument) {
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        const char* name;
        std::string text; // empty: the file is missing
        std::string fault;
    };
    // Faults in a statement are reported by line, faults in an index by face number, counted from
    // 1. The binary text needs its explicit length of 11, or it would end at the zero byte. With
    // three vertices, -4 points one before the first, since 3 - 4 = -1.
    const Case cases[] = {
        {"missing", "", "cannot open"},
        {"binary", std::string("v 0 0 0\n\0\x01\x02", 11), "not a text file"},
        {"unknown", tri + "frob 1 2\n", "line 4: unknown statement \"frob\""},
        {"number", "v 0 x 0\n", "line 1: \"x\" is not a number"},
        {"short vertex", "v 0 0\n", "line 1: \"v\" needs 3 to 7 numbers"},
        {"two corners", tri + "f 1 2\n", "line 4: a face needs at least 3 corners"},
        {"corner syntax", tri + "f 1 2 3a\n", "line 4: \"3a\" is not a face corner"},
        {"vertex range", tri + "f 1 2 9\n", "face 1 uses vertex 9 of 3"},
        {"texcoord range", tri + "vt 0 0\nf 1/1 2/1 3/5\n", "face 1 uses texture coordinate 5 of 1"},
        {"mixed texcoords", tri + "vt 0 0\nf 1/1 2 3/1\n",
         "face 1 has texture coordinates on some corners only"},
        {"before the first", tri + "f -4 1 2\n", "face 1 refers to no vertex"},
        {"zero index", tri + "f 1 2 3\nf 0 1 2\n", "face 2 refers to no vertex"},
    };
    // Set before the loop, so the check after it covers the blocks of all cases together.
    host::test::MarkAllocations();
    for (const Case& c : cases) {
        // An empty text means that nothing is written, so the path leads to no file.
        std::string path =
            c.text.empty() ? PathOf("nothing_here.obj") : WriteFile(std::string(c.name) + ".obj", c.text);
        BaseDocument* doc = reinterpret_cast<BaseDocument*>(&path); // must be reset to null
        String message;
        EXPECT_FALSE(host::scene::ReadObj(Filename(path), doc, message)) << c.name;
        EXPECT_EQ(doc, nullptr) << c.name;
        EXPECT_NE(message.Std().find(c.fault), std::string::npos) << c.name << ": " << message.Std();
        EXPECT_NE(message.Std().find(path), std::string::npos) << c.name << " names the file";
    }
    EXPECT_TRUE(host::test::LeaksSinceMark().empty()) << "no partial document";
}

TEST_F(ObjIoTest, AllocationFailureGivesNoPartialDocument) {
    // Two objects, one with a UV, so a failure can also strike when the first object is already
    // built.
    std::string path =
        WriteFile("grid.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\no b\nf 1 2 3\n");
    host::test::MarkAllocations();
    // Moves the failure one allocation further each round. Once k exceeds what a read needs, the
    // read succeeds and its document has to be freed, or it would count as a leak.
    for (LONG k = 1; k < 20; ++k) {
        host::test::FailNthAllocation(k);
        BaseDocument* doc = nullptr;
        String message;
        if (host::scene::ReadObj(Filename(path), doc, message)) {
            BaseDocument::Free(doc);
            continue;
        }
        EXPECT_EQ(doc, nullptr);
        EXPECT_NE(message.Std().find("not enough memory"), std::string::npos);
    }
    // A round that needed fewer than k allocations leaves its injection armed.
    host::test::ResetAllocationFaults();
    EXPECT_TRUE(host::test::LeaksSinceMark().empty());
}

TEST_F(ObjIoTest, WritesWorldPointsNamesAndGroups) {
    PolygonObject* tri = MakeMesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)}, {CPolygon(0, 1, 2)});
    tri->SetName("my tri");
    // The first vector is the offset, so the points move by 1 in x and the file has to show world
    // positions.
    tri->SetMl(Matrix(Vector(1, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
    UVWTag* uvw = static_cast<UVWTag*>(tri->MakeTag(Tuvw));
    // The fourth UV belongs to no corner of a triangle, so it must not appear among the vt lines.
    uvw->Set(0, UVWStruct(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0.5f, 0.5f, 0)));
    AddSelectionTag(tri, Tpolygonselection, "", {0});
    InsertLast(Doc(), tri);
    BaseObject* group = InsertLast(Doc(), BaseObject::Alloc(Onull));
    group->SetMl(Matrix(Vector(0, 0, 5), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
    // Placed below the null object, so its points get the parent's offset of 5 in z. The null
    // object itself writes nothing.
    Doc()->InsertObject(MakeGrid(1, 1), group, nullptr);

    std::string path = PathOf("out.obj");
    String message;
    ASSERT_TRUE(host::scene::WriteObj(Doc(), Filename(path), message)) << message.Std();
    // The space in the name becomes an underscore, and a nameless tag or object gets a numbered
    // name. Vertex numbers run on through the file: the grid starts at 4, so its quad (0,1,3,2) is
    // written as 4 5 7 6. Without UVs the corners have no slash.
    EXPECT_EQ(ReadFile(path), "# Vesmora scene\n"
                              "o my_tri\n"
                              "v 1 0 0\nv 2 0 0\nv 1 1 0\n"
                              "vt 0 0\nvt 1 0\nvt 0 1\n"
                              "g selection1\n"
                              "f 1/1 2/2 3/3\n"
                              "o object2\n"
                              "v 0 0 5\nv 1 0 5\nv 0 1 5\nv 1 1 5\n"
                              "f 4 5 7 6\n");
}

TEST_F(ObjIoTest, FailedWritesLeaveNoPartialOutput) {
    std::string path = WriteFile("keep.obj", "old content\n");
    PolygonObject* good = MakeGrid(1, 1);
    InsertLast(Doc(), good);
    // Comes after a valid object, so the fault must be caught without spoiling the target,
    // although part of the scene is fine.
    PolygonObject* bad = MakeMesh({Vector(), Vector(1, 0, 0), Vector(0, 1, 0)}, {CPolygon(0, 1, 7)});
    bad->SetName("bad");
    InsertLast(Doc(), bad);
    String message;
    EXPECT_FALSE(host::scene::WriteObj(Doc(), Filename(path), message));
    EXPECT_EQ(message.Std(), path + ": object bad: polygon 0 uses point 7 of 3");
    // The earlier file survives unchanged, because a failed write does not touch the target.
    EXPECT_EQ(ReadFile(path), "old content\n");
    EXPECT_FALSE(Exists(path + ".tmp"));

    // The folder does not exist, so the file cannot be opened at all; the message names the path
    // and no object.
    std::string nowhere = ::testing::TempDir() + "no_such_folder_vesmora/x.obj";
    EXPECT_FALSE(host::scene::WriteObj(Doc(), Filename(nowhere), message));
    EXPECT_EQ(message.Std(), "cannot write " + nowhere);
}
} // namespace

namespace {
TEST_F(ObjIoTest, ReadsTheBundledDemoScene) {
    BaseDocument* doc = nullptr;
    String message;
    // Read from the source tree, not from the temporary folder, so the test depends on the file
    // kept there.
    ASSERT_TRUE(host::scene::ReadObj(Filename(VESMORA_SOURCE_DIR "/data/demo.obj"), doc, message)) << message.Std();
    PolygonObject* op = static_cast<PolygonObject*>(doc->GetFirstObject());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetName(), String("demo"));
    EXPECT_GT(op->GetPolygonCount(), 0);
    EXPECT_NE(op->GetTag(Tuvw), nullptr);
    std::vector<SelectionTag*> groups = Groups(op);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->GetName(), String("cap"));
    EXPECT_EQ(groups[1]->GetName(), String("body"));
    // The two counts add up to the whole mesh, so if the groups do not overlap, each polygon is in
    // one of them.
    EXPECT_EQ(groups[0]->GetBaseSelect()->GetCount() + groups[1]->GetBaseSelect()->GetCount(), op->GetPolygonCount());
    BaseDocument::Free(doc);
}
} // namespace
