// OBJ scenes in and out of documents. Main thread.
//
// Mapping, both ways:
// - one polygon object per `o` (faces before the first `o` form an object named after the file);
//   choice: an `o` without faces gives no object;
// - an object's points are the vertices its faces use, in file order; choice: vertices no face uses are
//   dropped (one console line says how many);
// - faces of 3 and 4 corners stay triangles (c == d) and quads; larger faces are fan-split into
//   triangles (corner 0, i, i+1) with one console warning per file;
// - `vt` gives a UVW tag with the UVW of every polygon corner (a triangle's d repeats c); faces without
//   `vt` get zero UVWs; no `vt` in an object, no UVW tag;
// - `g` groups give polygon-selection tags named after the groups, in order of first appearance, holding
//   the faces that follow until the next `g` or `o` (a face under "g a b" is in both); choice: the group
//   name "default" means no group, and `o` ends the current groups;
// - every object gets a Phong tag (angle limit off); `vn`, `s`, materials, lines and points are ignored.
// Writing applies the same mapping to every polygon object of the document in tree pre-order: points in
// world coordinates (GetMg), quads as quads, the first UVW tag's corner UVWs (equal values shared), the
// polygon-selection tags as groups (spaces in names become '_'; unnamed objects and tags are written as
// "object<k>" and "selection<k>").
#pragma once
#include "ge_document.h"

namespace host {
namespace scene {
// Reads an OBJ file into a new free document (path = the file's folder; not opened: the caller opens it
// with OpenDocument or frees it). A missing, unreadable or damaged file (not text, an unknown statement,
// a malformed number or face, a face with fewer than 3 corners, an index outside the file's vertices or
// texture coordinates, a face with texture coordinates on only some corners) gives FALSE, a message
// naming the file and the fault, and doc = null: there is never a partial document.
Bool ReadObj(const Filename& path, BaseDocument*& doc, String& message);
// Writes the document to path through a temporary file beside it that is renamed at the end, so a
// failed write leaves no partial output (an existing file stays as it was). FALSE with a message when
// the file cannot be written or a polygon uses a point outside its object.
Bool WriteObj(const BaseDocument* doc, const Filename& path, String& message);
} // namespace scene
} // namespace host
