// MCMD_OPTIMIZE: removes collapsed polygons, then unused points, and compacts every tag to match.
#include "ge_object.h"
#include "modeling_commands.h"
#include "scene_access.h"
#include "tag_data.h"
#include <cstring>
#include <vector>

namespace {
// Old index -> new index, or -1 for a removed element.
typedef std::vector<LONG> IndexMap;

// A polygon needs three different corners to stay: (1,2,3,3) is kept, (1,2,1,2) is not. Equal a
// and b collapse it at once, even where c and d would make three, as in (5,5,6,7).
Bool Collapsed(const CPolygon& p) {
    if (p.a == p.b) return TRUE;
    LONG corners[4] = {p.a, p.b, p.c, p.d};
    LONG distinct = 0;
    for (LONG i = 0; i < 4; ++i) {
        Bool seen = FALSE;
        for (LONG j = 0; j < i; ++j)
            seen = seen || corners[j] == corners[i];
        if (!seen) ++distinct;
    }
    return distinct < 3;
}

LONG Survivors(const IndexMap& map) {
    LONG n = 0;
    for (LONG m : map)
        n += m >= 0;
    return n;
}

// Copies the surviving elements of tag into a new block of the rebuild; answers the block.
void* PrepareCompacted(host::TagDataRebuild& rebuild, VariableTag* tag, const IndexMap& map) {
    // Elements are moved as raw bytes of this size, and the old block must hold as many of them as
    // the map has entries.
    size_t size = host::ShapeOf(tag->GetType()).elementSize;
    char* block = static_cast<char*>(rebuild.Prepare(tag, Survivors(map)));
    if (!rebuild.Ok()) return nullptr;
    const char* old = static_cast<const char*>(tag->GetDataAddressR());
    // With the map {0,-1,1}, element 2 lands in slot 1 and element 1 is dropped.
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i] >= 0) std::memcpy(block + size * size_t(map[i]), old + size * i, size);
    return block;
}

// Builds the new selection apart, since writing new indices into sel would disturb the ranges
// still being read. Indices past the end of the map are dropped. With the map {0,-1,1}, a
// selection of 1 to 2 becomes just 1.
void Remap(BaseSelect* sel, const IndexMap& map) {
    BaseSelect out;
    LONG first, last;
    for (LONG seg = 0; sel->GetRange(seg, &first, &last); ++seg)
        for (LONG i = first; i <= last && size_t(i) < map.size(); ++i)
            if (map[size_t(i)] >= 0) out.Select(map[size_t(i)]);
    *sel = out;
}

IndexMap Identity(LONG n) {
    IndexMap map(static_cast<size_t>(n));
    for (LONG i = 0; i < n; ++i)
        map[size_t(i)] = i;
    return map;
}

// Numbers the survivors of keep in order.
IndexMap Numbered(const std::vector<bool>& keep) {
    // Everything starts as removed; keep {true,false,true} gives {0,-1,1}.
    IndexMap map(keep.size(), -1);
    LONG next = 0;
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i]) map[i] = next++;
    return map;
}
} // namespace

namespace host {
// Needs a non-null op, which SendModelingCommand checks. New blocks for all affected tags are
// prepared first and committed together, and the selections follow, so each return of FALSE comes
// before the commit.
Bool Optimize(ModelingCommandData& mcd) {
    if (!mcd.op->IsInstanceOf(Opolygon)) return FALSE;
    const BaseContainer* bc = mcd.bc;
    // A request to merge points fails the whole command, whatever the other options say.
    if (bc && bc->GetBool(OPTIMIZE_MERGE_POINTS, FALSE)) return FALSE;
    Bool removePolygons = bc ? bc->GetBool(OPTIMIZE_REMOVE_COLLAPSED_POLYGONS, TRUE) : TRUE;
    Bool removePoints = bc ? bc->GetBool(OPTIMIZE_REMOVE_UNUSED_POINTS, TRUE) : TRUE;

    PolygonObject* op = static_cast<PolygonObject*>(mcd.op);
    const CPolygon* polys = op->GetPolygonR();
    LONG pointCount = op->GetPointCount(), polyCount = op->GetPolygonCount();

    std::vector<bool> keepPolygon(size_t(polyCount), true);
    if (removePolygons)
        for (LONG i = 0; i < polyCount; ++i)
            keepPolygon[size_t(i)] = !Collapsed(polys[i]);
    // Also needed when no polygons are removed: all are then kept and the map is the identity.
    IndexMap polyMap = Numbered(keepPolygon);

    IndexMap pointMap = Identity(pointCount);
    if (removePoints) {
        std::vector<bool> used(size_t(pointCount), false);
        for (LONG i = 0; i < polyCount; ++i) {
            // Corners of removed polygons do not count as use, so polygons must be decided before
            // points.
            if (!keepPolygon[size_t(i)]) continue;
            for (LONG corner : {polys[i].a, polys[i].b, polys[i].c, polys[i].d}) {
                // Such a corner would index outside used here and outside pointMap later.
                if (corner < 0 || corner >= pointCount) return FALSE;
                used[size_t(corner)] = true;
            }
        }
        pointMap = Numbered(used);
    }

    TagDataRebuild rebuild;
    CPolygon* newPolys = nullptr;
    for (BaseTag* t = op->GetFirstTag(); t && rebuild.Ok(); t = t->GetNext()) {
        SizedBy by = ShapeOf(t->GetType()).sizedBy;
        // Tags without data per point or polygon have nothing to compact, and this test must
        // precede the cast to VariableTag.
        if (by == SizedBy::NOTHING) continue;
        void* block = PrepareCompacted(rebuild, static_cast<VariableTag*>(t),
                                       by == SizedBy::POINTS ? pointMap : polyMap);
        if (t->GetType() == Tpolygon) newPolys = static_cast<CPolygon*>(block);
    }
    if (!rebuild.Ok()) return FALSE;
    if (removePoints) {
        // The block is already compacted, so i is a new polygon index while the corners still hold
        // old point numbers. Each of these corners was marked as used above, so pointMap has no -1
        // for them.
        for (LONG i = 0, n = Survivors(polyMap); i < n; ++i) {
            CPolygon& p = newPolys[i];
            p = CPolygon(pointMap[size_t(p.a)], pointMap[size_t(p.b)], pointMap[size_t(p.c)],
                         pointMap[size_t(p.d)]);
        }
    }
    // Nothing after this point can answer FALSE.
    rebuild.Commit();

    // Selections hold indices rather than a value per element, so they are renumbered here instead
    // of being rebuilt with the tag blocks.
    if (removePolygons) {
        for (BaseTag* t = op->GetFirstTag(); t; t = t->GetNext())
            if (t->GetType() == Tpolygonselection)
                Remap(static_cast<SelectionTag*>(t)->GetBaseSelect(), polyMap);
        Remap(op->GetPolygonS(), polyMap);
        Remap(op->GetPolygonH(), polyMap);
    }
    if (removePoints) {
        for (BaseTag* t = op->GetFirstTag(); t; t = t->GetNext())
            if (t->GetType() == Tpointselection)
                Remap(static_cast<SelectionTag*>(t)->GetBaseSelect(), pointMap);
        Remap(op->GetPointS(), pointMap);
        Remap(op->GetPointH(), pointMap);
    }
    return TRUE;
}
} // namespace host
