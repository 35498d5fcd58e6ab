// The program `vesmora`, run as a user runs it.
#include "ge_filename.h"
#include "loader.h"
#include "registry.h"
#include "runtime.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// What `vesmora info` must print: one line per feature the module registers when this process loads it.
std::string ExpectedInfo() {
    // The expected text comes from a load in this process, so a new feature or a changed name
    // needs no edit here. The lines are built before UnloadModule, which empties the registry. A
    // line starts with the plug-in ID, such as 1015827.
    host::app::Init();
    std::string lines;
    host::app::ModuleHandle* module = host::app::LoadModule(Filename(VESMORA_PLUGIN_DIR "/Vesmora.so"));
    for (const host::app::Registration& r : host::app::Registered())
        lines += std::to_string(r.id) + " " + host::app::PluginKindName(r.kind) + " " + r.name.Std() + "\n";
    host::app::UnloadModule(module);
    host::app::Shutdown();
    return lines;
}

TEST(Program, InfoListsTheRegisteredFeatures) {
    // Without --plugins the program must find the same module by itself, so both calls have to
    // print the same list.
    for (const char* arguments : {"info", "--plugins " VESMORA_PLUGIN_DIR " info"}) {
        ProgramRun run = Vesmora(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.err;
        EXPECT_EQ(run.out, ExpectedInfo()) << arguments;
    }
}

TEST(Program, MissingModuleFails) {
    TempDir dir;
    for (const std::string& folder : {dir.Path(), dir.Path() + "/missing"}) {
        ProgramRun run = Vesmora("--plugins " + folder + " info");
        EXPECT_EQ(run.exitCode, 1) << folder;
        EXPECT_EQ(run.out, "") << folder;
        EXPECT_EQ(run.err, "vesmora: no module file " + folder + "/Vesmora.so\n");
    }
}

TEST(Program, ModuleWithoutItsResourceFails) {
    TempDir copy;
    // Copying the module alone gets the run past the missing-file check, so it fails at the
    // resource, which is looked up in res beside the module.
    std::filesystem::copy_file(VESMORA_PLUGIN_DIR "/Vesmora.so", copy.Path() + "/Vesmora.so");
    ProgramRun run = Vesmora("--plugins " + copy.Path() + " info");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("its resource did not load from " + copy.Path() + "/res"), std::string::npos)
        << run.err;
}

TEST(Program, HelpListsTheCommands) {
    ProgramRun run = Vesmora("--help");
    EXPECT_EQ(run.exitCode, 0);
    // rfind from position 0 can match only at the start, so 0 means that the text begins with the
    // usage line.
    EXPECT_EQ(run.out.rfind("usage: vesmora", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n  info "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  demo "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--plugins DIR"), std::string::npos) << run.out;
}

TEST(Program, UsageErrors) {
    const struct {
        const char* arguments;
        const char* err;
    } cases[] = {
        {"bogus", "vesmora: unknown command bogus (see vesmora --help)\n"},
        {"--bogus info", "vesmora: unknown option --bogus (see vesmora --help)\n"},
        {"info --plugins", "vesmora: --plugins needs a folder (see vesmora --help)\n"},
    };
    // A wrong command line exits with 2, unlike the 1 of a module that cannot be loaded.
    for (const auto& c : cases) {
        ProgramRun run = Vesmora(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }
    // No arguments at all print the usage to the error stream with exit code 2; --help prints it
    // to standard output with 0.
    ProgramRun bare = Vesmora("");
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.err.rfind("usage: vesmora", 0), 0u);
}
} // namespace
