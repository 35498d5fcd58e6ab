/*
 * Loads the module's string table and dialog layouts from the res folder and answers string
 * lookups by id. Init first frees what was loaded, parses strings.txt into a local table, loads
 * the layouts, and only then moves the table into place under the lock. Lookups take the lock
 * shared and try the test overrides before the loaded table. Overrides and the injected load
 * failure outlive Init and Free, and a reset clears them.
 */
#include "resource.h"
#include "ge_console.h"
#include "ge_filename.h"
#include "ge_resource.h"
#include "layouts.h"
#include "runtime.h"
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace host {
namespace {
typedef std::map<LONG, std::string> StringTable;

std::shared_mutex tableMutex; // guards both tables; GeLoadString may run on any thread
StringTable table;
StringTable overrides;
// Also read and written under tableMutex.
bool failLoad = false;

void Complain(const std::string& text) {
    GePrint(String("resource: ") + String(text));
}

// Reads `<id> "<text>"` (escapes \" \\ \n). Answers "" on success, else what is wrong.
std::string ParseEntry(const std::string& line, size_t pos, LONG& id, std::string& text) {
    size_t digitsEnd = line.find_first_not_of("0123456789", pos);
    if (digitsEnd == pos) return "expected a string id";
    // strtoll reports overflow only through errno and never clears it, so an old error would
    // otherwise reject a good id.
    errno = 0;
    long long value = std::strtoll(line.c_str() + pos, nullptr, 10);
    // The largest id accepted is 2147483647; 2147483648 still fits a long long but not the range
    // allowed here.
    if (errno || value > 0x7fffffff) return "string id out of range";
    id = LONG(value);
    pos = line.find_first_not_of(" \t", digitsEnd);
    // At least one blank must separate id and text: 12"a" fails because pos has not moved past
    // digitsEnd, and a line that ends after the id gives npos.
    if (pos == digitsEnd || pos == std::string::npos || line[pos] != '"')
        return "expected a quoted text after the id";
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            if (line.find_first_not_of(" \t", pos + 1) != std::string::npos)
                return "text after the closing quote";
            return "";
        }
        // The cast matters where char is signed, since such bytes would be negative and pass the
        // comparison.
        if (static_cast<unsigned char>(c) >= 0x80) return "not an ASCII text";
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the end of the line leaves the loop and is reported as a missing closing
        // quote.
        if (++pos == line.size()) break;
        switch (line[pos]) {
        case '"':
            text += '"';
            break;
        case '\\':
            text += '\\';
            break;
        case 'n':
            text += '\n';
            break;
        default:
            return std::string("unknown escape \\") + line[pos];
        }
    }
    return "missing closing quote";
}

// Parses a whole string table; a blank line or one whose first non-blank character is '#' holds nothing.
// Choice: a repeated id is an error (it would silently hide one text).
bool ParseStringTable(std::istream& in, const std::string& path, StringTable& out) {
    std::string line;
    for (LONG lineNo = 1; std::getline(in, line); ++lineNo) {
        // The file is opened in binary mode, so a CRLF line still carries its '\r', which would
        // count as text after the closing quote.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t pos = line.find_first_not_of(" \t");
        if (pos == std::string::npos || line[pos] == '#') continue;
        LONG id = 0;
        std::string text;
        std::string error = ParseEntry(line, pos, id, text);
        if (error.empty() && out.count(id)) error = "repeated string id " + std::to_string(id);
        if (!error.empty()) {
            Complain(path + ":" + std::to_string(lineNo) + ": " + error);
            return false;
        }
        // Entries before a bad line stay in out when parsing fails, so the caller must drop the
        // table on false.
        out[id] = text;
    }
    return true;
}

bool LoadStringTable(const std::string& path, StringTable& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Complain("cannot read " + path);
        return false;
    }
    return ParseStringTable(in, path, out);
}

void FreeAll() {
    {
        // The inner scope releases the lock before the layouts are freed.
        std::unique_lock<std::shared_mutex> lock(tableMutex);
        table.clear();
    }
    FreeDialogLayouts();
}

void ResetResource() {
    // FreeAll takes tableMutex itself and the mutex is not recursive, so it must run before the
    // lock below.
    FreeAll();
    std::unique_lock<std::shared_mutex> lock(tableMutex);
    overrides.clear();
    failLoad = false;
}
const bool registered = AddResetHook(ResetResource);
} // namespace

namespace test {
void OverrideString(LONG id, const char* text) {
    std::unique_lock<std::shared_mutex> lock(tableMutex);
    overrides[id] = text ? text : "";
}

void ClearStringOverrides() {
    std::unique_lock<std::shared_mutex> lock(tableMutex);
    overrides.clear();
}

void FailResourceLoad(Bool fail) {
    std::unique_lock<std::shared_mutex> lock(tableMutex);
    failLoad = fail != FALSE;
}
} // namespace test
} // namespace host

Bool GeResource::Init() {
    return Init(GeGetPluginPath());
}

// Choice: a failed Init leaves nothing loaded (no half table, no layouts of a former Init).
Bool GeResource::Init(const Filename& moduleDir) {
    using namespace host;
    FreeAll();
    std::string resDir = (moduleDir + "res").GetString().Std();
    // The flag is copied under a short lock, so that no lock is held while files are read.
    bool refused;
    {
        std::shared_lock<std::shared_mutex> lock(tableMutex);
        refused = failLoad;
    }
    StringTable loaded;
    // Evaluation stops at the first failure: without a good string table the layouts are not
    // tried.
    bool ok = !refused && LoadStringTable(resDir + "/strings.txt", loaded) && LoadDialogLayouts(resDir);
    Record("resource", resDir, {ok ? 1 : 0});
    if (!ok) {
        FreeDialogLayouts();
        return FALSE;
    }
    std::unique_lock<std::shared_mutex> lock(tableMutex);
    table = std::move(loaded);
    return TRUE;
}

void GeResource::Free() {
    host::FreeAll();
}

String GeLoadString(LONG id) {
    using namespace host;
    std::shared_lock<std::shared_mutex> lock(tableMutex);
    // An override with empty text is still found here, so it hides the loaded string instead of
    // falling through to it.
    auto it = overrides.find(id);
    if (it != overrides.end()) return String(it->second);
    it = table.find(id);
    return it == table.end() ? String() : String(it->second);
}
