/*
 * Replaces a file by filling a new one beside it and renaming that over the target. The temporary
 * name joins the process id and a shared counter, so concurrent writers get different names. A
 * failed callback or rename removes the temporary file.
 */
#include "atomic_write.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace host {
namespace {
std::atomic<unsigned> tempCounter{0};

// Creates a fresh, empty file beside target (permissions as the umask allows); empty on failure.
std::string CreateTempBeside(const std::string& target) {
    const std::filesystem::path t(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + t.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                           std::to_string(tempCounter.fetch_add(1));
        std::string path = (t.parent_path() / name).string();
        // O_EXCL makes the call fail on an existing name instead of reusing that file.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another try with the next number.
        if (errno != EEXIST) break;
    }
    return std::string();
}
} // namespace

bool WriteAtomically(const std::string& target,
                     const std::function<bool(const std::string& tempPath)>& write) {
    if (target.empty()) return false;
    std::string temp = CreateTempBeside(target);
    if (temp.empty()) return false;
    if (write(temp) && std::rename(temp.c_str(), target.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}
} // namespace host
