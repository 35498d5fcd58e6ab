// BaseFile: plain byte access through stdio.
#include "ge_file.h"
#include "file_faults.h"
#include "ge_memory.h"
#include "runtime.h"
#include <cstdio>
#include <new>

namespace {
std::FILE* AsFile(void* handle) {
    return static_cast<std::FILE*>(handle);
}
} // namespace

// The object is built with placement new in tagged memory, so it has to go back through Free; a
// plain delete would not match the allocator.
BaseFile* BaseFile::Alloc() {
    void* p = host::TaggedAlloc(sizeof(BaseFile), 1, __FILE__, __LINE__);
    return p ? new (p) BaseFile() : nullptr;
}

// Runs the destructor, which closes a file still open, before the memory is returned. Nulling the
// caller's pointer makes a second Free a no-op.
void BaseFile::Free(BaseFile*& file) {
    if (!file) return;
    file->~BaseFile();
    host::TaggedFree(file);
    file = nullptr;
}

BaseFile::~BaseFile() {
    if (handle) Close();
}

Bool BaseFile::Open(const Filename& name, LONG openMode, LONG errorDialog, LONG byteOrder, LONG type,
                    LONG creator) {
    // The previous file is closed even when the new open then fails.
    if (handle) Close();
    const std::string path = name.GetString().Std();
    // For another mode `how` stays null: nothing is opened, but the attempt is still recorded.
    const char* how = openMode == FILEOPEN_READ ? "rb" : openMode == FILEOPEN_WRITE ? "wb" : nullptr;
    std::FILE* f = how && !host::FileOpenFails(path) ? std::fopen(path.c_str(), how) : nullptr;
    host::Record("file-open", path, {openMode, errorDialog, byteOrder, type, creator, f != nullptr}, this);
    if (!f) return FALSE;
    handle = f;
    mode = openMode;
    return TRUE;
}

Bool BaseFile::WriteBytes(const void* data, LONG len) {
    if (!handle || mode != FILEOPEN_WRITE || len < 0 || (len > 0 && !data)) return FALSE;
    return std::fwrite(data, 1, size_t(len), AsFile(handle)) == size_t(len);
}

LONG BaseFile::ReadBytes(void* data, LONG len) {
    if (!handle || mode != FILEOPEN_READ || len <= 0 || !data) return 0;
    return LONG(std::fread(data, 1, size_t(len), AsFile(handle)));
}

Bool BaseFile::Close() {
    if (!handle) return FALSE;
    // fclose flushes buffered bytes, so a write error may only show here; the handle is gone even
    // then.
    const bool ok = std::fclose(AsFile(handle)) == 0;
    handle = nullptr;
    mode = 0;
    return ok;
}
