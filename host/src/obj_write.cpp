// OBJ out: every polygon object of a document, written to a temporary file that replaces the target
// only when complete (mapping in obj_io.h).
#include "obj_io.h"
#include "scene_access.h"
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Nine significant digits are enough to read a 32-bit float back to the same value.
std::string Number(Real v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// A name usable as one OBJ word.
std::string Word(const String& name, const std::string& fallback) {
    std::string s = name.Std();
    if (s.empty()) return fallback;
    for (char& ch : s)
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') ch = '_';
    return s;
}

// Exact bits of a UVW, so equal values share one `vt` and different ones never merge.
typedef std::tuple<uint32_t, uint32_t, uint32_t> UVKey;
// Comparing bits instead of floats keeps 0 and -0 apart and gives NaN a fixed place, which the
// ordering of the map needs. It relies on components of 4 bytes.
UVKey KeyOf(const Vector& v) {
    uint32_t x, y, z;
    std::memcpy(&x, &v.x, 4);
    std::memcpy(&y, &v.y, 4);
    std::memcpy(&z, &v.z, 4);
    return UVKey(x, y, z);
}

// A triangle (c == d) is written with three corners.
LONG CornersOf(const CPolygon& p) {
    // The UVW pass and the face pass in Object both use this count, so they visit the same
    // corners.
    return p.c == p.d ? 3 : 4;
}

// Writes objects one after another to a file that the caller opens and closes. OBJ numbers
// vertices and texture coordinates through the whole file, so the two bases carry the totals from
// one object to the next.
class ObjText {
public:
    explicit ObjText(std::FILE* f) : f(f) {}
    // Appends one object; FALSE with a fault text when a polygon uses a point outside the object.
    Bool Object(PolygonObject* op, LONG ordinal, std::string& fault);

private:
    // Write errors are not tested here; the stream remembers them and WriteObj asks once at the
    // end.
    void Line(const std::string& s) { std::fputs((s + "\n").c_str(), f); }

    std::FILE* f;
    LONG vertexBase = 0;   // vertices written before this object
    LONG texcoordBase = 0; // texture coordinates written before this object
};

// The `g` statement for the groups (polygon-selection tags) that hold poly.
std::string GroupLine(const std::vector<SelectionTag*>& tags, LONG poly) {
    std::string line = "g";
    for (size_t t = 0; t < tags.size(); ++t)
        if (tags[t]->GetBaseSelect()->IsSelected(poly))
            line += " " + Word(tags[t]->GetName(), "selection" + std::to_string(t + 1));
    return line == "g" ? "g default" : line;
}

Bool ObjText::Object(PolygonObject* op, LONG ordinal, std::string& fault) {
    LONG pointCount = op->GetPointCount(), polyCount = op->GetPolygonCount();
    const CPolygon* polys = op->GetPolygonR();
    std::string name = Word(op->GetName(), "object" + std::to_string(ordinal));
    // All polygons are checked before the first line is written, so a faulty object adds nothing
    // to the file or to the bases.
    for (LONG i = 0; i < polyCount; ++i) {
        for (LONG k : {polys[i].a, polys[i].b, polys[i].c, polys[i].d}) {
            if (k >= 0 && k < pointCount) continue;
            fault = "object " + name + ": polygon " + std::to_string(i) + " uses point " + std::to_string(k) +
                    " of " + std::to_string(pointCount);
            return FALSE;
        }
    }
    Line("o " + name);
    Matrix mg = op->GetMg();
    const Vector* points = op->GetPointR();
    // Every point is written, used or not, so point k of this object is vertex vertexBase + k + 1
    // of the file.
    for (LONG i = 0; i < pointCount; ++i) {
        Vector p = mg * points[i];
        Line("v " + Number(p.x) + " " + Number(p.y) + " " + Number(p.z));
    }

    const UVWTag* uvw = static_cast<const UVWTag*>(op->GetTag(Tuvw));
    // Four slots per polygon, each holding the object's own `vt` number from 0; a triangle's
    // fourth slot stays unused.
    std::vector<LONG> cornerUV(size_t(polyCount) * 4, 0);
    std::map<UVKey, LONG> shared;
    for (LONG i = 0; uvw && i < polyCount; ++i) {
        UVWStruct s;
        uvw->Get(i, s);
        const Vector* corners[4] = {&s.a, &s.b, &s.c, &s.d};
        for (LONG k = 0; k < CornersOf(polys[i]); ++k) {
            // The size is taken before the insertion, so new values are numbered 0, 1, 2 in the
            // order their `vt` lines are written. A known value keeps its old number and writes no
            // line.
            auto found = shared.emplace(KeyOf(*corners[k]), LONG(shared.size()));
            if (found.second) {
                const Vector& t = *corners[k];
                Line("vt " + Number(t.x) + " " + Number(t.y) + (t.z != 0 ? " " + Number(t.z) : ""));
            }
            cornerUV[size_t(i) * 4 + size_t(k)] = found.first->second;
        }
    }

    std::vector<SelectionTag*> tags;
    for (BaseTag* t = op->GetFirstTag(); t; t = t->GetNext())
        if (t->GetType() == Tpolygonselection) tags.push_back(static_cast<SelectionTag*>(t));
    // The `o` line has ended the groups of the previous object, so leading faces without a group
    // need no `g` line.
    std::string group = "g default";
    for (LONG i = 0; i < polyCount; ++i) {
        std::string g = GroupLine(tags, i);
        // Written only when the set of groups changes, so a run of faces in the same groups shares
        // one line.
        if (g != group) Line(g);
        group = g;
        const CPolygon& p = polys[i];
        LONG corners[4] = {p.a, p.b, p.c, p.d};
        std::string face = "f";
        for (LONG k = 0; k < CornersOf(p); ++k) {
            // After a first object of 8 points, point 0 of the second one is written as 9.
            face += " " + std::to_string(vertexBase + corners[k] + 1);
            if (uvw) face += "/" + std::to_string(texcoordBase + cornerUV[size_t(i) * 4 + size_t(k)] + 1);
        }
        Line(face);
    }
    vertexBase += pointCount;
    texcoordBase += LONG(shared.size());
    return TRUE;
}

} // namespace

namespace host {
namespace scene {
Bool WriteObj(const BaseDocument* doc, const Filename& path, String& message) {
    std::string file = path.GetString().Std();
    // Being in the target's own folder, the temporary file can be renamed without moving data to
    // another volume.
    std::string temp = file + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        message = String("cannot write " + file);
        return FALSE;
    }
    ObjText out(f);
    std::fputs("# Vesmora scene\n", f);
    std::string fault;
    LONG ordinal = 0;
    // Visits the whole tree and stops at the first fault. Only polygon objects raise ordinal, so
    // "object2" is the second polygon object, not the second object.
    for (const BaseObject* o = doc->GetFirstObject(); o && fault.empty(); o = NextInTree(o, nullptr)) {
        if (!o->IsInstanceOf(Opolygon)) continue;
        out.Object(static_cast<PolygonObject*>(const_cast<BaseObject*>(o)), ++ordinal, fault);
    }
    bool written = !std::ferror(f);
    // Closing flushes the last buffered data and can fail by itself, for example on a full disk.
    // It must happen whatever ferror said, hence fclose stands first.
    written = std::fclose(f) == 0 && written;
    if (fault.empty() && written && std::rename(temp.c_str(), file.c_str()) == 0) {
        message = String();
        return TRUE;
    }
    // Reached after a fault, a write error or a failed rename.
    std::remove(temp.c_str());
    message = String(fault.empty() ? "cannot write " + file : file + ": " + fault);
    return FALSE;
}
} // namespace scene
} // namespace host
