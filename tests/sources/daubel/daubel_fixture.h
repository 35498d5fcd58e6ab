// Fixture for the brush engine's tests: a fresh host per test, the mesh under test owned by the fixture
// and freed at the end, and small builders for the grids the tests contract on.
#pragma once
#include "fixtures/scene_fixtures.h"
#include "sources/daubel/daubel.h"
#include <vector>

namespace daubel_test {

class DaubelTest : public fixtures::SceneTest {
protected:
    void TearDown() override {
        BaseObject* op = mesh;
        BaseObject::Free(op);
        mesh = nullptr;
        fixtures::SceneTest::TearDown();
    }

    // Takes ownership of op (not null) as the mesh under test.
    PolygonObject* Own(PolygonObject* op) {
        EXPECT_NE(op, nullptr);
        mesh = op;
        return op;
    }
    PolygonObject* OwnMesh(const std::vector<Vector>& points, const std::vector<CPolygon>& polys) {
        return Own(fixtures::MakeMesh(points, polys));
    }
    PolygonObject* OwnGrid(LONG nx, LONG ny) { return Own(fixtures::MakeGrid(nx, ny)); }
    // The MakeGrid points, each quad (i, j) split along (i, j)-(i+1, j+1) into the triangles 2q
    // ((i, j), (i+1, j), (i+1, j+1)) and 2q+1 ((i, j), (i+1, j+1), (i, j+1)), q = j*nx + i: six triangles
    // around every inner point.
    PolygonObject* OwnTriangleGrid(LONG nx, LONG ny) {
        PolygonObject* grid = fixtures::MakeGrid(nx, ny);
        std::vector<CPolygon> triangles;
        for (const CPolygon& q : fixtures::Polygons(grid)) {
            triangles.emplace_back(q.a, q.b, q.c);
            triangles.emplace_back(q.a, q.c, q.d);
        }
        PolygonObject* op = fixtures::MakeMesh(fixtures::Points(grid), triangles);
        BaseObject* free = grid;
        BaseObject::Free(free);
        return Own(op);
    }

    // A free-standing vertex map, normal tag or other variable tag of the mesh.
    template <class T> T* TagData(LONG type) {
        VariableTag* tag = static_cast<VariableTag*>(mesh->MakeTag(type));
        EXPECT_NE(tag, nullptr);
        return tag ? static_cast<T*>(tag->GetDataAddressW()) : nullptr;
    }

    PolygonObject* mesh = nullptr;
};

inline std::vector<LONG> Items(const Stack<LONG>& list) {
    return std::vector<LONG>(list.data, list.data + list.count);
}

// The ray straight down onto the point (x, y) of the plane z = 0, starting at height 10.
inline Vector Above(Real x, Real y) {
    return Vector(x, y, 10);
}
const Vector kDown(0, 0, -1);

} // namespace daubel_test
