/*
 * Tests writing, reading and failing with BaseFile on real files, and the scripted answers of the
 * file selection dialog. One BaseFile per test is opened, used and closed again, and its results
 * are compared with the file on disk and with the host log. The FileSelect test queues the user's
 * answers in advance and then reads back how each call was made.
 */
#include "dialog_fixture.h"
#include "file_faults.h"
#include "ge_file.h"

namespace {
class BaseFileTest : public DialogTest {
protected:
    // Free accepts the null pointer that a test leaves behind when it has already freed the file
    // itself.
    void TearDown() override {
        BaseFile::Free(file);
        DialogTest::TearDown();
    }
    Filename Name(const char* name) const { return Filename(File(name).c_str()); }
    // Allocated while the fixture is constructed, before the test body can ask for a failing
    // allocation.
    BaseFile* file = BaseFile::Alloc();
};

TEST_F(BaseFileTest, WritesExactlyTheBytes) {
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Open(Name("scale.txt"), FILEOPEN_WRITE, 2, 1, 0x54455854, HOST_CREATOR));
    const char text[] = "Scale: 0.0004";
    // sizeof counts the terminating zero, so one is subtracted and 13 bytes are written. The empty
    // write that follows succeeds and adds nothing.
    EXPECT_TRUE(file->WriteBytes(text, LONG(sizeof text - 1)));
    EXPECT_TRUE(file->WriteBytes(text, 0));
    // Closing first makes sure that no bytes are still buffered when the second stream reads the
    // file.
    EXPECT_TRUE(file->Close());
    std::ifstream in(File("scale.txt"), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "Scale: 0.0004") << "no BOM, no newline";
    std::vector<host::LogEntry> log = host::test::Log("file-open");
    ASSERT_EQ(log.size(), 1u);
    // The five arguments after the name are logged in call order, followed by 1.
    EXPECT_EQ(log[0].ints, (std::vector<LLONG>{FILEOPEN_WRITE, 2, 1, 0x54455854, HOST_CREATOR, 1}));

    // Opened and closed without a write, so the length of 0 comes from opening alone.
    ASSERT_TRUE(file->Open(Name("scale.txt"), FILEOPEN_WRITE));
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(std::filesystem::file_size(File("scale.txt")), 0u) << "writing truncates";
}

TEST_F(BaseFileTest, ReadsBackAndRefusesTheWrongDirection) {
    dir.Write("in.txt", "abcdef");
    ASSERT_TRUE(file->Open(Name("in.txt")));
    char buf[4] = {};
    // The refused write does not move the read position: the next read still starts at "a".
    EXPECT_FALSE(file->WriteBytes("x", 1));
    EXPECT_EQ(file->ReadBytes(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    // Six bytes read through a buffer of four give 4, then 2, then 0 at the end. A closed file
    // also answers 0, so the count alone does not tell the two apart.
    EXPECT_EQ(file->ReadBytes(buf, 4), 2);
    EXPECT_EQ(file->ReadBytes(buf, 4), 0);
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->Close()) << "nothing open";
    EXPECT_FALSE(file->WriteBytes("x", 1));
    EXPECT_EQ(file->ReadBytes(buf, 1), 0);
}

TEST_F(BaseFileTest, OpenFailures) {
    EXPECT_FALSE(file->Open(Name("missing.txt"), FILEOPEN_READ));
    // Opening for writing does not create missing folders.
    EXPECT_FALSE(file->Open(Name("no/folder/x.txt"), FILEOPEN_WRITE));
    EXPECT_FALSE(file->Open(Name("x.txt"), 3)) << "an unknown mode";
    // From here on names ending in .txt fail to open and leave no file behind, while x.dat still
    // opens.
    host::test::FailFileOpen(".txt");
    EXPECT_FALSE(file->Open(Name("x.txt"), FILEOPEN_WRITE));
    EXPECT_FALSE(std::filesystem::exists(File("x.txt")));
    EXPECT_TRUE(file->Open(Name("x.dat"), FILEOPEN_WRITE));
}

TEST_F(BaseFileTest, AllocationFailureAndNullFree) {
    // Affects the next allocation, not the file the fixture already holds.
    host::test::FailNthAllocation(1);
    EXPECT_EQ(BaseFile::Alloc(), nullptr);
    BaseFile* none = nullptr;
    BaseFile::Free(none);
    ASSERT_TRUE(file->Open(Name("open.txt"), FILEOPEN_WRITE));
    BaseFile::Free(file); // closes
    EXPECT_EQ(file, nullptr);
}

class FileSelectTest : public DialogTest {};

// Each call takes the next queued answer: a choice, a cancel, then nothing, which counts as a
// cancel. The preset is the name held at the time of the call, so the second call shows the path
// chosen in the first.
TEST_F(FileSelectTest, AnswersFromTheScriptAndRecordsEachCall) {
    host::ui::QueueFileChoice(Filename("/maps/bump.tif"));
    host::ui::QueueFileCancel();
    Filename f("/home/doc/diffmap.tif");
    const String title("Normal map");
    EXPECT_TRUE(f.FileSelect(FILESELECTTYPE_IMAGES, FILESELECT_LOAD, &title));
    EXPECT_EQ(f.GetString(), "/maps/bump.tif");
    EXPECT_FALSE(f.FileSelect(FILESELECTTYPE_IMAGES, FILESELECT_SAVE));
    EXPECT_EQ(f.GetString(), "/maps/bump.tif") << "a cancel leaves the name";
    EXPECT_FALSE(f.FileSelect(FILESELECTTYPE_IMAGES, FILESELECT_SAVE)) << "choice: an empty script cancels";

    std::vector<host::ui::FileSelectCall> calls = host::ui::FileSelectCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].type, FILESELECTTYPE_IMAGES);
    EXPECT_EQ(calls[0].flags, FILESELECT_LOAD);
    EXPECT_EQ(calls[0].preset.GetString(), "/home/doc/diffmap.tif");
    EXPECT_TRUE(calls[0].hadTitle);
    EXPECT_EQ(calls[0].title, "Normal map");
    EXPECT_TRUE(calls[0].answered);
    EXPECT_EQ(calls[1].flags, FILESELECT_SAVE);
    EXPECT_EQ(calls[1].preset.GetString(), "/maps/bump.tif");
    EXPECT_FALSE(calls[1].hadTitle);
    EXPECT_FALSE(calls[1].answered);

    // A reset also forgets the recorded calls.
    host::test::Reset();
    EXPECT_TRUE(host::ui::FileSelectCalls().empty());
}
} // namespace
