/*
 * Writes small string tables to a temporary folder, loads them through a GeResource and reads them
 * back with the free function GeLoadString. The loader and GeLoadString meet in one shared table,
 * so what Init, Free, an override or a host reset does is seen through GeLoadString alone. An id
 * without a text reads as the empty string, the same as when no table is loaded, and a failed load
 * leaves no older strings behind.
 */
#include "support/host_test.h"
#include "support/temp_dir.h"
#include "ge_filename.h"
#include "ge_resource.h"
#include "loader.h"
#include "resource.h"
#include <atomic>
#include <thread>

namespace {
class Resource : public HostTest {
protected:
    // Writes res/strings.txt into the temporary module folder and loads it.
    Bool Load(const std::string& strings) {
        // The file must exist before Init reads it. A second call in the same test overwrites the
        // first table's file.
        dir.Write("res/strings.txt", strings);
        return loader.Init(Filename(dir.Path().c_str()));
    }
    std::string StringsPath() const { return dir.Path() + "/res/strings.txt"; }

    TempDir dir;
    GeResource loader;
};

TEST_F(Resource, EscapesCommentsAndBlankLines) {
    ASSERT_TRUE(Load("# a comment\n"
                     "\n"
                     "   # an indented comment\n"
                     "1 \"plain\"\n"
                     "2 \"say \\\"hi\\\" \\\\ back\\nslash\"   \n"
                     "  3\t\"\"\n"
                     "4 \"# not a comment\"\r\n"));
    EXPECT_EQ(GeLoadString(1).Std(), "plain");
    EXPECT_EQ(GeLoadString(2).Std(), "say \"hi\" \\ back\nslash");
    EXPECT_EQ(GeLoadString(3).Std(), "");
    EXPECT_EQ(GeLoadString(4).Std(), "# not a comment");
    // Id 5 is not in the table and reads like the explicitly empty id 3, without a console
    // message.
    EXPECT_EQ(GeLoadString(5).Std(), "");
    EXPECT_EQ(ConsoleLineCount(), 0u);
}

TEST_F(Resource, ParseErrorsNameTheLineAndLoadNothing) {
    const struct {
        const char* line;
        const char* complaint;
    } cases[] = {
        {"x \"no id\"", "expected a string id"},
        {"7", "expected a quoted text after the id"},
        {"7 plain", "expected a quoted text after the id"},
        {"7\"glued\"", "expected a quoted text after the id"},
        {"7 \"open", "missing closing quote"},
        {"7 \"ends in a backslash\\", "missing closing quote"},
        {"7 \"tab \\t\"", "unknown escape \\t"},
        {"7 \"a\" b", "text after the closing quote"},
        {"1 \"again\"", "repeated string id 1"},
        {"99999999999 \"big\"", "string id out of range"},
        {"7 \"caf\xc3\xa9\"", "not an ASCII text"},
    };
    for (const auto& c : cases) {
        host::test::ClearConsole();
        EXPECT_FALSE(Load(std::string("1 \"good\"\n# comment\n") + c.line + "\n")) << c.line;
        EXPECT_EQ(LastConsoleLine(), "resource: " + StringsPath() + ":3: " + c.complaint) << c.line;
        // The valid first line was parsed before the error, yet its string must not be visible.
        EXPECT_EQ(GeLoadString(1).Std(), "") << c.line;
    }
}

TEST_F(Resource, MissingTableFails) {
    EXPECT_FALSE(loader.Init(Filename(dir.Path().c_str())));
    EXPECT_EQ(LastConsoleLine(), "resource: cannot read " + StringsPath());
}

TEST_F(Resource, InitReplacesFreeForgetsAndFailureLeavesNothing) {
    ASSERT_TRUE(Load("1 \"first\"\n2 \"two\"\n"));
    ASSERT_TRUE(Load("1 \"second\"\n"));
    EXPECT_EQ(GeLoadString(1).Std(), "second");
    EXPECT_EQ(GeLoadString(2).Std(), "");
    // The unclosed quote makes this load fail, and "second" from the load before it is gone as
    // well.
    EXPECT_FALSE(Load("1 \"broken\n"));
    EXPECT_EQ(GeLoadString(1).Std(), "");
    ASSERT_TRUE(Load("1 \"third\"\n"));
    loader.Free();
    EXPECT_EQ(GeLoadString(1).Std(), "");
}

TEST_F(Resource, InitWithoutArgumentReadsThePluginPath) {
    dir.Write("res/strings.txt", "10 \"from the plug-in path\"\n");
    host::app::SetPluginPath(Filename(dir.Path().c_str()));
    // This is the global resource object, not the fixture's loader, and GeLoadString finds its
    // strings just the same.
    ASSERT_TRUE(resource.Init());
    EXPECT_EQ(GeLoadString(10).Std(), "from the plug-in path");
}

TEST_F(Resource, InjectedFailure) {
    host::test::FailResourceLoad(TRUE);
    EXPECT_FALSE(Load("1 \"fine\"\n"));
    EXPECT_EQ(GeLoadString(1).Std(), "");
    host::test::FailResourceLoad(FALSE);
    EXPECT_TRUE(Load("1 \"fine\"\n"));
}

TEST_F(Resource, OverridesWinAndOutliveLoading) {
    host::test::OverrideString(1, "overridden");
    host::test::OverrideString(2, "");
    // A null override reads as the empty string and hides the table's "three".
    host::test::OverrideString(3, nullptr);
    EXPECT_EQ(GeLoadString(1).Std(), "overridden");
    ASSERT_TRUE(Load("1 \"one\"\n2 \"two\"\n3 \"three\"\n4 \"four\"\n"));
    EXPECT_EQ(GeLoadString(1).Std(), "overridden");
    EXPECT_EQ(GeLoadString(2).Std(), "");
    EXPECT_EQ(GeLoadString(3).Std(), "");
    EXPECT_EQ(GeLoadString(4).Std(), "four");
    host::test::ClearStringOverrides();
    // The table's own text shows again, so overrides lie over the table and do not change it.
    EXPECT_EQ(GeLoadString(1).Std(), "one");
    host::test::OverrideString(4, "again");
    host::test::Reset();
    // Reset drops both the override "again" and the loaded "four".
    EXPECT_EQ(GeLoadString(4).Std(), "");
}

TEST_F(Resource, ReadersOnOtherThreadsSeeAWholeTableOrNone) {
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                std::string s = GeLoadString(1).Std();
                // An empty result is allowed, since a reader may run before a load or after Free.
                // Anything else but the whole text counts as torn.
                if (!s.empty() && s != "a fairly long text that does not fit a small string buffer") ++torn;
            }
        });
    for (int i = 0; i < 200; ++i) {
        Load("1 \"a fairly long text that does not fit a small string buffer\"\n");
        loader.Free();
    }
    // The readers loop until they see this flag, so it must be set before the joins.
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(torn, 0);
}

TEST_F(Resource, TheModulesTableHoldsTheFeatureStrings) {
    ASSERT_TRUE(loader.Init(Filename(VESMORA_SOURCE_DIR)));
    for (LONG id : {10117, 10118, 10124, 10125, 10135, 10136, 10137})
        EXPECT_TRUE(GeLoadString(id).Content()) << id;
}
} // namespace
