// Fixture for unit tests of module code: each test starts on a fresh host (console, logs, allocation
// faults cleared) and must end with no allocator block of its own still alive.
#pragma once
#include "console.h"
#include "memory.h"
#include "runtime.h"
#include <gtest/gtest.h>
#include <string>

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::test::Reset();
        host::test::MarkAllocations();
    }
    void TearDown() override {
        host::test::ResetAllocationFaults();
        for (const host::test::LeakedBlock& b : host::test::LeaksSinceMark())
            ADD_FAILURE() << "leaked " << b.size << " bytes from " << b.file << ":" << b.line;
    }

    // The console's last line, or "" when nothing was printed.
    static std::string LastConsoleLine() {
        std::vector<std::string> lines = host::test::ConsoleLines();
        return lines.empty() ? std::string() : lines.back();
    }
    static size_t ConsoleLineCount() { return host::test::ConsoleLines().size(); }
};
