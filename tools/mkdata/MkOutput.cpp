/*
 * Turns a data folder and a relative name into a path and opens it for writing through QorvanFile,
 * after MkData_MakeFolders has made the path's folder. Each failing step is reported on stderr.
 * WriteBytes runs Open, one FileWrite and Close, in that order.
 */
#include "tools/mkdata/MkOutput.h"

#include "tools/mkdata/MkData.h"

std::string MkOutput::Path(const char *dataFolder, const char *relative) {
    return std::string(dataFolder) + "/" + relative;
}

void *MkOutput::Open(const char *dataFolder, const char *relative) {
    const std::string path = Path(dataFolder, relative);
    const size_t slash = path.rfind('/');
    // The folder is everything before the last slash: for folder out and name data/gfx/pal0.bbm it
    // is out/data/gfx.
    if (slash != std::string::npos && !MkData_MakeFolders(path.substr(0, slash).c_str())) {
        fprintf(stderr, "mkdata: cannot create the folder of %s\n", path.c_str());
        return nullptr;
    }
    void *file = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE);
    if (!file)
        fprintf(stderr, "mkdata: cannot open %s\n", path.c_str());
    return file;
}

bool MkOutput::Close(void *file, const char *relative) {
    if (QorvanFile::FileClose(file))
        return true;
    fprintf(stderr, "mkdata: cannot complete %s\n", relative);
    return false;
}

bool MkOutput::WriteBytes(const char *dataFolder, const char *relative, const std::vector<u8> &bytes) {
    void *file = Open(dataFolder, relative);
    if (!file)
        return false;
    const s32 size = static_cast<s32>(bytes.size());
    const bool written = QorvanFile::FileWrite(file, bytes.data(), size) == size;
    // Close runs even after a short write, so an opened file is always closed; the answer is true
    // only when both the write and the close succeed.
    const bool closed = Close(file, relative);
    if (!written)
        fprintf(stderr, "mkdata: cannot write %s\n", relative);
    return written && closed;
}
