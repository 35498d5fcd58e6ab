// Fault injection for image and file access (ge_bitmap.h, ge_file.h). Reset clears all. Thread-safe:
// the baking worker loads and saves on its own thread.
#pragma once
#include "ge_types.h"
#include <string>

namespace host {
namespace test {
// Loads of a file whose name ends with fileSuffix answer IMAGE_WRONG_FORMAT (cumulative; "" = all).
void FailBitmapLoad(const char* fileSuffix);
// Saves with this saver id answer IMAGE_NOT_FOUND and write nothing (cumulative).
void FailBitmapSave(LONG format);
// BaseFile::Open of a file whose name ends with fileSuffix answers FALSE (cumulative; "" = all).
void FailFileOpen(const char* fileSuffix);
} // namespace test

// For the implementations: whether an injection applies.
bool BitmapLoadFails(const std::string& path);
bool BitmapSaveFails(LONG format);
bool FileOpenFails(const std::string& path);
} // namespace host
