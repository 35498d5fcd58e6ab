// BaseFile: byte-exact access to a small file (the baker's text files). Any thread may use its own
// BaseFile.
#pragma once
#include "ge_filename.h"

const LONG FILEOPEN_READ = 1;
const LONG FILEOPEN_WRITE = 2; // creates or truncates

// The host's creator code ('VSMR', choice), for files the module writes.
const LONG HOST_CREATOR = 0x56534D52;

class BaseFile {
public:
    // Null when the allocation is refused.
    static BaseFile* Alloc();
    // Null-safe; closes the file; nulls the pointer.
    static void Free(BaseFile*& file);

    // mode FILEOPEN_READ or FILEOPEN_WRITE. choice: errorDialog, byteOrder, type and creator are
    // recorded and otherwise ignored (no dialog, byte writes only, no Mac metadata). A file already
    // open is closed first. FALSE when it cannot be opened or by injection (host::test::FailFileOpen).
    Bool Open(const Filename& name, LONG mode = FILEOPEN_READ, LONG errorDialog = 1, LONG byteOrder = 1,
              LONG type = 0, LONG creator = 0);
    // Writes exactly len bytes (nothing added). FALSE when not open for writing or on an error.
    Bool WriteBytes(const void* data, LONG len);
    // Reads up to len bytes; the count read, 0 at the end or when not open for reading.
    LONG ReadBytes(void* data, LONG len);
    // FALSE when nothing is open or the data could not be flushed.
    Bool Close();

private:
    BaseFile() = default;
    ~BaseFile();

    void* handle = nullptr; // FILE*
    LONG mode = 0;
};
