// Fixture for tests of the host's runtime areas: a fresh host on the test's thread as main thread.
#pragma once
#include "runtime.h"
#include <gtest/gtest.h>

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { host::app::Init(); }
    void TearDown() override { host::test::Reset(); }
};
