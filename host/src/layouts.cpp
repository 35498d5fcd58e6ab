/*
 * Loads dialog layouts from text files and keeps them in a table by dialog id. LoadDialogLayouts
 * empties the table, then hands each ".dlg" file to its own LayoutParser, which checks it line by
 * line and computes the rectangles only after the last line. A file with an error is reported and
 * left out while the others still load. FindDialogLayout returns pointers into the table, so they
 * must not be kept across a reload or FreeDialogLayouts. The table has no lock.
 */
#include "layouts.h"
#include "ge_console.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace host {
namespace {

std::map<LONG, DialogLayout> layouts;

// Read in both directions: the parser looks up the kind by its exact, case-sensitive name, and
// GadgetKindName finds the name for a kind. A new kind needs an entry here.
const std::pair<const char*, GadgetKind> kKindNames[] = {
    {"GROUP", GadgetKind::GROUP},
    {"CHECKBOX", GadgetKind::CHECKBOX},
    {"RADIOGROUP", GadgetKind::RADIOGROUP},
    {"RADIOBUTTON", GadgetKind::RADIOBUTTON},
    {"BUTTON", GadgetKind::BUTTON},
    {"SLIDER", GadgetKind::SLIDER},
    {"EDITNUMBER", GadgetKind::EDITNUMBER},
    {"EDITREAL", GadgetKind::EDITREAL},
    {"EDITPERCENT", GadgetKind::EDITPERCENT},
    {"EDITTEXT", GadgetKind::EDITTEXT},
    {"STATICTEXT", GadgetKind::STATICTEXT},
    {"USERAREA", GadgetKind::USERAREA},
    {"COLORFIELD", GadgetKind::COLORFIELD},
};

// Size of a gadget whose line gives no w or h.
const LONG kStackWidth = 300;
const LONG kStackHeight = 20;

bool IsContainer(GadgetKind k) {
    return k == GadgetKind::GROUP || k == GadgetKind::RADIOGROUP;
}

// Accepts a whole decimal number in the 32-bit range and nothing after it: "12x" is refused
// because parsing stops at the x. `out` is written only on success.
bool ParseLong(const std::string& text, LONG& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would look like a new
    // one.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -2147483647LL - 1 || v > 2147483647LL) return false;
    out = LONG(v);
    return true;
}

// One parsed line before placement: which rectangle values the line gave.
struct PendingLine {
    GadgetLine line;
    LONG lineNumber = 0;
    bool given[4] = {false, false, false, false}; // x, y, w, h
    // Set once a later line names this one as its parent; from then on its rectangle comes from
    // the children.
    bool hasChildren = false;
};

class LayoutParser {
public:
    explicit LayoutParser(const std::string& path) : path(path) {}

    // `out` gets its gadgets only after the whole file has parsed, so an error leaves none of them
    // behind.
    bool Parse(std::istream& in, DialogLayout& out) {
        std::string text;
        LONG number = 0;
        while (std::getline(in, text)) {
            ++number;
            if (!ParseLine(text, number)) return false;
        }
        Place();
        for (const PendingLine& p : lines)
            out.gadgets.push_back(p.line);
        return true;
    }

private:
    // Always false, so a check can report and give up in a single return statement.
    bool Fail(LONG number, const std::string& reason) {
        GePrint(String("dialog layout " + path + ":" + std::to_string(number) + ": " + reason));
        return false;
    }

    // The pointer goes into `lines` and is valid only until the next line is added.
    PendingLine* Find(LONG id) {
        for (PendingLine& p : lines)
            if (p.line.id == id) return &p;
        return nullptr;
    }

    // A line is an id, a kind and then key=value fields in any order, for example "12 SLIDER
    // parent=3 w=200". Everything from '#' on is a comment.
    bool ParseLine(std::string text, LONG number) {
        size_t hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::string idText, kindText;
        if (!(words >> idText)) return true; // blank or comment
        PendingLine p;
        p.lineNumber = number;
        if (!ParseLong(idText, p.line.id) || p.line.id <= 0)
            return Fail(number, "bad gadget id '" + idText + "'");
        if (Find(p.line.id)) return Fail(number, "duplicate gadget id " + idText);
        if (!(words >> kindText)) return Fail(number, "missing gadget kind");
        const auto* kind = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                        [&](const auto& k) { return kindText == k.first; });
        if (kind == std::end(kKindNames)) return Fail(number, "unknown gadget kind '" + kindText + "'");
        p.line.kind = kind->second;

        bool seenParent = false, seenCaption = false;
        std::string field;
        while (words >> field) {
            size_t eq = field.find('=');
            std::string key = field.substr(0, eq);
            LONG value = 0;
            // The missing '=' is tested first; without it there is no value text to parse.
            if (eq == std::string::npos || !ParseLong(field.substr(eq + 1), value))
                return Fail(number, "bad field '" + field + "'");
            static const char* const kRect[] = {"x", "y", "w", "h"};
            const auto* rect = std::find(std::begin(kRect), std::end(kRect), key);
            bool* seen = nullptr;
            if (key == "parent") {
                seen = &seenParent;
                p.line.parent = value;
            } else if (key == "caption") {
                seen = &seenCaption;
                if (value < 0) return Fail(number, "negative caption id");
                p.line.caption = value;
            } else if (rect != std::end(kRect)) {
                size_t i = size_t(rect - std::begin(kRect));
                seen = &p.given[i];
                // Indexes 2 and 3 are w and h. Only sizes must not be negative; x and y may be.
                if (i >= 2 && value < 0) return Fail(number, "negative size '" + field + "'");
                LONG* slots[] = {&p.line.x, &p.line.y, &p.line.w, &p.line.h};
                *slots[i] = value;
            } else {
                return Fail(number, "unknown field '" + key + "'");
            }
            // `seen` points to the flag of the field just read, so one test catches a repeat of
            // any field.
            if (*seen) return Fail(number, "field '" + key + "' given twice");
            *seen = true;
        }
        // Depends on whether the field was written, not on its value: an explicit parent=0 is
        // looked up and fails, since ids are positive.
        return seenParent ? AttachToParent(p) : AddLine(p);
    }

    // The parent has to be in `lines` already and the child is not added yet, so neither a cycle
    // nor a gadget that is its own parent can arise.
    bool AttachToParent(PendingLine& p) {
        PendingLine* parent = Find(p.line.parent);
        if (!parent)
            return Fail(p.lineNumber, "parent " + std::to_string(p.line.parent) + " is not defined above");
        // A RADIOGROUP therefore takes only radio buttons, and any other kind must sit in a GROUP.
        bool wantsRadioGroup = p.line.kind == GadgetKind::RADIOBUTTON;
        GadgetKind needed = wantsRadioGroup ? GadgetKind::RADIOGROUP : GadgetKind::GROUP;
        if (parent->line.kind != needed)
            return Fail(p.lineNumber, wantsRadioGroup ? "a RADIOBUTTON's parent must be a RADIOGROUP"
                                                      : "the parent must be a GROUP");
        if (parent->given[0] || parent->given[1] || parent->given[2] || parent->given[3])
            return Fail(p.lineNumber, "group " + std::to_string(parent->line.id) +
                                          " gives a rectangle but has children (it takes their union)");
        // Must happen before AddLine, whose push_back may move the elements and leave `parent`
        // dangling.
        parent->hasChildren = true;
        return AddLine(p);
    }

    bool AddLine(PendingLine& p) {
        // Catches a radio button without a parent field, which never went through AttachToParent.
        if (p.line.kind == GadgetKind::RADIOBUTTON && p.line.parent == 0)
            return Fail(p.lineNumber, "a RADIOBUTTON's parent must be a RADIOGROUP");
        lines.push_back(p);
        return true;
    }

    // Stacking rectangles in file order, then group unions from the innermost out (children always
    // follow their parents, so reverse file order visits them first).
    void Place() {
        LONG cursor = 0;
        for (PendingLine& p : lines) {
            // Takes no place in the stack, as its rectangle follows from its children. A container
            // without children is stacked like any other gadget.
            if (IsContainer(p.line.kind) && p.hasChildren) continue;
            const LONG defaults[] = {0, cursor, kStackWidth, kStackHeight};
            LONG* slots[] = {&p.line.x, &p.line.y, &p.line.w, &p.line.h};
            for (size_t i = 0; i < 4; ++i)
                if (!p.given[i]) *slots[i] = defaults[i];
            // The cursor is the lowest bottom edge so far and never moves up. After a gadget with
            // y=50 and h=30, the next one without a y starts at 80, even if a gadget higher up
            // came in between.
            cursor = std::max(cursor, p.line.y + p.line.h);
        }
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (!IsContainer(it->line.kind) || !it->hasChildren) continue;
            // The first child sets the bounds; starting from the zeros would pull the origin into
            // each group. Children at (10,20) sized 100x20 and at (10,50) sized 200x30 give x 10,
            // y 20, w 200, h 60.
            bool first = true;
            LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            for (const PendingLine& c : lines) {
                if (c.line.parent != it->line.id) continue;
                LONG cx2 = c.line.x + c.line.w, cy2 = c.line.y + c.line.h;
                x1 = first ? c.line.x : std::min(x1, c.line.x);
                y1 = first ? c.line.y : std::min(y1, c.line.y);
                x2 = first ? cx2 : std::max(x2, cx2);
                y2 = first ? cy2 : std::max(y2, cy2);
                first = false;
            }
            it->line.x = x1;
            it->line.y = y1;
            it->line.w = x2 - x1;
            it->line.h = y2 - y1;
        }
    }

    std::string path;
    std::vector<PendingLine> lines;
};

// The dialog id of "<id>.dlg"; false for another name.
bool DialogIdOf(const std::filesystem::path& file, LONG& id) {
    // "120.dlg" gives 120; zero and negative numbers are refused like any other name.
    return ParseLong(file.stem().string(), id) && id > 0;
}

} // namespace

const char* GadgetKindName(GadgetKind kind) {
    for (const auto& k : kKindNames)
        if (k.second == kind) return k.first;
    return "?";
}

Bool LoadDialogLayouts(const std::string& resDir) {
    namespace fs = std::filesystem;
    // The old layouts go first, so even a failed load leaves none of them in the table.
    FreeDialogLayouts();
    std::error_code ec;
    fs::path dir = fs::path(resDir) / "dialogs";
    // A resource directory without "dialogs" is not an error; there are simply no layouts.
    if (!fs::is_directory(dir, ec)) return TRUE;
    std::vector<fs::path> files;
    // The error_code overloads report failures through `ec` instead of throwing. An error also
    // ends the loop, so `ec` has to be tested afterwards to tell it from a normal end.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".dlg") files.push_back(it->path());
    if (ec) {
        GePrint(String("dialog layouts: cannot read " + dir.string()));
        return FALSE;
    }
    // Directory order is unspecified. Sorting makes the order of messages repeatable, and also the
    // winner when two names give the same id: "07.dlg" sorts before "7.dlg", so the latter
    // replaces it.
    std::sort(files.begin(), files.end());
    Bool allParsed = TRUE;
    for (const fs::path& file : files) {
        DialogLayout layout;
        std::ifstream in(file);
        if (!DialogIdOf(file, layout.id)) {
            GePrint(String("dialog layout " + file.string() + ": the file name is not <dialog id>.dlg"));
            allParsed = FALSE;
        } else if (!in) {
            GePrint(String("dialog layout " + file.string() + ": cannot be read"));
            allParsed = FALSE;
        } else if (LayoutParser(file.string()).Parse(in, layout)) {
            layouts[layout.id] = std::move(layout);
        } else {
            // The parser has already printed the reason.
            allParsed = FALSE;
        }
    }
    return allParsed;
}

void FreeDialogLayouts() {
    layouts.clear();
}

// Null for an unknown id, which includes a dialog whose file failed to parse.
const DialogLayout* FindDialogLayout(LONG id) {
    auto it = layouts.find(id);
    return it == layouts.end() ? nullptr : &it->second;
}

} // namespace host
