// Whole files replaced through a temporary file: the new file takes the old one's place only
// when all of it was written; every failure leaves the old file as it was, no temporary file
// behind, and says what failed.
#include <filesystem>
#include <functional>

#include "FileFixture.h"

namespace {

// Every write of the OS reaches nothing, as on a full disk.
class FullDiskOS : public OSGeneric {
  public:
    u32 SystemFileWrite(void *, const void *, u32) override { return 0; }
};

class FileReplaceTest : public FileFixture {};

} // namespace

TEST_F(FileReplaceTest, TheOldFileIsReplacedOnlyByAWholeNewOne) {
    FullDiskOS full;
    Write("plain", ""); // a file where a folder would have to be
    std::filesystem::create_directories(Path("folder") + "/inside");
    const std::string old = "old contents";
    struct Case {
        const char *name;
        std::string path; // "" for one longer than the system takes
        bool oldFile;     // an old file is there before
        bool writes;      // what the write step answers
        bool fullDisk;    // the OS takes no byte
        bool sync;
        bool ok;
        const char *why; // the start of the reason ("" and nothing more on success)
    } cases[] = {
        {"a new file", Path("new.cfg"), false, true, false, false, true, ""},
        {"an old file replaced", Path("old.cfg"), true, true, false, false, true, ""},
        {"flushed to the disk", Path("synced.sav"), true, true, false, true, true, ""},
        {"the write fails", Path("kept.cfg"), true, false, false, false, false, "the write"},
        {"the bytes reach nothing", Path("full.cfg"), true, true, true, false, false,
         "not every byte reached the disk"},
        {"a folder that cannot be made", Path("plain") + "/sub/x.cfg", false, true, false, false, false,
         "cannot create "},
        {"a folder where the file goes", Path("folder"), false, true, false, false, false, "cannot rename "},
        {"a name too long", "", false, true, false, false, false, "the name is too long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path.empty() ? dir + "/" + std::string(QORFILE_PATH_SIZE, 'n') : c.path;
        if (c.oldFile)
            Write(path.substr(dir.size() + 1).c_str(), old);
        QorvanOS::OS = c.fullDisk ? static_cast<OSGeneric *>(&full) : &os;
        std::string why = "left over";
        const bool ok = QorvanFile::FileReplace(
            path.c_str(), QORFILE_WRITE,
            [&](void *file) {
                EXPECT_EQ(QorvanFile::FileWrite(file, "new", 3), 3);
                if (!c.writes)
                    why = "the write step failed";
                return c.writes;
            },
            c.sync, &why);
        QorvanOS::OS = &os;
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        if (c.ok) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(Read(path), "new");
        } else if (c.oldFile) {
            EXPECT_EQ(Read(path), old);
        } else if (!c.path.empty() && c.path != Path("folder")) {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        if (!c.path.empty()) {
            EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "a temporary file is left";
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder") + "/inside"));
    EXPECT_FALSE(QorvanFile::FileReplace(nullptr, QORFILE_WRITE, [](void *) { return true; }));
}

TEST_F(FileReplaceTest, ThePathIsTheStorageFoldersOrAsItStands) {
    QorvanFile::SetStoragePath((dir + "/storage/").c_str());
    QorvanFile::SetContentPath((dir + "/content/").c_str());
    std::filesystem::create_directories(dir + "/storage");
    auto write = [](const char *text) {
        return [text](void *file) {
            return QorvanFile::FileWrite(file, text, s32(strlen(text))) == s32(strlen(text));
        };
    };
    std::string why;
    EXPECT_TRUE(
        QorvanFile::FileReplace("setup.cfg", QORFILE_STORAGE | QORFILE_WRITE, write("kept"), false, &why))
        << why;
    EXPECT_EQ(Read(dir + "/storage/setup.cfg"), "kept");
    // A path the user named stands as it is, whatever the folders: here an absolute one.
    EXPECT_TRUE(QorvanFile::FileReplace(Path("picture.bmp").c_str(), QORFILE_WRITE | QORFILE_AS_GIVEN,
                                        write("BM"), false, &why))
        << why;
    EXPECT_EQ(Read(Path("picture.bmp")), "BM");
    EXPECT_FALSE(std::filesystem::exists(dir + "/content"));
}
