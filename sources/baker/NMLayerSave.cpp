// NMImageLayer::SaveDispMap: the displacement map and, beside it, the text file with its scale.
#include "ge_file.h"
#include "ge_memory.h"
#include "ge_resource.h"
#include "sources/baker/NMImageFiles.h"
#include "sources/baker/NMImageLayer.h"

namespace {
const LONG kScalePrefixString = 10134;
const LONG kTextFileType = 0x54455854; // 'TEXT'

// Writes text whole into the file, replacing it. FALSE when the file cannot be made, opened or fully
// written.
Bool WriteText(const Filename& name, const String& text) {
    LONG length = text.GetCStringLen(0);
    char* bytes = gNewArray(char, length + 1);
    BaseFile* file = BaseFile::Alloc();
    Bool ok = bytes && file && text.GetCString(bytes, length + 1, 0) == length &&
              file->Open(name, FILEOPEN_WRITE, 2, 1, kTextFileType, HOST_CREATOR);
    if (ok) ok = file->WriteBytes(bytes, length);
    if (file && !file->Close()) ok = FALSE;
    BaseFile::Free(file);
    gDeleteArray(bytes);
    return ok;
}
} // namespace

Bool NMImageLayer::SaveDispMap(const Filename& name, LONG saverId, LONG depth, BaseThread* bt) const {
    // The image first: a scale file must not stand beside a map that was never written.
    if (!displacement || !NMSaveImage(*displacement, name, saverId, depth, bt)) return FALSE;
    Filename scaleName = name;
    scaleName.SetSuffix("txt");
    return WriteText(scaleName,
                     GeLoadString(kScalePrefixString) + RealToString(dispScale, -1, -1, FALSE, '0'));
}
