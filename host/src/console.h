// Console capture for tests (GePrint in ge_console.h).
#pragma once
#include <string>
#include <vector>

namespace host {
namespace test {
std::vector<std::string> ConsoleLines();
void ClearConsole();
} // namespace test
} // namespace host
