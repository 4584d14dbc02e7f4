#include <cstdlib>
#include <set>
#include <sys/stat.h>

#include "FileFixture.h"
#include "framework/QorMD5.h"

namespace {

// Hands out fake file handles without touching the disk, so the table can be filled
// without using up the process's descriptors. Names containing "missing" fail.
class FakeHandleOS : public OSGeneric {
  public:
    std::set<void *> live;
    void *SystemFileOpen(const char *path, u8) override {
        if (strstr(path, "missing"))
            return nullptr;
        void *h = malloc(1);
        live.insert(h);
        return h;
    }
    void SystemFileClose(void *file) override {
        live.erase(file);
        free(file);
    }
    u32 SystemFileSize(void *) override { return 0; }
};

// Fake handles whose writes are counted by size and never read, so a count can be
// tested without a buffer of that many bytes behind it.
class SizeOnlyWritesOS : public FakeHandleOS {
  public:
    std::vector<u32> writes;
    u32 SystemFileWrite(void *, const void *, u32 n) override {
        writes.push_back(n);
        return n;
    }
};

// The Linux back-end's rule: relative paths get the application path in front.
class AppPathOS : public OSGeneric {
  public:
    std::string madeDir;
    void ModifyPath(char *path) override {
        if (path[0] == '.' || path[0] == '/')
            return;
        std::string full = std::string(QorvanOS::AppPath) + path;
        strcpy(path, full.c_str());
    }
    bool MakeDir(const char *path) override {
        madeDir = path;
        return true;
    }
};

} // namespace

class FileTest : public FileFixture {};

TEST_F(FileTest, HandleLimitIsOneThousandAndFailedOpensCostNothing) {
    FakeHandleOS fake;
    QorvanOS::OS = &fake;
    const u32 before = QorvanFile::FileListUsed;
    const u16 counted = QorvanFile::fopen_count;
    std::vector<void *> handles;
    while (QorvanFile::FileListUsed < 1000) {
        void *h = QorvanFile::FileOpen("file", QORFILE_READ);
        ASSERT_NE(h, nullptr);
        handles.push_back(h);
    }
    EXPECT_EQ(QorvanFile::FileOpen("file", QORFILE_READ), nullptr);
    EXPECT_EQ(QorvanFile::FileListUsed, 1000u);

    // Closing any one makes room; the others stay valid although records moved.
    EXPECT_TRUE(QorvanFile::FileClose(handles[10]));
    handles.erase(handles.begin() + 10);
    void *again = QorvanFile::FileOpen("file", QORFILE_READ);
    ASSERT_NE(again, nullptr);
    handles.push_back(again);
    for (void *h : handles)
        EXPECT_NE(QorvanFile::ValidFile(h), nullptr);

    for (void *h : handles)
        QorvanFile::FileClose(h);
    EXPECT_EQ(QorvanFile::FileListUsed, before);
    EXPECT_EQ(QorvanFile::fopen_count, counted);
    EXPECT_TRUE(fake.live.empty());

    for (int i = 0; i < 2000; i++)
        EXPECT_EQ(QorvanFile::FileOpen("missing", QORFILE_READ), nullptr);
    EXPECT_EQ(QorvanFile::FileListUsed, before);

    // Unknown and null handles are ignored everywhere.
    int local = 0;
    char text[8];
    EXPECT_FALSE(QorvanFile::FileClose(&local));
    EXPECT_FALSE(QorvanFile::FileClose(nullptr));
    EXPECT_EQ(QorvanFile::FileRead(&local, text, 4), 0);
    EXPECT_EQ(QorvanFile::FileWrite(&local, "abc", 3), 0);
    EXPECT_EQ(QorvanFile::FilePoss(&local), 0xFFFFFFFFu);
    EXPECT_EQ(QorvanFile::FileSize(&local), 0u);
    EXPECT_TRUE(QorvanFile::FileEOF(&local));
    EXPECT_FALSE(QorvanFile::FileReadLine(&local, text, 8));
    EXPECT_FALSE(QorvanFile::FileReadString(&local, text, 8));
}

TEST_F(FileTest, PathRewriteTable) {
    AppPathOS app;
    QorvanOS::OS = &app;
    strcpy(QorvanOS::AppPath, "/app/");
    struct Case {
        const char *storage;
        const char *content;
        const char *path;
        u8 flags;
        const char *expected;
    } cases[] = {
        {"/st/", "/ct/", "save\\game000.sav", 0x20, "/st/save/game000.sav"},
        {"/st/", "/ct/", "save\\game000.sav", 0x21, "/st/save/game000.sav"},
        {"/st/", "/ct/", "data\\gfx\\pal0.bbm", 0x00, "/ct/data/gfx/pal0.bbm"},
        {"/st/", "/ct/", "data\\out.dat", 0x01, "/ct/data/out.dat"},
        {"/st/", "/ct/", "a", 0x02, "/st/a"},
        {"/st/", "/ct/", "a", 0x04, "/st/a"},
        {"/st/", "/ct/", "a", 0x08, "/st/a"},
        // No fall-back from an empty storage prefix to the content prefix.
        {"", "/ct/", "config.xml", 0x21, "/app/config.xml"},
        {"", "/ct/", "./config.xml", 0x21, "./config.xml"},
        {"", "", "/abs/file", 0x00, "/abs/file"},
        {"", "data/", "x.dat", 0x00, "/app/data/x.dat"},
        {"", "", ".\\x", 0x00, "./x"},
        // A path the user named stands as it is: no folder, no application path, no slashes turned.
        {"/st/", "/ct/", "shot.bmp", 0x41, "shot.bmp"},
        {"/st/", "/ct/", "pics\\shot.bmp", 0x61, "pics\\shot.bmp"},
    };
    for (const Case &c : cases) {
        QorvanFile::SetStoragePath(c.storage);
        QorvanFile::SetContentPath(c.content);
        char path[QORFILE_PATH_SIZE];
        strcpy(path, c.path);
        EXPECT_TRUE(QorvanFile::ModifyPath(path, c.flags));
        EXPECT_STREQ(path, c.expected) << c.path << " flags " << int(c.flags);
    }

    // A rewritten path as long as the system takes is kept whole; one that would not fit a
    // file record is refused, not cut.
    QorvanFile::SetStoragePath("");
    QorvanFile::SetContentPath(std::string(3000, 'c').c_str());
    char path[QORFILE_PATH_SIZE];
    strcpy(path, std::string(QORFILE_PATH_SIZE - 1 - 3000 - 5, 'p').c_str());
    EXPECT_TRUE(QorvanFile::ModifyPath(path, QORFILE_READ));
    EXPECT_EQ(strlen(path), QORFILE_PATH_SIZE - 1);
    strcpy(path, std::string(QORFILE_PATH_SIZE - 3000 - 5, 'p').c_str());
    EXPECT_FALSE(QorvanFile::ModifyPath(path, QORFILE_READ));
    EXPECT_STREQ(path, "");
    EXPECT_EQ(QorvanFile::FileOpen(std::string(1500, 'p').c_str(), QORFILE_READ), nullptr);
    EXPECT_FALSE(QorvanFile::FileExists(std::string(1500, 'p').c_str(), QORFILE_READ));

    // Prefixes too long for a path are ignored; empty ones read as null.
    QorvanFile::SetStoragePath("/keep/");
    QorvanFile::SetStoragePath(std::string(QORFILE_PATH_SIZE, 's').c_str());
    EXPECT_STREQ(QorvanFile::GetStoragePath(), "/keep/");
    QorvanFile::SetStoragePath(std::string(QORFILE_PATH_SIZE - 1, 's').c_str());
    EXPECT_EQ(strlen(QorvanFile::GetStoragePath()), QORFILE_PATH_SIZE - 1);
    QorvanFile::SetStoragePath("/keep/");
    QorvanFile::SetContentPath("");
    EXPECT_EQ(QorvanFile::GetContentPath(), nullptr);

    // Folders are made under the rewritten path.
    EXPECT_TRUE(QorvanFile::MakeDir("tarvolk\\", QORFILE_STORAGE));
    EXPECT_EQ(app.madeDir, "/keep/tarvolk/");
}

TEST_F(FileTest, AFolderDeeperThanTheOldNameFieldIsWrittenAndReadBack) {
    // Content prefix and name together over 700 characters, each folder within the
    // system's 255 for one name.
    std::string folder = dir;
    for (char c : {'a', 'b', 'c'}) {
        folder += "/" + std::string(200, c);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    QorvanFile::SetContentPath((folder + "/").c_str());
    ASSERT_STREQ(QorvanFile::GetContentPath(), (folder + "/").c_str());
    const std::string name = std::string(100, 'n') + ".dat";
    void *out = QorvanFile::FileOpen(name.c_str(), QORFILE_WRITE);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(QorvanFile::FileWrite(out, "deep", 4), 4);
    EXPECT_TRUE(QorvanFile::FileClose(out));
    EXPECT_EQ(Read(folder + "/" + name), "deep");
    EXPECT_TRUE(QorvanFile::FileExists(name.c_str(), QORFILE_READ));
    void *in = QorvanFile::FileOpen(name.c_str(), QORFILE_READ);
    ASSERT_NE(in, nullptr);
    char text[8] = {};
    EXPECT_EQ(QorvanFile::FileRead(in, text, 8), 4);
    EXPECT_STREQ(text, "deep");
    QorvanFile::FileClose(in);
}

TEST_F(FileTest, SafeJoinKeepsNamesInsideTheirFolder) {
    struct Case {
        const char *folder;
        const char *name;
        const char *expected; // null: refused
    } cases[] = {
        {"maps/", "mission1.map", "maps/mission1.map"},
        {"maps", "mission1.map", "maps/mission1.map"},
        {"", "temp.sav", "temp.sav"},
        {"maps/", "sub\\a.map", "maps/sub/a.map"},
        {"maps/", "...", "maps/..."},
        {"maps/", "a..b", "maps/a..b"},
        {"maps/", "../x", nullptr},
        {"maps/", "..", nullptr},
        {"maps/", "a/../../x", nullptr},
        {"maps/", "a/..", nullptr},
        {"maps/", "..\\x", nullptr},
        {"maps/", "/etc/passwd", nullptr},
        {"maps/", "\\etc\\passwd", nullptr},
        {"maps/", "", nullptr},
    };
    for (const Case &c : cases) {
        char out[64];
        bool ok = QorvanFile::SafeJoin(out, sizeof(out), c.folder, c.name);
        EXPECT_EQ(ok, c.expected != nullptr) << c.name;
        EXPECT_STREQ(out, c.expected ? c.expected : "") << c.name;
    }
    char out[8];
    EXPECT_TRUE(QorvanFile::SafeJoin(out, sizeof(out), "ab/", "cdef"));
    EXPECT_FALSE(QorvanFile::SafeJoin(out, sizeof(out), "ab/", "cdefg"));
    EXPECT_FALSE(QorvanFile::SafeJoin(out, sizeof(out), "ab/", nullptr));
}

TEST_F(FileTest, ReadAheadServesSmallReadsFromTheBuffer) {
    std::string bytes;
    for (int i = 0; i < 3000; i++)
        bytes += static_cast<char>(i * 7);
    std::string path = Write("data.bin", bytes);
    void *h = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QorvanFile::FileSize(h), 3000u);
    for (int i = 0; i < 3000; i++) {
        u8 b = 0;
        ASSERT_EQ(QorvanFile::FileRead(h, &b, 1), 1);
        ASSERT_EQ(b, static_cast<u8>(bytes[i])) << i;
    }
    EXPECT_EQ(os.reads, (std::vector<u32>{1024, 1024, 952}));
    EXPECT_TRUE(QorvanFile::FileEOF(h));
    u8 none[4];
    EXPECT_EQ(QorvanFile::FileRead(h, none, 4), 0);

    // 10 asked with 4 left before the size: 4 delivered, position at the size.
    QorvanFile::FileSeek(h, -4, 2);
    u8 tail[10];
    EXPECT_EQ(QorvanFile::FileRead(h, tail, 10), 4);
    EXPECT_EQ(QorvanFile::FilePoss(h), 3000u);
    EXPECT_EQ(0, memcmp(tail, bytes.data() + 2996, 4));

    // A read of at least the buffer size, or one with mode bit 0, goes to the OS as it is;
    // a read that crosses the buffered bytes takes them first.
    os.Reset();
    QorvanFile::FileRewind(h);
    std::vector<u8> big(1500);
    EXPECT_EQ(QorvanFile::FileRead(h, big.data(), 1500), 1500);
    EXPECT_EQ(QorvanFile::FileRead(h, big.data(), 8, 1), 8);
    EXPECT_EQ(QorvanFile::FileRead(h, big.data(), 2), 2);
    EXPECT_EQ(QorvanFile::FileRead(h, big.data(), 1100), 1100);
    EXPECT_EQ(0, memcmp(big.data(), bytes.data() + 1510, 1100));
    EXPECT_EQ(os.reads, (std::vector<u32>{1500, 8, 1024, 468}));
    EXPECT_EQ(QorvanFile::FilePoss(h), 2610u);
    EXPECT_TRUE(QorvanFile::FileClose(h));
}

TEST_F(FileTest, WriteBehindCollectsUpToTheBufferSize) {
    std::string path = Path("out.bin");
    void *h = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE);
    ASSERT_NE(h, nullptr);
    std::string block(1024, 'x');
    EXPECT_EQ(QorvanFile::FileWrite(h, block.data(), 1024), 1024);
    EXPECT_TRUE(os.writes.empty());
    EXPECT_EQ(QorvanFile::FileWriteByte(h, 'y'), 1);
    EXPECT_EQ(os.writes, (std::vector<u32>{1024, 1}));
    EXPECT_EQ(QorvanFile::FileWrite(h, "abc", 3), 3);
    EXPECT_EQ(QorvanFile::FileWriteString(h, "%d-%s", 42, "z"), 1);
    EXPECT_EQ(QorvanFile::FilePoss(h), 1032u);
    EXPECT_EQ(os.writes.size(), 2u);
    EXPECT_TRUE(QorvanFile::FileClose(h));
    EXPECT_EQ(os.writes, (std::vector<u32>{1024, 1, 7}));
    EXPECT_EQ(Read(path), block + "yabc42-z");

    // Writes to the storage folder (0x21) go straight through, one OS call each.
    os.Reset();
    h = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE | QORFILE_STORAGE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QorvanFile::FileWrite(h, "ab", 2), 2);
    EXPECT_EQ(QorvanFile::FileWriteLong(h, 0x01020304), 4);
    EXPECT_EQ(QorvanFile::FileWriteWord(h, 0x0506), 2);
    EXPECT_EQ(os.writes.size(), 3u);
    EXPECT_TRUE(QorvanFile::FileClose(h));
    EXPECT_EQ(Read(path), std::string("ab\x01\x02\x03\x04\x05\x06", 8));

    // Reading back big-endian; a handle opened for reading refuses writes.
    h = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
    ASSERT_NE(h, nullptr);
    QorvanFile::FileSeek(h, 2, 0);
    EXPECT_EQ(QorvanFile::FileReadLong(h), 0x01020304u);
    EXPECT_EQ(QorvanFile::FileReadWord(h), 0x0506u);
    os.Reset();
    EXPECT_EQ(QorvanFile::FileWrite(h, "zz", 2), 0);
    EXPECT_TRUE(os.writes.empty());
    EXPECT_TRUE(QorvanFile::FileClose(h));
    EXPECT_EQ(Read(path).size(), 8u);
}

TEST_F(FileTest, TheLargestCountAfterCollectedBytesIsWrittenThrough) {
    SizeOnlyWritesOS fake;
    QorvanOS::OS = &fake;
    void *h = QorvanFile::FileOpen("file", QORFILE_WRITE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QorvanFile::FileWrite(h, "ab", 2), 2);
    // The count must not wrap when added to the two collected bytes.
    const char byte = 0;
    EXPECT_EQ(QorvanFile::FileWrite(h, &byte, 0x7FFFFFFF), 0x7FFFFFFF);
    EXPECT_EQ(fake.writes, (std::vector<u32>{2, 0x7FFFFFFFu}));
    EXPECT_TRUE(QorvanFile::FileClose(h));
}

TEST_F(FileTest, WritesToAFullDiskAreReportedAsFailures) {
    // Collected bytes that cannot be written out make the close fail.
    void *h = QorvanFile::FileOpen("/dev/full", QORFILE_WRITE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QorvanFile::FileWrite(h, "abc", 3), 3);
    EXPECT_FALSE(QorvanFile::FileClose(h));

    // Large writes and writes past the buffer report the failure at once.
    h = QorvanFile::FileOpen("/dev/full", QORFILE_WRITE);
    ASSERT_NE(h, nullptr);
    std::string block(2000, 'x');
    EXPECT_EQ(QorvanFile::FileWrite(h, block.data(), 2000), 0);
    EXPECT_EQ(QorvanFile::FileWrite(h, block.data(), 1000), 1000);
    EXPECT_EQ(QorvanFile::FileWrite(h, block.data(), 100), 0);
    EXPECT_FALSE(QorvanFile::FileClose(h));

    // Straight-through writes, and the formatted writer.
    h = QorvanFile::FileOpen("/dev/full", QORFILE_WRITE | QORFILE_STORAGE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QorvanFile::FileWrite(h, "abc", 3), 0);
    EXPECT_EQ(QorvanFile::FileWriteString(h, "%s", "abc"), 0);
    EXPECT_FALSE(QorvanFile::FileClose(h));

    // Copying onto a full disk is not a copy.
    std::string source = Write("src.bin", std::string(40000, 'q'));
    EXPECT_FALSE(QorvanFile::FileCopy(source.c_str(), "/dev/full"));
}

TEST_F(FileTest, LineReaderTable) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines; // "!" marks a line reported as false (empty)
    } cases[] = {
        {"ab\n\ncd", {"ab", "cd"}},
        {"ab\r\n\r\ncd", {"ab", "!", "cd"}},
        {"ab\r\ncd\r\n", {"ab", "cd"}},
        {"ab\rcd\ref", {"ab", "cd", "ef"}},
        {"ab\n\rcd\n", {"ab", "cd"}},
        {"ab\r\rcd", {"ab", "cd"}},
        {"last line", {"last line"}},
        {"\n", {"!"}},
        {"a\nb", {"a", "b"}},
        {std::string(1023, 'a') + "\rx\n", {std::string(1023, 'a'), "x"}},
        {std::string(1022, 'a') + "\r\nx", {std::string(1022, 'a'), "x"}},
        {std::string(1023, 'a') + "\r\nx", {std::string(1023, 'a'), "x"}},
    };
    // Through the read-ahead buffer, without any buffer, and with a tiny one.
    for (s32 bufferSize : {1024, 0, 3}) {
        QorvanFile::DefaultFileBuffer = bufferSize;
        for (const Case &c : cases) {
            std::string path = Write("lines.txt", c.bytes);
            void *h = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
            ASSERT_NE(h, nullptr);
            std::vector<std::string> got;
            // Bounded: a reader that stops advancing must not hang the test.
            for (int guard = 0; !QorvanFile::FileEOF(h) && guard < 10; guard++) {
                char line[2000];
                bool ok = QorvanFile::FileReadLine(h, line, sizeof(line));
                EXPECT_EQ(ok, line[0] != 0);
                got.push_back(ok ? line : "!");
            }
            EXPECT_EQ(got, c.lines) << "buffer " << bufferSize << ": " << c.bytes.substr(0, 12);
            QorvanFile::FileClose(h);
        }
    }

    // A line longer than the buffer is delivered in pieces of max-1 characters.
    std::string path = Write("long.txt", "abcdefg\nh");
    void *h = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
    char line[4];
    std::vector<std::string> got;
    while (!QorvanFile::FileEOF(h) && got.size() < 10) {
        QorvanFile::FileReadLine(h, line, sizeof(line));
        got.push_back(line);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"abc", "def", "g", "h"}));
    QorvanFile::FileClose(h);
}

TEST_F(FileTest, StringReaderStopsAtZeroOrTheLimit) {
    std::string path = Write("strings.bin", std::string("abcdef\0gh\0", 10) + "tail");
    void *h = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
    ASSERT_NE(h, nullptr);
    char text[8];
    EXPECT_TRUE(QorvanFile::FileReadString(h, text, 4));
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(QorvanFile::FilePoss(h), 4u); // 'd' was consumed by the limit
    EXPECT_TRUE(QorvanFile::FileReadString(h, text, 4));
    EXPECT_STREQ(text, "ef");
    EXPECT_TRUE(QorvanFile::FileReadString(h, text, 4));
    EXPECT_STREQ(text, "gh");
    EXPECT_TRUE(QorvanFile::FileReadString(h, text, 8));
    EXPECT_STREQ(text, "tail"); // the end of the file ends the text too
    EXPECT_TRUE(QorvanFile::FileReadString(h, text, 8));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(QorvanFile::FileReadByte(h), 0);
    QorvanFile::FileClose(h);
}

TEST_F(FileTest, WholeFileHelpersAndShutDown) {
    std::string source = Write("abc.txt", "abc");
    QorMD5 digest;
    ASSERT_TRUE(QorvanFile::FileValidate(source.c_str(), &digest));
    digest.Finalize();
    EXPECT_STREQ(digest.GetDigestString(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_FALSE(QorvanFile::FileValidate(Path("none").c_str(), &digest));

    std::string big;
    for (int i = 0; i < 70000; i++)
        big += static_cast<char>('a' + i % 26);
    source = Write("big.txt", big);
    QorvanFile::SetContentPath((dir + "/").c_str());
    EXPECT_TRUE(QorvanFile::FileCopy("big.txt", "copy.txt"));
    EXPECT_EQ(Read(Path("copy.txt")), big);
    EXPECT_FALSE(QorvanFile::FileCopy("none.txt", "copy2.txt"));
    EXPECT_TRUE(QorvanFile::FileExists("copy.txt", QORFILE_READ));
    EXPECT_FALSE(QorvanFile::FileExists("copy2.txt", QORFILE_READ));
    // The default OS interface does not delete.
    EXPECT_FALSE(QorvanFile::FileDelete("copy.txt"));
    EXPECT_TRUE(QorvanFile::FileExists("copy.txt", QORFILE_READ));
    EXPECT_FALSE(QorvanFile::ChangeDir("/"));

    // The shut-down sweep closes everything but unbuffered (0x08) files.
    const u32 before = QorvanFile::FileListUsed;
    const u16 counted = QorvanFile::fopen_count;
    QorvanFile::SetStoragePath((dir + "/").c_str());
    void *a = QorvanFile::FileOpen("big.txt", QORFILE_READ);
    void *b = QorvanFile::FileOpen("raw.bin", QORFILE_UNBUFFERED);
    void *c = QorvanFile::FileOpen("out.txt", QORFILE_WRITE);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(QorvanFile::fopen_count, counted + 2);
    EXPECT_EQ(QorvanFile::ValidFile(b)->bufferSize, 0);
    EXPECT_EQ(QorvanFile::FileWrite(c, "pending", 7), 7);
    QorvanFile::FileSystemShutDown();
    EXPECT_EQ(QorvanFile::FileListUsed, before + 1);
    EXPECT_NE(QorvanFile::ValidFile(b), nullptr);
    EXPECT_EQ(Read(Path("out.txt")), "pending");
    EXPECT_TRUE(QorvanFile::FileClose(b));
    EXPECT_EQ(QorvanFile::fopen_count, counted);
}
