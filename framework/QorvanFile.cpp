/*
 * Keeps a packed table of open files keyed by the OS handle, and puts buffering, path rewriting
 * and typed reads and writes on top of the QorvanOS file calls. FileOpen rewrites the path, takes
 * the next record at the end of the table and gives it a buffer. Every later call finds the record
 * by handle, mostly under the framework mutex, and passes it to the record helpers in the
 * anonymous namespace. Each record keeps the caller's position apart from the OS position. A file
 * opened with QORFILE_WRITE alone collects small writes in its buffer until a flush, seek or
 * close, and any other buffered file uses the buffer for read-ahead.
 */
#include "framework/QorvanFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/QorMD5.h"
#include "framework/QorMutexGuard.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"

// Allocated once; records 0 .. FileListUsed - 1 are open, and closing keeps them packed by moving
// the last record into the gap.
QorFileObject *QorvanFile::FileList = nullptr;
u32 QorvanFile::FileListSize = 0;
u32 QorvanFile::FileListUsed = 0;
// Buffer bytes given to each later open; 0 or less opens files without a buffer.
s32 QorvanFile::DefaultFileBuffer = 1024;
// Count of open files not opened QORFILE_UNBUFFERED, raised in FileOpen and lowered in
// CloseRecord, never below 0.
u16 QorvanFile::fopen_count = 0;
char QorvanFile::ContentPath[QORFILE_PATH_SIZE] = "";
char QorvanFile::StoragePath[QORFILE_PATH_SIZE] = "";

namespace {

const u32 MaxOpenFiles = 1000;
const u32 NameSize = sizeof(QorFileObject::name);
// A record whose flags hold none of these bits is read-only, and WriteRecord writes nothing to it.
const u8 ModeBits = QORFILE_WRITE | QORFILE_UPDATE | QORFILE_APPEND | QORFILE_UNBUFFERED;

// Every table operation holds the framework mutex.
using FileLock = QorMutexGuard;

// In this mode bufferPosition counts the collected bytes, with -1 meaning none yet.
bool UsesWriteBehind(const QorFileObject *f) {
    return f->flags == QORFILE_WRITE && f->buffer && f->bufferSize > 0;
}

// Writes n bytes at the OS position; a short write marks the file as failed.
s32 OSWrite(QorFileObject *f, const void *data, s32 n) {
    u32 written = QorvanOS::OS->SystemFileWrite(f->file, data, static_cast<u32>(n));
    if (written > static_cast<u32>(n))
        written = static_cast<u32>(n);
    f->osPosition += written;
    if (written != static_cast<u32>(n))
        f->failed = 1;
    return static_cast<s32>(written);
}

// Hands the collected write-behind bytes to the OS; false when they did not all arrive.
bool FlushWriteBehind(QorFileObject *f) {
    if (!UsesWriteBehind(f) || f->bufferPosition <= 0) {
        return true;
    }
    s32 collected = f->bufferPosition;
    // Marked empty before writing, so a failed write drops these bytes instead of sending them
    // again at the next flush.
    f->bufferPosition = -1;
    return OSWrite(f, f->buffer, collected) == collected;
}

void EmptyBuffer(QorFileObject *f) {
    // For read-ahead, bufferFill bytes are held and bufferPosition is the next one to hand out; -1
    // means nothing is held.
    f->bufferPosition = -1;
    f->bufferFill = 0;
}

s32 ReadDirect(QorFileObject *f, u8 *out, s32 n) {
    // Serves reads with no buffer, with mode bit 0 set, or too large for the buffer; the buffer is
    // emptied since the OS position has moved past anything it held.
    u32 got = QorvanOS::OS->SystemFileRead(f->file, out, static_cast<u32>(n));
    if (got > static_cast<u32>(n))
        got = static_cast<u32>(n);
    f->position += got;
    f->osPosition += got;
    EmptyBuffer(f);
    return static_cast<s32>(got);
}

s32 ReadRecord(QorFileObject *f, void *buffer, s32 n, u8 mode) {
    // Nothing is read past the size measured at open; a position beyond it reads nothing.
    if (f->position >= f->size)
        return 0;
    u32 left = f->size - f->position;
    if (static_cast<u32>(n) > left)
        n = static_cast<s32>(left);
    u8 *out = static_cast<u8 *>(buffer);
    if (UsesWriteBehind(f))
        return 0; // opened write-only; its buffer holds bytes still to be written
    if (!f->buffer || f->bufferSize <= 0)
        return ReadDirect(f, out, n);

    s32 delivered = 0;
    if (f->bufferPosition >= 0) {
        s32 available = f->bufferFill - f->bufferPosition;
        if (n <= available) {
            memcpy(out, f->buffer + f->bufferPosition, static_cast<size_t>(n));
            f->bufferPosition += n;
            f->position += static_cast<u32>(n);
            return n;
        }
        if (available > 0) {
            memcpy(out, f->buffer + f->bufferPosition, static_cast<size_t>(available));
            f->position += static_cast<u32>(available);
            delivered = available;
            out += available;
            n -= available;
        }
        EmptyBuffer(f);
    }
    // The OS file must stand at the caller's position before new bytes are fetched.
    if (f->position != f->osPosition) {
        QorvanOS::OS->SystemFileSeek(f->file, f->position);
        f->osPosition = f->position;
        EmptyBuffer(f);
    }
    // Example with a 1024-byte buffer and size 3000: reading 10 bytes at 0 fetches 1024, hands out
    // 10 and leaves bufferPosition 10, position 10 and osPosition 1024, so the next small reads
    // come from memory.
    if (n < f->bufferSize && !(mode & 1)) {
        u32 want = f->size - f->position;
        if (want > static_cast<u32>(f->bufferSize))
            want = static_cast<u32>(f->bufferSize);
        u32 got = QorvanOS::OS->SystemFileRead(f->file, f->buffer, want);
        if (got > want)
            got = want;
        f->osPosition += got;
        s32 take = n < static_cast<s32>(got) ? n : static_cast<s32>(got);
        memcpy(out, f->buffer, static_cast<size_t>(take));
        f->bufferFill = static_cast<s32>(got);
        f->bufferPosition = take;
        f->position += static_cast<u32>(take);
        return delivered + take;
    }
    return delivered + ReadDirect(f, out, n);
}

s32 WriteRecord(QorFileObject *f, const void *data, s32 n) {
    if (!(f->flags & ModeBits) || f->flags == QORFILE_FREE)
        return 0;
    if (UsesWriteBehind(f)) {
        // In 64 bits: a count near the largest must not wrap when the collected bytes
        // are added.
        if (static_cast<s64>(n) + f->bufferPosition < f->bufferSize) {
            if (f->bufferPosition < 0)
                f->bufferPosition = 0;
            memcpy(f->buffer + f->bufferPosition, data, static_cast<size_t>(n));
            f->bufferPosition += n;
            f->position += static_cast<u32>(n);
            return n;
        }
        // Example with a 1024-byte buffer: writes of 100 and 300 collect 400; a 700-byte write
        // then does not fit, so the 400 go out first and the 700 follow straight to the OS.
        bool flushed = FlushWriteBehind(f);
        s32 written = OSWrite(f, data, n);
        f->position += static_cast<u32>(written);
        // Bytes collected by earlier calls were lost: this call carries the failure.
        return flushed ? written : 0;
    }
    // A read-ahead may have moved the OS file past the caller's position; write where
    // the caller is, and drop read-ahead bytes that the write may make stale.
    if (f->position != f->osPosition) {
        QorvanOS::OS->SystemFileSeek(f->file, f->position);
        f->osPosition = f->position;
    }
    EmptyBuffer(f);
    s32 written = OSWrite(f, data, n);
    f->position += static_cast<u32>(written);
    return written;
}

void SeekRecord(QorFileObject *f, u32 position) {
    // A failed flush stays in the failed flag for CloseRecord to report.
    FlushWriteBehind(f);
    QorvanOS::OS->SystemFileSeek(f->file, position);
    f->position = position;
    f->osPosition = position;
    EmptyBuffer(f);
}

void AllocateTable(u32 n) {
    // Runs once, and the limit keeps the byte count below 2^31.
    if (QorvanFile::FileList || n == 0 || n > 0x7FFFFFFFu / sizeof(QorFileObject))
        return;
    QorFileObject *list = static_cast<QorFileObject *>(QorvanMemory::AllocMemory(n * sizeof(QorFileObject)));
    if (!list)
        return;
    for (u32 i = 0; i < n; i++)
        list[i].Clear();
    QorvanFile::FileList = list;
    QorvanFile::FileListSize = n;
    QorvanFile::FileListUsed = 0;
}

// Writes out what is pending, closes the OS file and gives the record back; false
// when any byte written through this handle did not reach the OS.
bool CloseRecord(QorFileObject *f) {
    if (f->flags != QORFILE_UNBUFFERED && QorvanFile::fopen_count > 0)
        QorvanFile::fopen_count--;
    // Must come before freeing the buffer and closing the file, as the collected bytes live in
    // that buffer.
    FlushWriteBehind(f);
    bool ok = !f->failed;
    if (f->buffer)
        QorvanMemory::FreeMemory(f->buffer);
    QorvanOS::OS->SystemFileClose(f->file);
    // The last record moves into the freed one: handles stay valid, order does not.
    QorFileObject *last = &QorvanFile::FileList[QorvanFile::FileListUsed - 1];
    if (f != last)
        *f = *last;
    last->Clear();
    QorvanFile::FileListUsed--;
    return ok;
}

// The caller's path copied into a buffer the size of a record's name and rewritten
// with the flags; false when it does not fit.
bool RewrittenPath(char (&name)[NameSize], const char *path, u8 flags) {
    // Null paths and paths of NameSize characters or more are refused before strcpy, so the copy
    // fits.
    if (!path || strnlen(path, NameSize) >= NameSize)
        return false;
    strcpy(name, path);
    return QorvanFile::ModifyPath(name, flags, NameSize);
}

} // namespace

// The empty state: no OS handle or buffer, flags QORFILE_FREE and bufferPosition -1.
void QorFileObject::Clear() {
    file = nullptr;
    size = 0;
    position = 0;
    osPosition = 0;
    memset(name, 0, sizeof(name));
    flags = QORFILE_FREE;
    buffer = nullptr;
    bufferSize = 0;
    bufferPosition = -1;
    bufferFill = 0;
    failed = 0;
}

// ---------------------------------------------------------------------------------------
// Table and paths

void QorvanFile::SetMaxFiles(u32 n) {
    FileLock lock;
    AllocateTable(n);
}

QorFileObject *QorvanFile::FindFreeFile() {
    FileLock lock;
    if (!FileList)
        AllocateTable(MaxOpenFiles);
    if (!FileList || FileListUsed >= FileListSize)
        return nullptr;
    QorFileObject *f = &FileList[FileListUsed++];
    f->Clear();
    return f;
}

// A closed handle is no longer among the packed records, so it yields null.
QorFileObject *QorvanFile::ValidFile(void *handle) {
    if (!handle || !FileList)
        return nullptr;
    for (u32 i = 0; i < FileListUsed; i++) {
        if (FileList[i].file == handle)
            return &FileList[i];
    }
    return nullptr;
}

void QorvanFile::SetContentPath(const char *text) {
    if (text && strlen(text) < sizeof ContentPath)
        strcpy(ContentPath, text);
}

void QorvanFile::SetStoragePath(const char *text) {
    if (text && strlen(text) < sizeof StoragePath)
        strcpy(StoragePath, text);
}

const char *QorvanFile::GetContentPath() { return ContentPath[0] ? ContentPath : nullptr; }
const char *QorvanFile::GetStoragePath() { return StoragePath[0] ? StoragePath : nullptr; }

void QorvanFile::SetFileBufferSize(s32 size) { DefaultFileBuffer = size; }

// Works in place: on success path holds prefix plus name after the platform rewrite, with slashes
// for backslashes; on failure it is emptied.
bool QorvanFile::ModifyPath(char *path, u8 flags, u32 pathSize) {
    if (!path || pathSize == 0)
        return false;
    size_t length = strnlen(path, pathSize);
    // The platform rewrite may put the application path in front, so the work buffer has
    // room for that on top of a full prefix and path.
    char work[3 * QORFILE_PATH_SIZE];
    if (flags & QORFILE_AS_GIVEN) {
        if (length < pathSize && length < NameSize)
            return true;
        path[0] = 0;
        return false;
    }
    const char *prefix = "";
    // Storage, unbuffered, update and append modes resolve under StoragePath; any other flags,
    // QORFILE_WRITE alone included, resolve under ContentPath.
    if (flags & (QORFILE_STORAGE | QORFILE_UNBUFFERED | QORFILE_UPDATE | QORFILE_APPEND))
        prefix = StoragePath;
    else
        prefix = ContentPath;
    size_t prefixLength = strlen(prefix);
    // strnlen stops at pathSize, so an unterminated path is refused; the sum limit leaves the last
    // third of work for the platform rewrite.
    if (length >= pathSize || prefixLength + length >= 2 * QORFILE_PATH_SIZE) {
        path[0] = 0;
        return false;
    }
    memcpy(work, prefix, prefixLength);
    memcpy(work + prefixLength, path, length);
    work[prefixLength + length] = 0;
    for (char *c = work; *c; c++) {
        if (*c == '\\')
            *c = '/';
    }
    QorvanOS::OS->ModifyPath(work);
    length = strnlen(work, sizeof(work));
    if (length >= pathSize || length >= NameSize) {
        path[0] = 0;
        return false;
    }
    memcpy(path, work, length + 1);
    return true;
}

// Example: folder saves and name a\b.dat give saves/a/b.dat, which needs outSize 14 or more;
// x/../y and /x are refused, while ./x passes.
bool QorvanFile::SafeJoin(char *out, u32 outSize, const char *folder, const char *name) {
    if (!out || outSize == 0)
        return false;
    out[0] = 0;
    if (!folder || !name || !name[0])
        return false;
    // Absolute names, in either slash style.
    if (name[0] == '/' || name[0] == '\\')
        return false;
    // No component may climb out of the folder.
    const char *part = name;
    for (const char *c = name;; c++) {
        if (*c == '/' || *c == '\\' || *c == 0) {
            if (c - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*c == 0)
                break;
            part = c + 1;
        }
    }
    size_t folderLength = strlen(folder);
    // An empty folder, or one already ending in a slash, gets no separator.
    bool slash = folderLength > 0 && folder[folderLength - 1] != '/' && folder[folderLength - 1] != '\\';
    size_t total = folderLength + (slash ? 1 : 0) + strlen(name);
    if (total >= outSize)
        return false;
    memcpy(out, folder, folderLength);
    size_t at = folderLength;
    if (slash)
        out[at++] = '/';
    // Only the name's backslashes become slashes; the folder is copied as given.
    for (const char *c = name; *c; c++)
        out[at++] = *c == '\\' ? '/' : *c;
    out[at] = 0;
    return true;
}

// ---------------------------------------------------------------------------------------
// Opening and closing

void *QorvanFile::FileOpen(const char *path, u8 flags) {
    FileLock lock;
    char name[NameSize];
    if (!RewrittenPath(name, path, flags))
        return nullptr;
    // UsesWriteBehind and CloseRecord compare the stored flags with == against the bare mode
    // constants.
    flags = static_cast<u8>(flags & ~QORFILE_AS_GIVEN); // the path is rewritten: only the mode counts
    QorFileObject *f = FindFreeFile();
    if (!f)
        return nullptr;
    void *file = QorvanOS::OS->SystemFileOpen(name, flags);
    if (!file) {
        // The record just taken is the last one and the mutex is still held, so stepping
        // FileListUsed back returns it.
        FileListUsed--;
        f->Clear();
        return nullptr;
    }
    f->file = file;
    strcpy(f->name, name);
    f->size = QorvanOS::OS->SystemFileSize(file);
    f->position = 0;
    f->osPosition = 0;
    f->flags = flags;
    f->bufferSize = 0;
    // If the buffer cannot be allocated, bufferSize stays 0 and all reads and writes go straight
    // to the OS.
    if (flags != QORFILE_UNBUFFERED) {
        if (DefaultFileBuffer > 0) {
            f->buffer = static_cast<u8 *>(QorvanMemory::AllocMemory(static_cast<u32>(DefaultFileBuffer)));
            if (f->buffer)
                f->bufferSize = DefaultFileBuffer;
        }
        fopen_count++;
    }
    // The OS handle is also the caller's handle; ValidFile finds the record by it.
    return file;
}

bool QorvanFile::FileClose(void *handle) {
    FileLock lock;
    QorFileObject *f = ValidFile(handle);
    if (!f)
        return false;
    return CloseRecord(f);
}

void QorvanFile::FileSystemShutDown() {
    FileLock lock;
    u32 i = 0;
    while (FileList && i < FileListUsed) {
        QorFileObject *f = &FileList[i];
        if (f->file && f->flags != QORFILE_UNBUFFERED)
            CloseRecord(f); // the last record now sits at i: look at it again
        else
            i++;
    }
}

bool QorvanFile::FileExists(const char *path, u8 flags) {
    FileLock lock;
    char name[NameSize];
    if (!RewrittenPath(name, path, flags))
        return false;
    // Tested by a read-only OS open that is closed at once; no record is used.
    void *file = QorvanOS::OS->SystemFileOpen(name, QORFILE_READ);
    if (!file)
        return false;
    QorvanOS::OS->SystemFileClose(file);
    return true;
}

// ---------------------------------------------------------------------------------------
// Reading and writing

s32 QorvanFile::FileRead(void *handle, void *buffer, s32 n, u8 mode) {
    if (!buffer || n < 1)
        return 0;
    FileLock lock;
    QorFileObject *f = ValidFile(handle);
    if (!f)
        return 0;
    return ReadRecord(f, buffer, n, mode);
}

s32 QorvanFile::FileWrite(void *handle, const void *data, s32 n) {
    if (!data || n < 1)
        return 0;
    FileLock lock;
    QorFileObject *f = ValidFile(handle);
    if (!f)
        return 0;
    return WriteRecord(f, data, n);
}

// whence 0, 1 and 2 count from the start, the caller's position and the size measured at open;
// other values do nothing.
void QorvanFile::FileSeek(void *handle, s32 offset, s32 whence) {
    FileLock lock;
    QorFileObject *f = ValidFile(handle);
    if (!f)
        return;
    s64 base;
    if (whence == 0)
        base = 0;
    else if (whence == 1)
        base = f->position;
    else if (whence == 2)
        base = f->size;
    else
        return;
    // Example: position 10, offset -20 and whence 1 give -10, clamped to 0; a target past the size
    // stands, and reads there return 0.
    s64 target = base + offset;
    if (target < 0)
        target = 0;
    if (target > 0xFFFFFFFFll)
        target = 0xFFFFFFFFll;
    SeekRecord(f, static_cast<u32>(target));
}

void QorvanFile::FileRewind(void *handle) {
    FileLock lock;
    QorFileObject *f = ValidFile(handle);
    if (!f)
        return;
    FlushWriteBehind(f);
    QorvanOS::OS->SystemFileRewind(f->file);
    f->position = 0;
    f->osPosition = 0;
    EmptyBuffer(f);
}

// Reads the table without the lock; 0xFFFFFFFF marks an unknown handle.
u32 QorvanFile::FilePoss(void *handle) {
    QorFileObject *f = ValidFile(handle);
    return f ? f->position : 0xFFFFFFFFu;
}

u32 QorvanFile::FileSize(void *handle) {
    QorFileObject *f = ValidFile(handle);
    return f ? f->size : 0;
}

bool QorvanFile::FileEOF(void *handle) {
    QorFileObject *f = ValidFile(handle);
    return f ? f->position >= f->size : true;
}

u8 QorvanFile::FileReadByte(void *handle) {
    u8 byte = 0;
    // End of file, an error and a stored zero all give 0.
    if (FileRead(handle, &byte, 1, 0) != 1)
        return 0;
    return byte;
}

s32 QorvanFile::FileWriteByte(void *handle, u8 byte) { return FileWrite(handle, &byte, 1); }

// Reads up to a zero byte; false only for an unknown handle.
bool QorvanFile::FileReadString(void *handle, char *buffer, s32 max) {
    FileLock lock;
    QorFileObject *f = ValidFile(handle);
    if (!f)
        return false;
    if (!buffer || max < 1)
        return true;
    s32 stored = 0;
    buffer[0] = 0;
    // Example with max 4 and stored abcdef and a zero: abc is kept, d is read and dropped, and the
    // next read starts at e.
    for (;;) {
        u8 byte = 0;
        if (ReadRecord(f, &byte, 1, 0) != 1 || byte == 0)
            break;
        // The byte that does not fit has been consumed already.
        if (stored >= max - 1)
            break;
        buffer[stored++] = static_cast<char>(byte);
    }
    buffer[stored] = 0;
    return true;
}

// True only when the line has a byte, so an empty line and the end of file both give false.
bool QorvanFile::FileReadLine(void *handle, char *buffer, s32 max) {
    FileLock lock;
    QorFileObject *f = ValidFile(handle);
    if (!f || !buffer || max < 1)
        return false;
    s32 stored = 0;
    buffer[0] = 0;
    // A line longer than max - 1 stops before its end, which the next call returns.
    while (f->position < f->size && stored < max - 1) {
        u8 byte = 0;
        if (ReadRecord(f, &byte, 1, 0) != 1)
            break;
        if (byte != 13 && byte != 10) {
            buffer[stored++] = static_cast<char>(byte);
            continue;
        }
        // Two line-end bytes in a row count as one line end. At the end of the file
        // there is no following byte to give back.
        u8 next = 0;
        if (ReadRecord(f, &next, 1, 0) == 1 && next != 13 && next != 10) {
            // Example: for ab CR cd, c was read to look for a second line end and is given back by
            // stepping back in the buffer, or by a seek when it was not buffered.
            if (f->bufferPosition > 0) {
                f->bufferPosition--;
                f->position--;
            } else {
                SeekRecord(f, f->position - 1);
            }
        }
        break;
    }
    buffer[stored] = 0;
    return stored > 0;
}

// Writes at most 4999 formatted bytes and returns 1 when all of them were written, else 0.
s32 QorvanFile::FileWriteString(void *handle, const char *format, ...) {
    if (!format)
        return 0;
    char text[5000];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (length < 0)
        return 0;
    // Text that would not fit is cut at the buffer.
    if (length >= static_cast<int>(sizeof(text)))
        length = static_cast<int>(sizeof(text)) - 1;
    if (length == 0)
        return ValidFile(handle) ? 1 : 0;
    return FileWrite(handle, text, length) == length ? 1 : 0;
}

// These forms use big-endian order.
u32 QorvanFile::FileReadLong(void *handle) { return QorvanEndian::FileReadLongMSB(handle); }
u16 QorvanFile::FileReadWord(void *handle) { return QorvanEndian::FileReadWordMSB(handle); }
s32 QorvanFile::FileWriteLong(void *handle, u32 value) {
    return QorvanEndian::FileWriteLongMSB(handle, value);
}
s32 QorvanFile::FileWriteWord(void *handle, u16 value) {
    return QorvanEndian::FileWriteWordMSB(handle, value);
}

// ---------------------------------------------------------------------------------------
// Whole files and folders

bool QorvanFile::FileCopy(const char *source, const char *destination) {
    // True only when every chunk was written in full and the destination closed with no failed
    // write.
    const s32 chunk = 32000;
    u8 *buffer = static_cast<u8 *>(QorvanMemory::AllocMemory(chunk));
    if (!buffer)
        return false;
    void *from = FileOpen(source, QORFILE_READ);
    void *to = from ? FileOpen(destination, QORFILE_WRITE) : nullptr;
    bool ok = from && to;
    if (ok) {
        for (;;) {
            s32 got = FileRead(from, buffer, chunk, 0);
            if (got <= 0)
                break;
            // A copy that did not arrive in full is not a copy.
            if (FileWrite(to, buffer, got) != got) {
                ok = false;
                break;
            }
            // A read shorter than a chunk ends the copy.
            if (got < chunk)
                break;
            QorvanOS::RelaxThread(0);
        }
    }
    FileClose(from);
    // Closing flushes collected bytes and reports any write that failed through this handle.
    if (to && !FileClose(to))
        ok = false;
    QorvanMemory::FreeMemory(buffer);
    return ok;
}

// Feeds the whole file to digest in 102400-byte chunks; true once the file opened and the chunk
// was allocated, whatever the reads returned.
bool QorvanFile::FileValidate(const char *path, QorMD5 *digest) {
    if (!digest)
        return false;
    void *file = FileOpen(path, QORFILE_READ);
    if (!file)
        return false;
    const s32 chunk = 102400;
    u8 *buffer = static_cast<u8 *>(QorvanMemory::AllocMemory(chunk));
    if (!buffer) {
        FileClose(file);
        return false;
    }
    for (;;) {
        s32 got = FileRead(file, buffer, chunk, 0);
        if (got <= 0)
            break;
        digest->Update(buffer, static_cast<u32>(got));
    }
    QorvanMemory::FreeMemory(buffer);
    FileClose(file);
    return true;
}

bool QorvanFile::FileDelete(const char *path) {
    // Existence is checked with the read-mode rewrite, while the name passed to the OS is
    // rewritten as a storage path.
    if (!FileExists(path, QORFILE_READ))
        return false;
    char name[NameSize];
    if (!RewrittenPath(name, path, QORFILE_STORAGE))
        return false;
    return QorvanOS::OS->SystemFileDelete(name);
}

bool QorvanFile::MakeDir(const char *path, u8 flags) {
    char name[NameSize];
    if (!RewrittenPath(name, path, flags))
        return false;
    return QorvanOS::OS->MakeDir(name);
}

bool QorvanFile::ChangeDir(const char *path) { return QorvanOS::OS->ChangeDir(path); }
