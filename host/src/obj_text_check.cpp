/*
 * Checks OBJ text line by line before it is parsed and returns the first fault as a message.
 * ObjTextFault splits a line into tokens, looks up the first one among the known statements, then
 * tests the arguments of number lines and faces with IsNumber and IsCorner. It looks at form only;
 * whether an index exists in the file is not tested.
 */
#include "obj_text_check.h"
#include "ge_types.h"
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace {
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    // The carriage return of a CRLF line counts as white space and so never reaches a token.
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

bool IsNumber(const std::string& t) {
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The whole token must be consumed, so "1.5x" fails, and so do "nan", "inf" and values that
    // overflow, such as "1e999".
    return end == t.c_str() + t.size() && !t.empty() && std::isfinite(v);
}

// Moves pos past an optional minus and digits. Without digits pos goes back to the start, which
// passes only where the index is optional.
bool IsIndex(const std::string& t, size_t& pos, bool required) {
    size_t start = pos;
    if (pos < t.size() && t[pos] == '-') ++pos;
    size_t digits = pos;
    while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9')
        ++pos;
    if (pos == digits) pos = start;
    return pos > digits || (!required && pos == start);
}

// v, v/t, v//n, v/t/n.
bool IsCorner(const std::string& t) {
    size_t pos = 0;
    if (!IsIndex(t, pos, true)) return false;
    // For "3//7" the first round takes a slash and an empty index, the second a slash and the
    // required 7. A third slash is left over and fails the final test.
    for (int part = 0; part < 2 && pos < t.size(); ++part) {
        if (t[pos++] != '/') return false;
        if (!IsIndex(t, pos, part == 1)) return false;
    }
    return pos == t.size();
}

const std::set<std::string>& Statements() {
    static const std::set<std::string> known = {
        "v",         "vt",    "vn",     "vp",     "f",        "l",        "p",    "g",
        "o",         "s",     "usemtl", "mtllib", "cstype",   "deg",      "bmat", "step",
        "curv",      "curv2", "surf",   "parm",   "trim",     "hole",     "scrv", "sp",
        "end",       "con",   "mg",     "bevel",  "c_interp", "d_interp", "lod",  "shadow_obj",
        "trace_obj", "ctech", "stech",  "maplib", "usemap"};
    return known;
}

} // namespace

namespace host {
std::string ObjTextFault(const std::string& text) {
    if (text.find('\0') != std::string::npos) return "not a text file";
    std::istringstream in(text);
    LONG lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number matches a text editor's.
        ++lineNo;
        std::vector<std::string> t = Tokens(line);
        if (t.empty() || t[0][0] == '#') continue;
        std::string where = "line " + std::to_string(lineNo) + ": ";
        if (!Statements().count(t[0])) return where + "unknown statement \"" + t[0] + "\"";
        size_t args = t.size() - 1;
        bool numbers = t[0] == "v" || t[0] == "vt" || t[0] == "vn";
        if (numbers) {
            size_t least = t[0] == "vt" ? 1 : 3, most = t[0] == "v" ? 7 : 3;
            if (args < least || args > most) {
                std::string range =
                    std::to_string(least) + (least == most ? "" : " to " + std::to_string(most));
                return where + "\"" + t[0] + "\" needs " + range + " numbers";
            }
            for (size_t i = 1; i < t.size(); ++i)
                if (!IsNumber(t[i])) return where + "\"" + t[i] + "\" is not a number";
        }
        if (t[0] == "f") {
            if (args < 3) return where + "a face needs at least 3 corners";
            for (size_t i = 1; i < t.size(); ++i)
                if (!IsCorner(t[i])) return where + "\"" + t[i] + "\" is not a face corner";
        }
    }
    return "";
}
} // namespace host
