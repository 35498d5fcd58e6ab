// The OBJ reader's check of the text itself: what tinyobjloader would silently read as zero or skip.
#pragma once
#include <string>

namespace host {
// "" when the text is fine, else the first fault with its line number: a NUL byte (not text), an unknown
// statement, a vertex, normal or texture coordinate line with a wrong count of numbers or a token that is
// no finite number, a face with fewer than 3 corners or a corner that is not v, v/t, v//n or v/t/n.
std::string ObjTextFault(const std::string& text);
} // namespace host
