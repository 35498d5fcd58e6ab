// Writing a file so that readers never see a partial one: the content goes to a new temporary file in
// the target's folder, which is then renamed over the target. Any thread.
#pragma once
#include <functional>
#include <string>

namespace host {
// write(tempPath) produces the content and answers whether it succeeded. On any failure the temporary
// file is removed and the target is left as it was. True when the target now holds the content.
bool WriteAtomically(const std::string& target,
                     const std::function<bool(const std::string& tempPath)>& write);
} // namespace host
