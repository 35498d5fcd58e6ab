// Fixture of the clean-up pass tests: a fresh host per test, small literal meshes owned by the test, and
// a check that the passes leave no allocator block of their own behind.
#pragma once
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include <functional>
#include <vector>

class CleanupTest : public fixtures::LeakCheckedSceneTest {
protected:
    // Appends a UVW tag holding uvs, one entry per polygon.
    static UVWTag* AddUVs(PolygonObject* op, const std::vector<UVWStruct>& uvs) {
        UVWTag* tag = static_cast<UVWTag*>(op->MakeTag(Tuvw));
        EXPECT_TRUE(tag);
        for (size_t i = 0; tag && i < uvs.size(); ++i)
            tag->Set(LONG(i), uvs[i]);
        return tag;
    }

    // The UVWs of a polygon whose corners carry the UVW of their point: uv(point index).
    template <class PointUV> static UVWStruct CornerUVs(const CPolygon& p, PointUV uv) {
        return UVWStruct(uv(p.a), uv(p.b), uv(p.c), uv(p.d));
    }

    // Runs `pass` on a fresh object from `make` once to count the pass's allocations, then once with each
    // of them refused in turn: a run that answers FALSE must leave the polygons `before`; one that still
    // answers TRUE gives `before` or `after`.
    void ExpectRefusedAllocationsSafe(const std::function<PolygonObject*()>& make,
                                      const std::function<Bool(PolygonObject*)>& pass,
                                      const std::vector<CPolygon>& before, const std::vector<CPolygon>& after) {
        LONG allocations = 0;
        for (LONG k = 0; k == 0 || k <= allocations; ++k) {
            SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << allocations << " refused");
            PolygonObject* op = make();
            LONG start = host::test::AllocationCount();
            if (k > 0) host::test::FailNthAllocation(k);
            Bool ok = pass(op);
            host::test::ResetAllocationFaults();
            std::vector<CPolygon> result = fixtures::Polygons(op);
            if (k == 0) {
                allocations = host::test::AllocationCount() - start;
                ASSERT_GT(allocations, 0);
                ASSERT_TRUE(ok);
                EXPECT_EQ(result, after);
            } else if (!ok) {
                EXPECT_EQ(result, before);
            } else {
                EXPECT_TRUE(result == before || result == after);
            }
        }
    }
};
