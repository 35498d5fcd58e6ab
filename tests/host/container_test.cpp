/*
 * Pins down how a keyed container stores values and converts them when they are read as another
 * kind. Numbers convert among LONG, Real and Bool; other mismatched reads fall back to the
 * caller's default. The remaining tests cover replacing and removing entries, the id, copying and
 * raw pointers.
 */
#include "ge_container.h"
#include <gtest/gtest.h>
#include <limits>

namespace {
const LONG kMax = std::numeric_limits<LONG>::max();
const LONG kMin = std::numeric_limits<LONG>::min();

// A value of each kind, read back as every kind with recognisable defaults.
struct Row {
    const char* what;
    GeData value;
    LONG asLong;
    Real asReal;
    Bool asBool;
};

TEST(BaseContainer, ConversionsAmongLongRealAndBool) {
    const Row rows[] = {
        {"long", GeData(LONG(7)), 7, 7.0f, TRUE},
        {"long zero", GeData(LONG(0)), 0, 0.0f, FALSE},
        {"real truncates", GeData(Real(-2.9f)), -2, -2.9f, TRUE},
        {"real fraction", GeData(Real(0.25f)), 0, 0.25f, TRUE},
        {"real above range", GeData(Real(3e10f)), kMax, 3e10f, TRUE},
        {"real below range", GeData(Real(-3e10f)), kMin, -3e10f, TRUE},
        {"vector", GeData(Vector(1, 2, 3)), -11, -1.5f, 5},
        {"string", GeData(String("12")), -11, -1.5f, 5},
    };
    // The defaults -11, -1.5 and 5 differ from each converted number, so a row shows whether a
    // conversion took place. Real to LONG cuts toward zero and stops at the LONG limits. 0.25
    // reads as 0 but is still TRUE, so the Bool does not come from the truncated number. A default
    // of 5 comes back unchanged.
    for (const Row& row : rows) {
        BaseContainer bc;
        bc.SetData(1, row.value);
        EXPECT_EQ(bc.GetLong(1, -11), row.asLong) << row.what;
        EXPECT_EQ(bc.GetReal(1, -1.5f), row.asReal) << row.what;
        EXPECT_EQ(bc.GetBool(1, 5), row.asBool) << row.what;
    }
    BaseContainer nan;
    nan.SetReal(1, std::numeric_limits<Real>::quiet_NaN());
    // NaN counts as a number that converts to 0, so the default 9 is not used.
    EXPECT_EQ(nan.GetLong(1, 9), 0);
}

TEST(BaseContainer, BoolIsStoredAsLong) {
    BaseContainer bc;
    // Any nonzero Bool is stored as 1.
    bc.SetBool(1, 5);
    ASSERT_NE(bc.GetDataPointer(1), nullptr);
    EXPECT_EQ(bc.GetDataPointer(1)->GetKind(), GeData::LONG_);
    EXPECT_EQ(bc.GetLong(1), 1);
    EXPECT_EQ(bc.GetReal(1), 1.0f);
}

TEST(BaseContainer, OtherCrossKindReadsAndMissingKeysGiveTheDefault) {
    BaseContainer bc;
    bc.SetVector(1, Vector(1, 2, 3));
    bc.SetString(2, "text");
    bc.SetLong(3, 4);
    EXPECT_EQ(bc.GetVector(1), Vector(1, 2, 3));
    EXPECT_EQ(bc.GetString(1, "def").Std(), "def");
    EXPECT_EQ(bc.GetString(2).Std(), "text");
    EXPECT_EQ(bc.GetVector(2, Vector(9)), Vector(9));
    EXPECT_EQ(bc.GetVector(3, Vector(9)), Vector(9));
    EXPECT_EQ(bc.GetString(3, "def").Std(), "def");
    EXPECT_EQ(bc.GetLong(1000, 17), 17);
    EXPECT_EQ(bc.GetBool(1000, TRUE), TRUE);
    EXPECT_EQ(bc.GetDataPointer(1000), nullptr);
}

TEST(BaseContainer, SetReplacesInPlaceRemoveAndFlush) {
    BaseContainer bc(42);
    bc.SetLong(5, 1);
    bc.SetLong(6, 2);
    // Key 5 changes its kind but keeps its place at the front.
    bc.SetReal(5, 3.5f);
    ASSERT_EQ(bc.Entries().size(), 2u);
    EXPECT_EQ(bc.Entries()[0].first, 5);
    EXPECT_EQ(bc.GetReal(5), 3.5f);
    EXPECT_TRUE(bc.RemoveData(5));
    EXPECT_FALSE(bc.RemoveData(5));
    EXPECT_EQ(bc.GetDataPointer(5), nullptr);
    // Flushing removes the entries and leaves the id.
    bc.FlushAll();
    EXPECT_TRUE(bc.Entries().empty());
    EXPECT_EQ(bc.GetId(), 42);
    bc.SetId(7);
    EXPECT_EQ(bc.GetId(), 7);
}

TEST(BaseContainer, CopiesAreDeep) {
    BaseContainer a(3);
    a.SetString(1, "one");
    BaseContainer b = a;
    b.SetString(1, "changed");
    b.SetLong(2, 2);
    EXPECT_EQ(a.GetString(1).Std(), "one");
    EXPECT_EQ(a.GetDataPointer(2), nullptr);
    a = b;
    EXPECT_EQ(a.GetString(1).Std(), "changed");
    EXPECT_EQ(a.GetId(), 3);
}

TEST(BaseContainer, VoidPointers) {
    int target = 0;
    BaseContainer bc;
    bc.SetVoid(1, &target);
    bc.SetLong(2, 1);
    // The pointer comes back as it was stored. It does not convert to or from a number: the
    // mismatched reads give null and the default.
    EXPECT_EQ(bc.GetVoid(1), &target);
    EXPECT_EQ(bc.GetVoid(2), nullptr);
    EXPECT_EQ(bc.GetLong(1, -1), -1);
}
} // namespace
