// The framework's file layer: a table of open files with small read-ahead and
// write-behind buffers, and a path rewrite that puts every path under the content
// folder (data) or the storage folder (what the program writes for the user).
#pragma once
#include <functional>
#include <string>

#include "framework/QorTypes.h"
#include "framework/QorXMLEntry.h"

class QorMD5;

// The longest path the system takes, its terminating zero included (PATH_MAX on Linux): a
// file record's name, the folder prefixes and the application path each hold one.
constexpr u32 QORFILE_PATH_SIZE = 4096;

enum : u8 {
    QORFILE_READ = 0x00,       // "rb", content folder
    QORFILE_WRITE = 0x01,      // "wb", content folder, write-behind buffer
    QORFILE_UPDATE = 0x02,     // "r+", storage folder
    QORFILE_APPEND = 0x04,     // "a+", storage folder
    QORFILE_UNBUFFERED = 0x08, // "wb" without any buffering, storage folder
    QORFILE_FREE = 0x10,       // marks a free record
    QORFILE_STORAGE = 0x20,    // storage folder, combined with the mode bits
    QORFILE_AS_GIVEN = 0x40,   // the path as it stands, no folder put in front (a path the
                               // user named), combined with the mode bits
};

struct QorFileObject {
    void *file;
    u32 size;
    u32 position;
    u32 osPosition;
    char name[QORFILE_PATH_SIZE];
    u8 flags;
    u8 *buffer;
    s32 bufferSize;
    s32 bufferPosition;
    s32 bufferFill; // read-ahead: bytes the last OS read put into the buffer
    u8 failed;      // set when a write did not reach the OS in full; FileClose reports it
    void Clear();
};

class QorvanFile {
  public:
    static void SetMaxFiles(u32 n);
    static QorFileObject *FindFreeFile();
    static QorFileObject *ValidFile(void *handle);
    static void SetContentPath(const char *text);
    static void SetStoragePath(const char *text);
    static const char *GetContentPath();
    static const char *GetStoragePath();
    // Rewrites `path` (a buffer of pathSize bytes) in place. A result that does not
    // fit the buffer or a file record's name leaves the path empty and gives false.
    static bool ModifyPath(char *path, u8 flags, u32 pathSize = QORFILE_PATH_SIZE);
    static void SetFileBufferSize(s32 size);

    static void *FileOpen(const char *path, u8 flags);
    static bool FileClose(void *handle);
    static void FileSystemShutDown();
    static bool FileExists(const char *path, u8 flags);

    static s32 FileRead(void *handle, void *buffer, s32 n, u8 mode = 0);
    static s32 FileWrite(void *handle, const void *data, s32 n);
    static void FileSeek(void *handle, s32 offset, s32 whence);
    static void FileRewind(void *handle);
    static u32 FilePoss(void *handle);
    static u32 FileSize(void *handle);
    static bool FileEOF(void *handle);
    static u8 FileReadByte(void *handle);
    static s32 FileWriteByte(void *handle, u8 byte);
    static bool FileReadString(void *handle, char *buffer, s32 max);
    static bool FileReadLine(void *handle, char *buffer, s32 max);
    static s32 FileWriteString(void *handle, const char *format, ...) __attribute__((format(printf, 2, 3)));
    static u32 FileReadLong(void *handle);
    static u16 FileReadWord(void *handle);
    static s32 FileWriteLong(void *handle, u32 value);
    static s32 FileWriteWord(void *handle, u16 value);

    // Replaces the whole file at path, or makes it: write fills a temporary file beside it
    // (the path and ".tmp", opened with the flags), which is renamed over the file only
    // when write returned true and every byte reached the system (with syncToDisk, the
    // disk itself). Otherwise the temporary file is removed and the file stays as it was:
    // false, with what failed in why when given (cleared first: a write that fails may say
    // why itself, in the same string).
    static bool FileReplace(const char *path, u8 flags, const std::function<bool(void *file)> &write,
                            bool syncToDisk = false, std::string *why = nullptr);

    static bool FileCopy(const char *source, const char *destination);
    static bool FileValidate(const char *path, QorMD5 *digest);
    static bool FileDelete(const char *path);
    static bool MakeDir(const char *path, u8 flags);
    static bool ChangeDir(const char *path);

    // Turns a file name that came from data or from a peer into a path inside
    // `folder`. Refuses absolute names, "..", and names that do not fit.
    static bool SafeJoin(char *out, u32 outSize, const char *folder, const char *name);

    // The flat XML preferences table: element names are the keys.
    static void XMLInit();
    static bool XMLSetString(const char *key, const char *value);
    static bool XMLSetValue(const char *key, s32 number);
    static const char *XMLGetString(const char *key);
    static s32 XMLGetValue(const char *key);
    static bool XMLCompareString(const char *key, const char *text);
    static void XMLDropItem(const char *key);
    static bool XMLLoad(const char *path, u8 flags);
    static bool XMLSave(const char *path, u8 flags);

    static QorXMLEntry XMLData[QORXML_MAX_ENTRIES];
    static s32 XMLEntries;

    static QorFileObject *FileList;
    static u32 FileListSize;
    static u32 FileListUsed;
    static s32 DefaultFileBuffer;
    static u16 fopen_count;
    static char ContentPath[QORFILE_PATH_SIZE];
    static char StoragePath[QORFILE_PATH_SIZE];
};
