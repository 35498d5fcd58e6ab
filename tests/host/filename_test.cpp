/*
 * Checks how Filename splits, joins and changes paths, purely on strings and without touching a
 * disk. Most tests run a table of rows through one operation and print the inputs of a failing
 * row.
 */
#include "ge_filename.h"
#include <gtest/gtest.h>

namespace {
// One table row: the starting path, the argument of the operation and the full path expected
// afterwards.
struct Case {
    const char* path;
    const char* argument;
    const char* expected;
};

// The suffix starts at the last dot of the last path part. The dot in the folder "b.c" does not
// count, nor does one that begins the name, so ".hidden" gains a suffix instead of losing its
// name. An empty argument removes the suffix along with its dot.
TEST(Filename, SetSuffix) {
    const Case cases[] = {
        {"/a/b.c/map", "tif", "/a/b.c/map.tif"},
        {"map.txt", "tif", "map.tif"},
        {"map.tar.gz", "tif", "map.tar.tif"},
        {"/a/.hidden", "txt", "/a/.hidden.txt"},
        {".hidden.tif", "txt", ".hidden.txt"},
        {"map.tif", "", "map"},
        {"map", "", "map"},
        {"/a/b.c/map", "", "/a/b.c/map"},
        {"map.", "tif", "map.tif"},
    };
    for (const Case& c : cases) {
        Filename f(c.path);
        f.SetSuffix(c.argument);
        EXPECT_EQ(f.GetString().Std(), c.expected) << c.path << " + " << c.argument;
    }
}

// Replaces what follows the last slash and keeps the slash itself, so "/x" becomes "/c" and stays
// absolute.
TEST(Filename, SetFile) {
    const Case cases[] = {
        {"/a/b.tif", "c.tif", "/a/c.tif"},
        {"", "c.tif", "c.tif"},
        {"name", "c", "c"},
        {"a/", "c", "a/c"},
        {"/x", "c", "/c"},
    };
    for (const Case& c : cases) {
        Filename f(c.path);
        f.SetFile(c.argument);
        EXPECT_EQ(f.GetString().Std(), c.expected) << c.path << " <- " << c.argument;
    }
}

// Surplus slashes on either side of the joint collapse into one. An empty left side adds none,
// which keeps the result relative.
TEST(Filename, JoinWithExactlyOneSeparator) {
    const Case cases[] = {
        {"", "x", "x"},
        {"a", "x", "a/x"},
        {"a/", "x", "a/x"},
        {"a//", "x", "a/x"},
        {"a", "/x", "a/x"},
        {"/", "x", "/x"},
        {"/a/res", "Regler", "/a/res/Regler"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((Filename(c.path) + c.argument).GetString().Std(), c.expected)
            << c.path << " + " << c.argument;
    EXPECT_EQ((Filename("/p") + "res" + "Regler" + "Regler1_1.tif").GetString().Std(),
              "/p/res/Regler/Regler1_1.tif");
}

// The directory loses its trailing slash except for the root, where "/" is all there is. A path
// ending in a slash has an empty file part.
TEST(Filename, DirectoryAndFile) {
    const struct {
        const char* path;
        const char* directory;
        const char* file;
    } cases[] = {
        {"/a/b/c.tif", "/a/b", "c.tif"},
        {"c.tif", "", "c.tif"},
        {"/c", "/", "c"},
        {"a/", "a", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        Filename f(c.path);
        EXPECT_EQ(f.GetDirectory().GetString().Std(), c.directory) << c.path;
        EXPECT_EQ(f.GetFileString().Std(), c.file) << c.path;
    }
    EXPECT_FALSE(Filename().Content());
    EXPECT_TRUE(Filename("x").Content());
}
} // namespace
