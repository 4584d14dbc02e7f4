#include "FileFixture.h"

class XmlPrefsTest : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        QorvanFile::XMLInit();
        QorvanFile::SetStoragePath((dir + "/").c_str());
    }
    void TearDown() override {
        QorvanFile::XMLInit();
        FileFixture::TearDown();
    }

    static std::string Get(const char *key) {
        const char *value = QorvanFile::XMLGetString(key);
        return value ? value : "<null>";
    }
};

TEST_F(XmlPrefsTest, SaveWritesTheFlatFormAndLoadGivesItBack) {
    EXPECT_TRUE(QorvanFile::XMLSetString("Resolution", "1024x768"));
    EXPECT_TRUE(QorvanFile::XMLSetValue("Fullscreen", -1));
    EXPECT_TRUE(QorvanFile::XMLSetString("Name", "Lord of  the hill & co"));
    EXPECT_TRUE(QorvanFile::XMLSetString("Dropped", "gone"));
    QorvanFile::XMLDropItem("DROPPED");
    EXPECT_EQ(Get("Dropped"), "<null>");

    Write("config.xml", "old contents");
    ASSERT_TRUE(QorvanFile::XMLSave("config.xml", QORFILE_WRITE | QORFILE_STORAGE));
    EXPECT_EQ(Read(Path("config.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                        "<QorvanXML>\n"
                                        "\t<Resolution>1024x768</Resolution>\n"
                                        "\t<Fullscreen>-1</Fullscreen>\n"
                                        "\t<Name>Lord of  the hill & co</Name>\n"
                                        "</QorvanXML>\n");
    EXPECT_EQ(Read(Path("config.xml.tmp")), "<missing>");

    QorvanFile::XMLInit();
    EXPECT_EQ(QorvanFile::XMLEntries, 0);
    ASSERT_TRUE(QorvanFile::XMLLoad("config.xml", QORFILE_STORAGE));
    EXPECT_EQ(QorvanFile::XMLEntries, 3); // the declaration and the root hold no text
    EXPECT_EQ(Get("resolution"), "1024x768");
    EXPECT_EQ(QorvanFile::XMLGetValue("FULLSCREEN"), -1);
    EXPECT_EQ(Get("Name"), "Lord of  the hill & co");
    EXPECT_TRUE(QorvanFile::XMLCompareString("name", "LORD OF  THE HILL & CO"));
    EXPECT_FALSE(QorvanFile::XMLCompareString("missing", "x"));
    EXPECT_EQ(QorvanFile::XMLGetValue("missing"), 0);
    EXPECT_EQ(QorvanFile::XMLGetValue("Resolution"), 1024); // what the number reader makes of it

    // A folder that cannot be written: refused, and nothing is left behind.
    EXPECT_FALSE(QorvanFile::XMLSave("nofolder/config.xml", QORFILE_WRITE | QORFILE_STORAGE));
    EXPECT_FALSE(QorvanFile::XMLLoad("nofile.xml", QORFILE_STORAGE));
    EXPECT_EQ(Get("Resolution"), "1024x768");
}

TEST_F(XmlPrefsTest, KeysIgnoreCaseAndTheLaterSpellingWins) {
    EXPECT_TRUE(QorvanFile::XMLSetString("Width", "800"));
    EXPECT_TRUE(QorvanFile::XMLSetString("WIDTH", "1024"));
    EXPECT_EQ(QorvanFile::XMLEntries, 1);
    EXPECT_STREQ(QorvanFile::XMLData[0].label, "WIDTH");
    EXPECT_EQ(Get("width"), "1024");
    // Passing back what the table gave out is safe.
    EXPECT_TRUE(QorvanFile::XMLSetString(QorvanFile::XMLData[0].label, QorvanFile::XMLGetString("width")));
    EXPECT_EQ(Get("Width"), "1024");

    Write("twice.xml", "<a>1</a>\n<A> 2 </A>\n<b>   </b><c>x \t y</c><d>caf\xc3\xa9</d>");
    ASSERT_TRUE(QorvanFile::XMLLoad("twice.xml", QORFILE_STORAGE));
    EXPECT_EQ(Get("a"), "2");
    EXPECT_EQ(Get("b"), "<null>");   // only spaces: not stored
    EXPECT_EQ(Get("c"), "x   y");    // inner white space kept, tab as a space
    EXPECT_EQ(Get("d"), "caf");      // bytes of 128 and above become spaces, then stripped
    EXPECT_EQ(Get("Width"), "1024"); // loading adds to what is there
    int as = 0;
    for (s32 i = 0; i < QorvanFile::XMLEntries; i++)
        as += QorvanFile::XMLData[i].used && strcmp(QorvanFile::XMLData[i].label, "A") == 0;
    EXPECT_EQ(as, 1);
}

TEST_F(XmlPrefsTest, TableHoldsOneHundredEntriesDroppedOnesIncluded) {
    char key[16];
    for (int i = 0; i < 100; i++) {
        snprintf(key, sizeof(key), "key%d", i);
        ASSERT_TRUE(QorvanFile::XMLSetValue(key, i));
    }
    EXPECT_FALSE(QorvanFile::XMLSetString("one-more", "x"));
    EXPECT_TRUE(QorvanFile::XMLSetString("KEY5", "changed")); // existing keys still change
    QorvanFile::XMLDropItem("key7");
    EXPECT_FALSE(QorvanFile::XMLSetString("key7", "back")); // a dropped entry is not reused
    EXPECT_EQ(QorvanFile::XMLEntries, 100);

    // A load into the full table changes known keys and reads to the end.
    Write("more.xml", "<new>1</new><key9>nine</key9>");
    EXPECT_TRUE(QorvanFile::XMLLoad("more.xml", QORFILE_STORAGE));
    EXPECT_EQ(Get("new"), "<null>");
    EXPECT_EQ(Get("key9"), "nine");

    ASSERT_TRUE(QorvanFile::XMLSave("full.xml", QORFILE_WRITE | QORFILE_STORAGE));
    QorvanFile::XMLInit();
    ASSERT_TRUE(QorvanFile::XMLLoad("full.xml", QORFILE_STORAGE));
    EXPECT_EQ(QorvanFile::XMLEntries, 99);
    EXPECT_EQ(Get("key7"), "<null>");
    EXPECT_EQ(Get("key5"), "changed");
    EXPECT_EQ(QorvanFile::XMLGetValue("key99"), 99);
}

// A hand-edited or damaged file loses only what is damaged: a key or value too long, or
// what a file cut short leaves open at its end. The line on stderr names what went.
TEST_F(XmlPrefsTest, ADamagedEntryIsLeftOutAndEveryOtherKept) {
    const std::string k255(255, 'k'), v255(255, 'v');
    struct Case {
        const char *what;
        std::string bytes;
        const char *b;       // the value of key "b" after the load
        std::string message; // what stderr says, empty: nothing
    } cases[] = {
        {"a key too long", "<a>1</a><" + k255 + "k>x</" + k255 + "k><b>2</b>", "2",
         "broken.xml: a key longer than 255 characters (<" + std::string(40, 'k') + "...>) is left out\n"},
        {"a value too long", "<a>1</a><v>" + v255 + "v</v><b>2</b>", "2",
         "broken.xml: the value of <v>, longer than 255 characters, is left out\n"},
        {"a closing tag too long", "<a>1</a><b>2</" + k255 + "kk>", "2", ""},
        {"a stray '<' and a tag never closed", "<a>1</a>\n<b>2</b>\n<", "2", ""},
        {"an opening tag cut short", "<a>1</a>\n<b>2</b><c", "2",
         "broken.xml: the file ends inside the tag <c; left out\n"},
        {"a value cut short", "<a>1</a><b>2", "<null>",
         "broken.xml: the file ends inside the value of <b>; left out\n"},
        {"a closing tag cut short", "<a>1</a>\n<b>2</", "2", ""},
        {"text without a closing bracket", "<a>1</a><b>2</b><" + std::string(5000, 'x'), "2",
         "broken.xml: the file ends inside the tag <" + std::string(40, 'x') + "; left out\n"},
    };
    for (const Case &c : cases) {
        QorvanFile::XMLInit();
        QorvanFile::XMLSetString("keep", "me");
        Write("broken.xml", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(QorvanFile::XMLLoad("broken.xml", QORFILE_STORAGE)) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.what;
        EXPECT_EQ(Get("keep"), "me") << c.what;
        EXPECT_EQ(Get("a"), "1") << c.what;
        EXPECT_EQ(Get("b"), c.b) << c.what;
        EXPECT_EQ(QorvanFile::XMLEntries, std::string(c.b) == "<null>" ? 2 : 3) << c.what;
    }

    // Binary bytes are spaces: nothing to store, nothing lost.
    QorvanFile::XMLInit();
    Write("binary.xml", std::string("<\x01\x02\xff\xfe\x00\x80", 7) + std::string(300, '\x7f') + ">");
    ASSERT_TRUE(QorvanFile::XMLLoad("binary.xml", QORFILE_STORAGE));
    EXPECT_EQ(QorvanFile::XMLEntries, 0);

    // At the limit, with indentation and trailing spaces that do not count, the entry loads.
    QorvanFile::XMLInit();
    Write("limit.xml", "<" + std::string(300, ' ') + k255 + ">" + std::string(300, ' ') + v255 +
                           std::string(300, ' ') + "</" + k255 + "><open>text after the last tag is dropped");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(QorvanFile::XMLLoad("limit.xml", QORFILE_STORAGE));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "limit.xml: the file ends inside the value of <open>; left out\n");
    EXPECT_EQ(Get(k255.c_str()), v255);
    EXPECT_EQ(Get("open"), "<null>");
    // Attributes are not parsed: they are part of the key.
    Write("attr.xml", "<a b=\"c\">v</a>");
    ASSERT_TRUE(QorvanFile::XMLLoad("attr.xml", QORFILE_STORAGE));
    EXPECT_EQ(Get("a b=\"c\""), "v");
}

TEST_F(XmlPrefsTest, WhatTheTableTakesLoadsAgain) {
    const std::string longest(255, 'v'), tooLong(256, 'v'), longestKey(255, 'k');
    EXPECT_TRUE(QorvanFile::XMLSetString("Name", longest.c_str()));
    EXPECT_TRUE(QorvanFile::XMLSetString(longestKey.c_str(), longest.c_str()));
    EXPECT_TRUE(QorvanFile::XMLSetString("Split", "a<b")); // loads back as "a" and a key "b</Split"
    const struct {
        const char *what;
        std::string key, value;
    } refused[] = {
        {"a value too long", "Other", tooLong},
        {"a key too long", tooLong, "x"},
        {"a '<' in the value that opens a tag too long", "Other", "x<" + longest},
        {"a '>' in the key that leaves text after its closing tag", "Other>", "x"},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(QorvanFile::XMLSetString(c.key.c_str(), c.value.c_str())) << c.what;
        EXPECT_EQ(Get(c.key.c_str()), "<null>") << c.what;
    }
    EXPECT_EQ(QorvanFile::XMLEntries, 3);
    ASSERT_TRUE(QorvanFile::XMLSave("config.xml", QORFILE_WRITE | QORFILE_STORAGE));
    QorvanFile::XMLInit();
    ASSERT_TRUE(QorvanFile::XMLLoad("config.xml", QORFILE_STORAGE));
    EXPECT_EQ(Get("Name"), longest);
    EXPECT_EQ(Get(longestKey.c_str()), longest);
    EXPECT_EQ(Get("Split"), "a");
}

// Two starts of the game: the preferences written at the end of the first are all there
// at the second, whatever else the table held.
TEST_F(XmlPrefsTest, AnEntryThatCannotLoadCostsNoOtherPreference) {
    const auto start = [] {
        QorvanFile::XMLInit();
        QorvanFile::XMLSetString("ScreenMode", "FullScreen");
        return QorvanFile::XMLLoad("config.xml", QORFILE_STORAGE);
    };
    EXPECT_FALSE(start());
    ASSERT_TRUE(QorvanFile::XMLSetString("ScreenMode", "Window"));
    ASSERT_TRUE(QorvanFile::XMLSetString("StoreTestPattern", "1011"));
    const std::string longestKey(255, 'k'), tooLong(256, 'k');
    ASSERT_TRUE(QorvanFile::XMLSetString(longestKey.c_str(), "kept"));
    // An entry put into the table past the setter: the file leaves it out.
    QorXMLEntry &stray = QorvanFile::XMLData[QorvanFile::XMLEntries++];
    stray.SetLabel(tooLong.c_str());
    stray.SetString("lost");
    stray.used = 1;
    ASSERT_TRUE(QorvanFile::XMLSave("config.xml", QORFILE_WRITE | QORFILE_STORAGE));

    ASSERT_TRUE(start());
    EXPECT_EQ(Get("ScreenMode"), "Window");
    EXPECT_EQ(Get("StoreTestPattern"), "1011");
    EXPECT_EQ(Get(longestKey.c_str()), "kept");
    EXPECT_EQ(Get(tooLong.c_str()), "<null>");
    EXPECT_EQ(QorvanFile::XMLEntries, 3);
}
