/*
 * Takes paths apart and joins them as plain text, with '/' as the only separator and without
 * touching the disk.
 */
#include "ge_filename.h"

namespace {
// Index where the last component starts.
size_t LastComponentStart(const std::string& s) {
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}
} // namespace

void Filename::SetFile(const String& file) {
    const std::string& s = path.Std();
    path = String(s.substr(0, LastComponentStart(s)) + file.Std());
}

void Filename::SetSuffix(const String& suffix) {
    std::string s = path.Std();
    size_t start = LastComponentStart(s);
    size_t dot = s.rfind('.');
    // The dot must lie after the component's first character: ".profile" keeps its name, and in
    // "a.b/c" the directory's dot is left alone.
    if (dot != std::string::npos && dot > start) s.erase(dot);
    if (suffix.Content()) s += "." + suffix.Std();
    path = String(s);
}

String Filename::GetFileString() const {
    const std::string& s = path.Std();
    return String(s.substr(LastComponentStart(s)));
}

Filename Filename::GetDirectory() const {
    const std::string& s = path.Std();
    size_t start = LastComponentStart(s);
    if (start == 0) return Filename();
    // For "/x" the cut below would give an empty path, so the root is returned explicitly.
    if (start == 1) return Filename("/");
    return Filename(String(s.substr(0, start - 1)));
}

Filename operator+(const Filename& dir, const String& component) {
    std::string left = dir.GetString().Std();
    std::string right = component.Std();
    // With no directory the component stays as it is; joining would turn "x" into "/x".
    if (left.empty()) return Filename(String(right));
    while (!left.empty() && left.back() == '/') left.pop_back(); // the root "/" becomes "", giving "/x"
    size_t skip = 0;
    while (skip < right.size() && right[skip] == '/') ++skip;
    // Exactly one slash joins the parts: "a//" + "/b" gives "a/b".
    return Filename(String(left + "/" + right.substr(skip)));
}
