/*
 * Keeps three lists of injected faults: path suffixes for loads, saver ids for saves and path
 * suffixes for opens. The test hooks append to them, and the query functions answer whether an
 * entry matches. One mutex guards the three lists, because queries may come from another thread
 * than the test's. A reset hook empties them together.
 */
#include "file_faults.h"
#include "runtime.h"
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace host {
namespace {
std::mutex faultMutex;
std::vector<std::string> loadSuffixes;
std::vector<LONG> saveFormats;
std::vector<std::string> openSuffixes;

void ResetFaults() {
    std::lock_guard<std::mutex> lock(faultMutex);
    loadSuffixes.clear();
    saveFormats.clear();
    openSuffixes.clear();
}
// Initialised for its side effect: it registers the hook during static initialisation.
const bool registered = AddResetHook(ResetFaults);

// Takes no lock, so the caller must hold faultMutex. The size test comes first because the
// subtraction would wrap for a suffix longer than the path.
bool MatchesAny(const std::vector<std::string>& suffixes, const std::string& path) {
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const std::string& s) {
        return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
    });
}
} // namespace

namespace test {
void FailBitmapLoad(const char* fileSuffix) {
    std::lock_guard<std::mutex> lock(faultMutex);
    loadSuffixes.push_back(fileSuffix ? fileSuffix : "");
}

void FailBitmapSave(LONG format) {
    std::lock_guard<std::mutex> lock(faultMutex);
    saveFormats.push_back(format);
}

void FailFileOpen(const char* fileSuffix) {
    std::lock_guard<std::mutex> lock(faultMutex);
    openSuffixes.push_back(fileSuffix ? fileSuffix : "");
}
} // namespace test

bool BitmapLoadFails(const std::string& path) {
    std::lock_guard<std::mutex> lock(faultMutex);
    return MatchesAny(loadSuffixes, path);
}

bool BitmapSaveFails(LONG format) {
    std::lock_guard<std::mutex> lock(faultMutex);
    return std::find(saveFormats.begin(), saveFormats.end(), format) != saveFormats.end();
}

bool FileOpenFails(const std::string& path) {
    std::lock_guard<std::mutex> lock(faultMutex);
    return MatchesAny(openSuffixes, path);
}
} // namespace host
