// OBJ in: the text check, tinyobjloader's callbacks for the statements, then one polygon object per `o`
// (mapping in obj_io.h).
#include "ge_console.h"
#include "obj_io.h"
#include "obj_text_check.h"
#include <tiny_obj_loader.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- Statements, collected through the callbacks.

struct Corner {
    LONG vertex;   // 0-based, validated after reading
    LONG texcoord; // 0-based, -1 for none
};

struct Face {
    std::vector<Corner> corners;
    std::vector<LONG> groups; // indices into the object's group names
};

// One `o` section of the file. The group numbers in its faces index this object's own groups list,
// so they mean nothing in another object.
struct ObjectData {
    std::string name;
    std::vector<Face> faces;
    std::vector<std::string> groups;
    // True once a face with texture coordinates was added; Build then makes a UVW tag.
    bool uvs = false;
};

// The state that the callbacks share through the user pointer. New faces and groups go to
// objects.back(), so objects must hold an entry before parsing starts.
struct Collected {
    std::vector<Vector> vertices, texcoords;
    std::vector<ObjectData> objects; // objects[0] takes the faces before the first `o`
    // Copied into each new face; indices into the groups of objects.back().
    std::vector<LONG> currentGroups;
    // The first fault found by a callback; later faces are then dropped.
    std::string error;
    LONG faceNo = 0;
};

Collected& Of(void* user) {
    return *static_cast<Collected*>(user);
}

void OnVertex(void* user, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
    Of(user).vertices.emplace_back(x, y, z);
}

void OnTexcoord(void* user, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t w) {
    Of(user).texcoords.emplace_back(u, v, w);
}

// A raw OBJ index (1-based, or negative = relative to the elements so far) as 0-based; -1 when absent.
LONG Resolve(int raw, size_t sofar) {
    // With 8 elements so far, raw 3 gives 2 and raw -1 gives 7, the latest element. Raw -9 gives
    // -1, which looks like an absent index, so OnFace has to look at the raw value as well.
    return raw > 0 ? raw - 1 : raw < 0 ? LONG(sofar) + raw : -1;
}

void OnFace(void* user, tinyobj::index_t* indices, int n) {
    Collected& c = Of(user);
    ++c.faceNo;
    if (!c.error.empty()) return;
    std::string which = "face " + std::to_string(c.faceNo);
    Face face;
    face.groups = c.currentGroups;
    LONG withUV = 0;
    for (int i = 0; i < n; ++i) {
        Corner k{Resolve(indices[i].vertex_index, c.vertices.size()),
                 Resolve(indices[i].texcoord_index, c.texcoords.size())};
        // A positive index may still be too large here, because its vertex can follow later in the
        // file; CheckIndices tests that at the end. The second condition catches a relative
        // texture coordinate before the first one, which would otherwise pass as "none".
        if (k.vertex < 0 || (indices[i].texcoord_index < 0 && k.texcoord < 0)) {
            c.error = which + " refers to no vertex, or to an element before the first";
            return;
        }
        withUV += k.texcoord >= 0;
        face.corners.push_back(k);
    }
    // Either no corner or every corner has a texture coordinate, so one face never mixes real UVWs
    // with zero ones.
    if (withUV != 0 && withUV != n) {
        c.error = which + " has texture coordinates on some corners only";
        return;
    }
    ObjectData& obj = c.objects.back();
    obj.uvs = obj.uvs || withUV > 0;
    obj.faces.push_back(std::move(face));
}

void OnGroup(void* user, const char** names, int n) {
    Collected& c = Of(user);
    ObjectData& obj = c.objects.back();
    // A new `g` replaces the current groups. With no names, or only "default", the list stays
    // empty and the following faces belong to no group.
    c.currentGroups.clear();
    for (int i = 0; i < n; ++i) {
        std::string name = names[i];
        if (name == "default") continue;
        LONG index = 0;
        // Finds the name among the object's groups or stops at the end, where it is appended. A
        // group that is named again later keeps its first index and so gets a single tag.
        while (size_t(index) < obj.groups.size() && obj.groups[size_t(index)] != name)
            ++index;
        if (size_t(index) == obj.groups.size()) obj.groups.push_back(name);
        c.currentGroups.push_back(index);
    }
}

void OnObject(void* user, const char* name) {
    Collected& c = Of(user);
    std::string s = name;
    // For a blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
    // is erased.
    s.erase(s.find_last_not_of(" \t") + 1);
    s.erase(0, s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t"));
    c.objects.emplace_back();
    c.objects.back().name = s;
    // The indices refer to the previous object's groups list and would point at wrong or absent
    // names in the new object.
    c.currentGroups.clear();
}

// Every index within the file's elements; "" or the fault.
std::string CheckIndices(const Collected& c) {
    // Counts the stored faces in file order. This matches the numbers OnFace gives only while no
    // face was dropped, so the check is run only when the callbacks reported no fault.
    LONG faceNo = 0;
    for (const ObjectData& obj : c.objects) {
        for (const Face& f : obj.faces) {
            ++faceNo;
            for (const Corner& k : f.corners) {
                if (size_t(k.vertex) >= c.vertices.size())
                    return "face " + std::to_string(faceNo) + " uses vertex " + std::to_string(k.vertex + 1) +
                           " of " + std::to_string(c.vertices.size());
                if (k.texcoord >= 0 && size_t(k.texcoord) >= c.texcoords.size())
                    return "face " + std::to_string(faceNo) + " uses texture coordinate " +
                           std::to_string(k.texcoord + 1) + " of " + std::to_string(c.texcoords.size());
            }
        }
    }
    return "";
}

// ---- Building the document.

LONG PolygonsOf(const Face& f) {
    // Must agree with the number of pieces Split returns, since Build sizes the polygon array with
    // it: 6 corners give 4 triangles.
    return f.corners.size() <= 4 ? 1 : LONG(f.corners.size()) - 2;
}

// The corner triples or quads a face becomes: itself, or a fan from corner 0.
std::vector<std::vector<Corner>> Split(const Face& f) {
    if (f.corners.size() <= 4) return {f.corners};
    std::vector<std::vector<Corner>> out;
    // Five corners give (0,1,2), (0,2,3) and (0,3,4).
    for (size_t i = 1; i + 1 < f.corners.size(); ++i)
        out.push_back({f.corners[0], f.corners[i], f.corners[i + 1]});
    return out;
}

Vector UVOf(const Collected& c, const Corner& k) {
    return k.texcoord >= 0 ? c.texcoords[size_t(k.texcoord)] : Vector();
}

// One polygon object for obj, or null on allocation failure. Counts the vertices it leaves out.
PolygonObject* Build(const Collected& c, const ObjectData& obj, std::vector<bool>& usedAnywhere) {
    // Maps a vertex of the file to a point of this object, -1 for unused. The first pass marks
    // used vertices with 0, the second numbers them in file order: if only vertices 2, 5 and 7 are
    // used, they become points 0, 1 and 2.
    std::vector<LONG> local(c.vertices.size(), -1);
    for (const Face& f : obj.faces)
        for (const Corner& k : f.corners)
            local[size_t(k.vertex)] = 0;
    LONG pointCount = 0;
    for (size_t v = 0; v < local.size(); ++v) {
        if (local[v] < 0) continue;
        local[v] = pointCount++;
        // Shared by all objects, so that Report counts only the vertices that no object uses.
        usedAnywhere[v] = true;
    }
    LONG polyCount = 0;
    for (const Face& f : obj.faces)
        polyCount += PolygonsOf(f);

    // The counts must be final here, because MakeTag sizes the UVW and selection tags from the
    // object as it is at that moment.
    PolygonObject* op = PolygonObject::Alloc(pointCount, polyCount);
    if (!op) return nullptr;
    op->SetName(obj.name);
    UVWTag* uvw = obj.uvs ? static_cast<UVWTag*>(op->MakeTag(Tuvw)) : nullptr;
    std::vector<SelectionTag*> groups;
    for (const std::string& name : obj.groups) {
        groups.push_back(static_cast<SelectionTag*>(op->MakeTag(Tpolygonselection)));
        if (groups.back()) groups.back()->SetName(name);
    }
    BaseTag* phong = op->MakeTag(Tphong);
    // A missing tag fails the whole object, so the loops below can use every entry of groups
    // without a null check.
    bool complete = phong && (uvw || !obj.uvs);
    for (SelectionTag* g : groups)
        complete = complete && g;
    if (!complete) {
        // Free takes a reference to a BaseObject pointer, which a PolygonObject pointer cannot
        // bind to.
        BaseObject* doomed = op;
        BaseObject::Free(doomed);
        return nullptr;
    }

    Vector* points = op->GetPointW();
    for (size_t v = 0; v < local.size(); ++v)
        if (local[v] >= 0) points[local[v]] = c.vertices[v];
    CPolygon* polys = op->GetPolygonW();
    LONG p = 0;
    for (const Face& f : obj.faces) {
        for (const std::vector<Corner>& k : Split(f)) {
            // A triangle repeats its third corner as d, in the polygon and in the UVW alike.
            const Corner& d = k.size() == 4 ? k[3] : k[2];
            polys[p] = CPolygon(local[size_t(k[0].vertex)], local[size_t(k[1].vertex)],
                                local[size_t(k[2].vertex)], local[size_t(d.vertex)]);
            if (uvw) uvw->Set(p, UVWStruct(UVOf(c, k[0]), UVOf(c, k[1]), UVOf(c, k[2]), UVOf(c, d)));
            // Every triangle of a split face is selected, so the group still covers the whole
            // face.
            for (LONG g : f.groups)
                groups[size_t(g)]->GetBaseSelect()->Select(p);
            ++p;
        }
    }
    return op;
}

std::string StemOf(const Filename& path) {
    std::string file = path.GetFileString().Std();
    // "a.b.obj" gives "a.b"; a name whose only dot comes first, such as ".obj", is kept whole.
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// Console notes about what the mapping changed.
void Report(const Filename& path, const Collected& c, const std::vector<bool>& used) {
    LONG split = 0, unused = 0;
    for (const ObjectData& obj : c.objects)
        for (const Face& f : obj.faces)
            split += f.corners.size() > 4;
    for (bool u : used)
        unused += !u;
    std::string file = path.GetString().Std();
    if (split)
        GePrint(String(file + ": " + std::to_string(split) +
                       " faces with more than 4 corners were split into triangles"));
    if (unused)
        GePrint(String(file + ": " + std::to_string(unused) + " vertices used by no face were left out"));
}

} // namespace

namespace host {
namespace scene {
Bool ReadObj(const Filename& path, BaseDocument*& doc, String& message) {
    doc = nullptr;
    std::string file = path.GetString().Std();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        message = String("cannot open " + file);
        return FALSE;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        message = String("cannot read " + file);
        return FALSE;
    }
    std::string text = buffer.str();
    std::string fault = host::ObjTextFault(text);

    Collected c;
    c.objects.emplace_back();
    c.objects.back().name = StemOf(path);
    // The parser runs only on text that passed the check, since it would let some malformed input
    // through without an error.
    if (fault.empty()) {
        tinyobj::callback_t cb;
        cb.vertex_cb = OnVertex;
        cb.texcoord_cb = OnTexcoord;
        cb.index_cb = OnFace;
        cb.group_cb = OnGroup;
        cb.object_cb = OnObject;
        std::istringstream stream(text);
        std::string warn, err;
        tinyobj::LoadObjWithCallback(stream, cb, &c, nullptr, &warn, &err);
        // The order matters: CheckIndices comes last because it needs the complete set of faces.
        fault = !err.empty() ? err : !c.error.empty() ? c.error : CheckIndices(c);
    }
    if (!fault.empty()) {
        message = String(file + ": " + fault);
        return FALSE;
    }

    BaseDocument* result = BaseDocument::Alloc();
    std::vector<bool> used(c.vertices.size(), false);
    BaseObject* pred = nullptr;
    for (const ObjectData& obj : c.objects) {
        if (!result) break;
        // Skips an `o` without faces, and also objects[0] when the file starts with an `o`.
        if (obj.faces.empty()) continue;
        PolygonObject* op = Build(c, obj, used);
        if (!op) BaseDocument::Free(result);
        if (!result) break;
        // Inserting each object after the one before it keeps the file's order; a null pred puts
        // the first one at the top level.
        result->InsertObject(op, nullptr, pred);
        pred = op;
    }
    if (!result) {
        message = String(file + ": not enough memory");
        return FALSE;
    }
    result->SetDocumentPath(path.GetDirectory());
    Report(path, c, used);
    // Handed over only now, so doc stays null on each failure path above.
    doc = result;
    message = String();
    return TRUE;
}
} // namespace scene
} // namespace host
