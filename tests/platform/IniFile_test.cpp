/*
 * Checks IniFile's static reads and writes of one settings file, peizhi.ini, inside a fresh
 * temporary folder. The fixture writes UTF-8 text to disk as GBK and reads raw bytes back.
 * Table-driven read cases pin down the parsing rules, and write cases require that only the target
 * line changes. Further tests cover file encodings, refused names, bytes that cannot be decoded,
 * failed writes that must leave the file as it was, batch writes and ReadAll.
 */
#include "platform/IniFile.h"

#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace fs {
namespace {

// Each test owns its own TempDir, so Path always names a file in a folder no other test touches.
class IniFileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir_.file("peizhi.ini"); }
    // Test files are stored as GBK so that each case matches the encoding WriteValue produces.
    void WriteUtf8AsGbk(const std::string& text) const { dir_.write("peizhi.ini", Utf8ToGbk(text)); }
    std::string Bytes() const { return dir_.read("peizhi.ini"); }
    bool Exists() const { return QFile::exists(QString::fromStdString(Path())); }

    test::TempDir dir_;
};

struct ReadCase {
    const char* name;
    std::optional<std::string> file; // nullopt: no file at all
    const char* section;
    const char* key;
    const char* expected;
};

// Adds a ReadCase parameter to the shared fixture, so each case gets its own folder.
class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadTest, FollowsProfileSemantics) {
    const ReadCase& c = GetParam();
    if (c.file) {
        WriteUtf8AsGbk(*c.file);
    }
    // Every kind of miss (missing file, section or key) reads as an empty string, so "" is the
    // expected value for all of them.
    EXPECT_EQ(IniFile::ReadValue(Path(), c.section, c.key), c.expected);
}

// Section and key names are trimmed and matched ignoring ASCII case. A value is trimmed, then one
// matching pair of quotes is removed. Within a section the first key wins, but every section with
// the same name is searched. An unclosed header opens no section. A line splits at its first '=',
// so "k=b=c" gives "b=c".
const ReadCase kReadCases[] = {
    {"MissingFile", std::nullopt, "记忆配置", "昵称", ""},
    {"MissingSection", "[设置]\r\n昵称=a\r\n", "记忆配置", "昵称", ""},
    {"MissingKey", "[记忆配置]\r\n登录账号=a\r\n", "记忆配置", "昵称", ""},
    {"KeyOfAnotherSectionIsNotSeen", "[a]\r\nk=1\r\n[b]\r\nother=2\r\n", "b", "k", ""},
    {"NamesMatchIgnoringAsciiCase", "[Net]\r\nHost=x\r\n", "NET", "host", "x"},
    {"NamesAndValueTrimmed", "[ 记忆配置 ]\r\n\t昵称  =  咸鱼 \t\r\n", "记忆配置", " 昵称 ", "咸鱼"},
    {"DoubleQuotesDropped", "[a]\r\nk=\"  x y  \"\r\n", "a", "k", "  x y  "},
    {"SingleQuotesDropped", "[a]\r\nk='x'\r\n", "a", "k", "x"},
    {"UnmatchedQuotesKept", "[a]\r\nk=\"x'\r\n", "a", "k", "\"x'"},
    {"LoneQuoteKept", "[a]\r\nk=\"\r\n", "a", "k", "\""},
    {"EqualsInsideValue", "[a]\r\nk=b=c\r\n", "a", "k", "b=c"},
    {"EmptyValue", "[a]\r\nk=\r\n", "a", "k", ""},
    {"FirstOfTwoKeysWins", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
    {"RepeatedSectionSearched", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n[a]\r\nk=3\r\n", "a", "k", "3"},
    {"CommentIsNoKey", "[a]\r\n;k=1\r\n", "a", ";k", ""},
    {"HeaderWithTrailingComment", "[a] ; note\r\nk=1\r\n", "a", "k", "1"},
    {"UnclosedHeaderStartsNoSection", "[a]\r\nk=1\r\n[b\r\nk=2\r\n", "b", "k", ""},
    {"LfLineEnds", "[a]\nx=0\nk=1\n", "a", "k", "1"},
    {"CrLineEnds", "[a]\rx=0\rk=1\r", "a", "k", "1"},
    {"LastLineWithoutLineEnd", "[a]\r\nk=1", "a", "k", "1"},
    {"KeyBeforeAnySectionBelongsToNone", "k=1\r\n[a]\r\n", "a", "k", ""},
};

// The generator turns each case's name into the test name, so names must stay plain identifiers
// that gtest accepts.
INSTANTIATE_TEST_SUITE_P(Profile, IniReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    std::optional<std::string> before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

// A write must succeed, and the whole file, decoded from GBK, must equal the expected text
// exactly.
TEST_P(IniWriteTest, ChangesOnlyTheKey) {
    const WriteCase& c = GetParam();
    if (c.before) {
        WriteUtf8AsGbk(*c.before);
    }
    ASSERT_TRUE(IniFile::WriteValue(Path(), c.section, c.key, c.value));
    EXPECT_EQ(GbkToUtf8(Bytes()), c.after);
}

// Going by these cases, a replaced line becomes "Key=value" using the file's own spelling of the
// key, with no padding and with the file's line ends. A new key goes straight after the last key
// of its section, ahead of comments and blank lines. A new section is appended after any missing
// final line end is added. CR and LF in a value each become a space, so CRLF gives two spaces and
// no new header can appear.
const WriteCase kWriteCases[] = {
    {"CreatesFile", std::nullopt, "记忆配置", "昵称", "咸鱼", "[记忆配置]\r\n昵称=咸鱼\r\n"},
    {"ReplacesInPlaceKeepingEverythingElse",
     "; 说明\r\n[a]\r\nx = 1\r\nk=old\r\n; tail\r\n\r\n[b]\r\nk=2\r\nunknown line\r\n", "a", "k", "new",
     "; 说明\r\n[a]\r\nx = 1\r\nk=new\r\n; tail\r\n\r\n[b]\r\nk=2\r\nunknown line\r\n"},
    {"ReplaceKeepsNameSpellingAndLineEnds", "[Net]\n  Host = old  \nz=1\n", "net", "HOST", "new",
     "[Net]\nHost=new\nz=1\n"},
    {"NewKeyAfterLastKeyOfItsSection", "[a]\r\nx=1\r\n; about b\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
     "[a]\r\nx=1\r\nk=v\r\n; about b\r\n\r\n[b]\r\ny=2\r\n"},
    {"NewKeyInEmptySection", "[a]\r\n[b]\r\ny=2\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\ny=2\r\n"},
    {"NewSectionAppendedAfterUnterminatedLastLine", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
    {"KeyOnlyInSecondSectionOfThatName", "[a]\r\nx=1\r\n[b]\r\n[a]\r\nk=old\r\n", "a", "k", "new",
     "[a]\r\nx=1\r\n[b]\r\n[a]\r\nk=new\r\n"},
    {"EmptyValue", "[a]\r\nk=old\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
    {"LineBreaksInValueFlattened", std::nullopt, "a", "k", "x\r\n[服务地址]\n基金列表=y",
     "[a]\r\nk=x  [服务地址] 基金列表=y\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Profile, IniWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Names that are empty or blank, or that contain brackets, '=', a leading ';' or line breaks, are
// refused, and a refused write must not create the file.
TEST_F(IniFileTest, UnusableNamesWriteNothing) {
    const struct {
        const char* section;
        const char* key;
    } cases[] = {{"", "k"},    {"a", ""},   {"  ", "k"}, {"a]b", "k"},  {"[a", "k"},
                 {"a", "k=1"}, {"a", ";k"}, {"a", "[k"}, {"a\nb", "k"}, {"a", "k\r\n[b]"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(IniFile::WriteValue(Path(), c.section, c.key, "v")) << c.section << " / " << c.key;
        EXPECT_FALSE(Exists());
    }
    WriteUtf8AsGbk("[a]\r\nk=1\r\n");
    // One bad key refuses the whole batch: the good entry before it is not written and the file
    // keeps its bytes.
    const IniEntry batch[] = {{"a", "k", "2"}, {"a", "bad=key", "3"}};
    EXPECT_FALSE(IniFile::WriteValues(Path(), batch));
    EXPECT_EQ(Bytes(), "[a]\r\nk=1\r\n");
}

TEST_F(IniFileTest, WritesGbkBytes) {
    ASSERT_TRUE(IniFile::WriteValue(Path(), "记忆配置", "昵称", "x"));
    // The expected value is the raw bytes on disk, so the test checks the encoding itself rather
    // than a decoded round trip.
    EXPECT_EQ(Bytes(), "[\xBC\xC7\xD2\xE4\xC5\xE4\xD6\xC3]\r\n\xEA\xC7\xB3\xC6=x\r\n");
}

// GBK, UTF-8 and UTF-8 with a BOM all read the same. After a write the whole file is GBK with no
// BOM, with the new section added at the end.
TEST_F(IniFileTest, ReadsEveryEncodingAndRewritesAsGbk) {
    const std::string text = "; 说明\r\n[记忆配置]\r\n昵称=咸鱼\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"gbk", Utf8ToGbk(text)},
        {"utf8", text},
        {"utf8 with bom", "\xEF\xBB\xBF" + text},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        dir_.write("peizhi.ini", f.bytes);
        EXPECT_EQ(IniFile::ReadValue(Path(), "记忆配置", "昵称"), "咸鱼");
        ASSERT_TRUE(IniFile::WriteValue(Path(), "设置", "得分排序数量", "1000"));
        EXPECT_EQ(Bytes(), Utf8ToGbk(text + "[设置]\r\n得分排序数量=1000\r\n"));
    }
}

// Lines that do not decode are copied byte for byte; only the changed line is written afresh in
// GBK.
TEST_F(IniFileTest, UndecodableBytesOfOtherLinesSurviveAWrite) {
    const std::string junk = "; \xFF\xFE\x80\x81 broken\r\n";
    const std::string head = Utf8ToGbk("[记忆配置]\r\n昵称=old\r\n");
    const std::string tail = "[x]\r\n\xC4\r\n";
    dir_.write("peizhi.ini", junk + head + tail);
    ASSERT_TRUE(IniFile::WriteValue(Path(), "记忆配置", "昵称", "new"));
    EXPECT_EQ(Bytes(), junk + Utf8ToGbk("[记忆配置]\r\n昵称=new\r\n") + tail);
}

// Reading unreadable input must not crash, and a write must still succeed and be readable
// afterwards.
TEST_F(IniFileTest, GarbageIsReadAsFarAsItGoesAndStaysAfterAWrite) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    const std::string files[] = {
        everyByte + everyByte,
        std::string("\0\0[a]\0k=1\0", 10),
        "[a]\r\nk=\x84\x31", // cut inside a four-byte character
        "\xEF\xBB\xBF[a]\r\nk=\xC0\xAF\r\n",
        Utf8ToGbk("[a]\r\nk=1\r\n") + "\xFF\x00\x81",
    };
    for (const std::string& bytes : files) {
        dir_.write("peizhi.ini", bytes);
        IniFile::ReadValue(Path(), "a", "k");
        IniFile::ReadAll(Path());
        ASSERT_TRUE(IniFile::WriteValue(Path(), "记忆配置", "昵称", "咸鱼"));
        EXPECT_EQ(IniFile::ReadValue(Path(), "记忆配置", "昵称"), "咸鱼");
    }
    // The last file is valid GBK up to a stray tail, so its key is still read as "1" after the
    // write added a section.
    EXPECT_EQ(IniFile::ReadValue(Path(), "a", "k"), "1");
}

// Keeps the file size limit of the process low while it lives, so that
// writing a file fails the way a full disk makes it fail.
class FileSizeLimit {
public:
    // The old limit is kept for the destructor. Ignoring SIGXFSZ makes a write past the limit fail
    // with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the limit and the handler twice.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// The file is padded with 200 ';' so it is larger than the 64-byte limit used below, which means a
// rewrite cannot fit. Afterwards the folder must hold only peizhi.ini, including hidden files.
TEST_F(IniFileTest, FailedWriteLeavesTheFileAsItWas) {
    const std::string original =
        Utf8ToGbk("; 说明\r\n[记忆配置]\r\n昵称=old\r\n" + std::string(200, ';') + "\r\n");
    const QString folder = QString::fromStdString(dir_.path());
    enum class Fault { ReadOnlyFolder, DiskFull };
    for (const Fault fault : {Fault::ReadOnlyFolder, Fault::DiskFull}) {
        dir_.write("peizhi.ini", original);
        bool written = true;
        if (fault == Fault::ReadOnlyFolder) {
            if (geteuid() == 0) {
                continue; // permissions do not stop root; the full disk still runs
            }
            // Write permission is taken away only around the single call and given back before any
            // check, so TempDir can still clean up the folder if an expectation fails.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            written = IniFile::WriteValue(Path(), "记忆配置", "昵称", "new");
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            // The limit lasts only for this branch; the destructor lifts it before the file is
            // read back.
            const FileSizeLimit limit(64);
            written = IniFile::WriteValue(Path(), "记忆配置", "昵称", "new");
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(Bytes(), original);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"peizhi.ini"});
    }
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
    // The write must fail without creating the missing folder.
    EXPECT_FALSE(IniFile::WriteValue(dir_.file("missing/peizhi.ini"), "a", "k", "v"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_.file("missing"))));
}

// Existing keys are replaced in place, including the quoted one. New keys are grouped under one
// appended header per section, in order of first appearance: entries a, b, a, c give "[a]" holding
// k1 and k2, then "[c]".
TEST_F(IniFileTest, BatchWriteAndReadAll) {
    WriteUtf8AsGbk("[b]\r\ny=\"quoted\"\r\n[服务地址]\r\n基金列表=http://127.0.0.1:1\r\n");
    const IniEntry batch[] = {{"a", "k1", "1"}, {"b", "y", "2"}, {"a", "k2", "3"}, {"c", "z", "4"}};
    ASSERT_TRUE(IniFile::WriteValues(Path(), batch));
    EXPECT_EQ(GbkToUtf8(Bytes()), "[b]\r\ny=2\r\n[服务地址]\r\n基金列表=http://127.0.0.1:1\r\n"
                                  "[a]\r\nk1=1\r\nk2=3\r\n[c]\r\nz=4\r\n");

    WriteUtf8AsGbk("k0=orphan\r\n[b]\r\ny=\"quoted\"\r\n; c\r\n[a]\r\nk= 1 \r\n");
    // ReadAll lists entries in file order. It skips the key that comes before any section and the
    // comment, and it trims values and removes quotes as ReadValue does.
    const std::vector<IniEntry> all = IniFile::ReadAll(Path());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].section, "b");
    EXPECT_EQ(all[0].key, "y");
    EXPECT_EQ(all[0].value, "quoted");
    EXPECT_EQ(all[1].section, "a");
    EXPECT_EQ(all[1].key, "k");
    EXPECT_EQ(all[1].value, "1");
}

} // namespace
} // namespace fs
