/*
 * Tests IniFile, which parses text into sections and keys, writes keys back into the same lines
 * and saves through a temporary file that replaces the target. Lookups ignore the case of names
 * and trim blanks and carriage returns. The first occurrence of a duplicate key wins, and sections
 * that appear more than once are merged. Writes that would break the line structure are refused.
 * Modified() becomes true only when the text really changes. The save tests cover permissions,
 * links, size limits, read-only mounts, names at the length limit and the temporaries that killed
 * savers leave behind. The process-level cases use fork, rlimits and signals.
 */
#include "platform/IniFile.h"

#include "tests/platform/TempFolders.h"
#include "tests/platform/Unprivileged.h"

#include "tests/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::IniFile;

namespace {

using platformtest::TempFolder;

// Reads the whole file in binary mode, so CR bytes and NUL bytes come back unchanged.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes exactly as given, with no newline translation, so tests can seed CRLF or NUL
// content.
void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a document from text without touching the disk, so it has no file path.
IniFile FromText(std::string_view text) {
    IniFile ini;
    ini.SetText(text);
    return ini;
}

} // namespace

// One lookup in kDocument: the section and key asked for, and the value expected when "<default>"
// is the fallback.
struct LookupCase {
    const char* section;
    const char* key;
    const char* expected;
};

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

// Windows-made file: CRLF, blanks around names, duplicates, bytes of several encodings.
const std::string kDocument = "; comment line\r\n"
                              "orphan=before any section\r\n"
                              "[Driver]\r\n"
                              "Brand=First\r\n"
                              "brand=Second\r\n"
                              "  Qts  =  0.38 \r\n"
                              "Re=31,5\r\n"
                              "Name=M\xC3\xBCller\r\n"
                              "Comment=line one\xA4line two\r\n"
                              "Formula=a=b+c\r\n"
                              "Empty=\r\n"
                              "no equals sign here\r\n"
                              "; Hidden=comment\r\n"
                              "[ box ]\n"
                              "BType=1\n"
                              "[DRIVER]\n"
                              "Brand=Third\n"
                              "Late=from the second block\n";

// Each case reads with the fallback "<default>", so a value that is absent or hidden is told apart
// from an empty value.
TEST_P(IniLookup, FindsValuesAsTheProfileServicesDo) {
    const IniFile ini = FromText(kDocument);
    const LookupCase& c = GetParam();
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
}

// First-occurrence wins for Brand whatever the case of the names. Values keep inner '=' and
// non-UTF-8 bytes. Comment lines and lines without '=' are not keys. Lines before any section are
// unreachable, even with an empty section name. "Late" is found although it sits under a second,
// upper-case DRIVER header.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    ::testing::Values(LookupCase{"Driver", "Brand", "First"}, LookupCase{"driver", "BRAND", "First"},
                      LookupCase{"Driver", "Qts", "0.38"}, LookupCase{"Driver", "Re", "31,5"},
                      LookupCase{"Driver", "Name", "M\xC3\xBCller"},
                      LookupCase{"Driver", "Comment", "line one\xA4line two"},
                      LookupCase{"Driver", "Formula", "a=b+c"}, LookupCase{"Driver", "Empty", ""},
                      LookupCase{"Driver", "Missing", "<default>"},
                      LookupCase{"Driver", "Hidden", "<default>"},
                      LookupCase{"Driver", "; Hidden", "<default>"},
                      LookupCase{"Driver", "no equals sign here", "<default>"},
                      LookupCase{"Box", "BType", "1"}, LookupCase{"Driver", "Late", "from the second block"},
                      LookupCase{"Nowhere", "Brand", "<default>"}, LookupCase{"", "orphan", "<default>"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
        // CaseName joins the index with section and key so that every generated test name is
        // unique and readable.
        return CaseName(info.index, std::string(info.param.section) + "_" + info.param.key);
    });

TEST(IniFile, ValuesSurviveByteForByte) {
    // Every byte but the line breaks, including NUL, 0xA4 and invalid UTF-8.
    std::string value;
    // Bytes 1 to 255 without the two line breaks and the two blanks give 251 bytes, and the NUL
    // inserted below makes 252.
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r' && b != ' ' && b != '\t')
            value += static_cast<char>(b);
    value.insert(value.begin() + 10, '\0');
    TempFolder folder;
    const fs::path path = folder.path() / "bytes.ini";
    {
        IniFile ini(path);
        // The write and save happen in their own scope, so the reading instance below starts from
        // the bytes on disk.
        ASSERT_TRUE(ini.WriteString("Driver", "Comment", value));
        ASSERT_TRUE(ini.Save());
    }
    IniFile again(path);
    EXPECT_TRUE(again.FileFound());
    EXPECT_EQ(again.ReadString("Driver", "Comment", ""), value);
}

TEST(IniFile, WritingAKeyKeepsEveryOtherLine) {
    // Keys are written into existing sections case-insensitively, and unknown sections are created
    // at the end.
    IniFile ini = FromText("; keep me\n[A]\nx=1\n\n; between\n[B]\ny=2\nz=3\n");
    ASSERT_TRUE(ini.WriteString("b", "Y", "changed"));
    ASSERT_TRUE(ini.WriteString("A", "new", "4"));
    ASSERT_TRUE(ini.WriteString("C", "w", "5"));
    // The new key lands right after the last key of A, before the blank line. Y keeps its original
    // spelling as y. C is appended after an added blank line.
    EXPECT_EQ(ini.Text(), "; keep me\n[A]\nx=1\nnew=4\n\n; between\n[B]\ny=changed\nz=3\n\n[C]\nw=5\n");
    EXPECT_TRUE(ini.Modified());
}

TEST(IniFile, CrLfInputIsWrittenWithLf) {
    // The input has no final newline.
    IniFile ini = FromText("[A]\r\nx=1\r\ny=2");
    ASSERT_TRUE(ini.WriteInteger("A", "x", -7));
    // Rewriting turns every CRLF into LF and ends the last line with a newline.
    EXPECT_EQ(ini.Text(), "[A]\nx=-7\ny=2\n");
}

TEST(IniFile, AByteOrderMarkDoesNotHideTheFirstSection) {
    // A UTF-8 byte order mark before the first header must not become part of the section name.
    const IniFile ini = FromText("\xEF\xBB\xBF[Driver]\r\nBrand=Acme\r\n");
    EXPECT_EQ(ini.ReadString("Driver", "Brand", "-"), "Acme");
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"Driver"});
}

TEST(IniFile, WritesThatWouldBreakTheStructureAreRefused) {
    IniFile ini = FromText("[A]\nx=1\n");
    const std::string before = ini.Text();
    // Line breaks in values, '=' or an empty or ';'-led key, and ']' or an empty or multi-line
    // section are each refused. The text and the Modified flag stay untouched.
    EXPECT_FALSE(ini.WriteString("A", "x", "two\nlines"));
    EXPECT_FALSE(ini.WriteString("A", "x", "cr\rhere"));
    EXPECT_FALSE(ini.WriteString("A", "k=v", "1"));
    EXPECT_FALSE(ini.WriteString("A", "", "1"));
    EXPECT_FALSE(ini.WriteString("A", ";x", "1"));
    EXPECT_FALSE(ini.WriteString("A]", "x", "1"));
    EXPECT_FALSE(ini.WriteString("", "x", "1"));
    EXPECT_FALSE(ini.WriteString("A\n[B", "x", "1"));
    EXPECT_EQ(ini.Text(), before);
    EXPECT_FALSE(ini.Modified());
}

TEST(IniFile, SectionListingsKeepFileOrderAndFirstOccurrence) {
    const IniFile ini = FromText(kDocument);
    // The repeated [DRIVER] is merged into the first occurrence and keeps its spelling, and "[ box
    // ]" loses its blanks; the orphan line belongs to no section.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Driver", "box"}));
    // The duplicate lower-case brand is left out, the line without '=' and the comment are
    // skipped, and Late from the second block is appended after the first block's keys.
    const auto values = ini.ReadSectionValues("driver");
    const std::vector<std::pair<std::string, std::string>> expected{{"Brand", "First"},
                                                                    {"Qts", "0.38"},
                                                                    {"Re", "31,5"},
                                                                    {"Name", "M\xC3\xBCller"},
                                                                    {"Comment", "line one\xA4line two"},
                                                                    {"Formula", "a=b+c"},
                                                                    {"Empty", ""},
                                                                    {"Late", "from the second block"}};
    EXPECT_EQ(values, expected);
    EXPECT_EQ(ini.ReadSection("Box"), (std::vector<std::string>{"BType"}));
    EXPECT_TRUE(ini.SectionExists("BOX"));
    EXPECT_FALSE(ini.SectionExists("Filters"));
    EXPECT_TRUE(ini.ValueExists("Driver", "late"));
}

TEST(IniFile, EraseSectionRemovesEveryOccurrence) {
    IniFile ini = FromText("[Filters]\n0=1;2\n[Box]\nBType=0\n[filters]\n1=3\n");
    // Both [Filters] and [filters] go with their keys, and [Box] stays in place.
    ini.EraseSection("FILTERS");
    EXPECT_EQ(ini.Text(), "[Box]\nBType=0\n");
    EXPECT_FALSE(ini.SectionExists("Filters"));
}

TEST(IniFile, DeleteKeyLeavesNoDuplicateBehind) {
    IniFile ini = FromText("[F]\nCount=2\n0=a\ncount=9\n1=b\n");
    // Both Count and count are removed, so no earlier or later duplicate can show through
    // afterwards.
    ini.DeleteKey("f", "COUNT");
    EXPECT_EQ(ini.ReadInteger("F", "Count", -1), -1);
    EXPECT_EQ(ini.Text(), "[F]\n0=a\n1=b\n");
}

// Erasing marks the document changed exactly when a line goes: a save prompt for nothing, or
// none after a real removal, would both mislead the user.
TEST(IniFile, ErasingChangesTheDocumentOnlyWhenALineGoes) {
    // Each case starts from a fresh copy of this unmodified text.
    const std::string text = "[F]\nCount=2\n0=a\n[Box]\nBType=0\n";
    struct Case {
        const char* what;
        void (*erase)(IniFile&);
        bool removes;
    };
    const Case cases[] = {
        {"missing section", [](IniFile& ini) { ini.EraseSection("Driver"); }, false},
        {"present section", [](IniFile& ini) { ini.EraseSection("box"); }, true},
        {"missing key", [](IniFile& ini) { ini.DeleteKey("F", "1"); }, false},
        {"key of another section", [](IniFile& ini) { ini.DeleteKey("Box", "Count"); }, false},
        {"present key", [](IniFile& ini) { ini.DeleteKey("f", "count"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile ini = FromText(text);
        ASSERT_FALSE(ini.Modified());
        c.erase(ini);
        EXPECT_EQ(ini.Modified(), c.removes);
        // The text comparison makes sure the flag matches what actually happened to the lines.
        EXPECT_EQ(ini.Text() != text, c.removes);
    }
}

TEST(IniFile, NumberedKeysRoundTripInOrder) {
    IniFile ini;
    // Twelve keys make "10" and "11" appear, which a text sort would place between "1" and "2".
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(ini.WriteString("Filters", std::to_string(i), "kind;" + std::to_string(i)));
    const auto keys = ini.ReadSection("Filters");
    ASSERT_EQ(keys.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(keys[static_cast<std::size_t>(i)], std::to_string(i));
}

struct IntegerCase {
    const char* text;
    std::int32_t expected;
};

class IniInteger : public ::testing::TestWithParam<IntegerCase> {};

// The fallback 4242 shows that a value was rejected rather than parsed as zero.
TEST_P(IniInteger, ParsesWholeNumbersOnly) {
    const IniFile ini = FromText(std::string("[S]\nv=") + GetParam().text + "\n");
    EXPECT_EQ(ini.ReadInteger("S", "v", 4242), GetParam().expected) << GetParam().text;
}

// The range is 32-bit signed, and one step past either end is rejected. Surrounding blanks and a
// leading plus sign are allowed. "$" or "0x" introduce hex, and hex may fill all 32 bits, so
// "$FFFFFFFF" reads as -1 while 33 bits are rejected. Trailing junk, fractions and lone signs fall
// back.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniInteger,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"17", 17}, IntegerCase{" -17 ", -17},
                      IntegerCase{"+5", 5}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"2147483648", 4242},
                      IntegerCase{"-2147483649", 4242}, IntegerCase{"99999999999999999999999", 4242},
                      IntegerCase{"$FF", 255}, IntegerCase{"0x800080", 0x800080},
                      IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$1FFFFFFFF", 4242},
                      IntegerCase{"12abc", 4242}, IntegerCase{"1.5", 4242}, IntegerCase{"", 4242},
                      IntegerCase{"-", 4242}, IntegerCase{"--1", 4242}, IntegerCase{"$", 4242}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return CaseName(info.index, info.param.text); });

TEST(IniFile, BooleansAreIntegers) {
    IniFile ini = FromText("[S]\na=1\nb=0\nc=7\nd=yes\n");
    EXPECT_TRUE(ini.ReadBool("S", "a", false));
    EXPECT_FALSE(ini.ReadBool("S", "b", true));
    EXPECT_TRUE(ini.ReadBool("S", "c", false));
    // "yes" is not a whole number, so the default of true comes back.
    EXPECT_TRUE(ini.ReadBool("S", "d", true));
    EXPECT_FALSE(ini.ReadBool("S", "missing", false));
    ASSERT_TRUE(ini.WriteBool("S", "b", true));
    EXPECT_EQ(ini.ReadString("S", "b", ""), "1");
}

TEST(IniFile, MissingFileIsAnEmptyDocument) {
    TempFolder folder;
    // The file does not exist, but the load still counts as a success with an empty document.
    IniFile ini(folder.path() / "absent.ini");
    EXPECT_FALSE(ini.FileFound());
    EXPECT_TRUE(ini.LoadResult());
    EXPECT_EQ(ini.ReadString("Version", "Number", "-error-"), "-error-");
}

TEST(IniFile, SaveReplacesTheFileAndLeavesNoTemporaryBehind) {
    TempFolder folder;
    const fs::path path = folder.path() / "project.bvp";
    WriteBytes(path, "[ProjectInfo]\r\nDescription=old\r\n; note\r\n");
    // The 0640 mode set here must survive the replacement, which the check below compares after
    // the save.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    IniFile ini(path);
    ASSERT_TRUE(ini.FileFound());
    ASSERT_TRUE(ini.WriteString("ProjectInfo", "Description", "new"));
    const platform::IniResult result = ini.Save();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(ini.Modified());
    // The save writes LF line endings and keeps the comment line.
    EXPECT_EQ(ReadBytes(path), "[ProjectInfo]\nDescription=new\n; note\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the saved file is left in the folder, so no temporary stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(IniFile, FailedSaveIntoMissingFolderIsReported) {
    TempFolder folder;
    WriteBytes(folder.path() / "plain-file", "x");
    // The parent of this path is a plain file, so neither the temporary nor the target can be
    // created.
    IniFile ini(folder.path() / "plain-file" / "sub.ini");
    ASSERT_TRUE(ini.WriteString("A", "b", "c"));
    const platform::IniResult result = ini.Save();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    // A failed save leaves the document marked as changed, so the user is still asked to save.
    EXPECT_TRUE(ini.Modified());
}

TEST(IniFile, FailedSaveIntoReadOnlyFolderKeepsTheOldFile) {
    // The superuser ignores the folder's permission bits, so this check needs an unprivileged run.
    if (platformtest::RerunAsUnprivilegedUser())
        return;
    TempFolder folder;
    const fs::path path = folder.path() / "old.ini";
    WriteBytes(path, "[A]\nb=old\n");
    // With r-x on the folder, no temporary can be created beside the file.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("A", "b", "new"));
    const platform::IniResult result = ini.Save();
    // Full rights are restored before the checks, so TempFolder can remove the folder even if an
    // expectation fails.
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(ReadBytes(path), "[A]\nb=old\n");
}

TEST(IniFile, WriteFailurePartWayKeepsTheOldFileWhole) {
    // A file-size limit makes the write of the temporary fail after the first bytes, even for
    // the superuser; the old file must stay exactly as it was.
    TempFolder folder;
    const fs::path path = folder.path() / "old.ini";
    const std::string old = "[A]\nb=old\n";
    WriteBytes(path, old);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("A", "b", std::string(4096, 'x')));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 100 bytes is far below the 4096-byte value, so the temporary's write fails partway through.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const platform::IniResult result = ini.Save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok);
    // The error names the file being saved.
    EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
    EXPECT_EQ(ReadBytes(path), old);
    // The failed temporary is removed, so the folder still holds only the old file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(IniFile, MalformedInputNeverCrashes) {
    // A fixed seed keeps the 200 rounds the same on every run.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        // Each round holds 0 to 1999 random bytes.
        std::string junk(static_cast<std::size_t>(random() % 2000), '\0');
        for (char& c : junk)
            c = static_cast<char>(byte(random));
        if (round % 3 == 0)
            junk.insert(junk.size() / 2, std::string("\n[Box]\nBType=\0\n", 15));
        IniFile ini = FromText(junk);
        for (const auto& section : ini.ReadSections()) {
            for (const auto& [key, value] : ini.ReadSectionValues(section)) {
                (void)ini.ReadInteger(section, key, 0);
                // Every listed value must read back unchanged through ReadString, whatever the
                // junk did to the structure.
                EXPECT_EQ(ini.ReadString(section, key, "?"), value);
            }
        }
        ini.EraseSection("Box");
        (void)ini.WriteString("Box", "BType", "2");
        // After EraseSection, no earlier BType line can be read before the newly written one.
        EXPECT_EQ(ini.ReadString("Box", "BType", ""), "2");
    }
}

TEST(IniFile, HugeLinesAndNulBytesAreOrdinaryText) {
    TempFolder folder;
    const fs::path path = folder.path() / "huge.ini";
    // An 8 MiB value must not be cut short.
    std::string big(8 * 1024 * 1024, 'y');
    // The stray NUL bytes before the first header are just a line of text in no section.
    WriteBytes(path, "no section at all\n" + std::string("\0\0\0", 3) + "\n[S]\nk=" + big +
                         std::string("\nn=a\0b\n", 7));
    IniFile ini(path);
    ASSERT_TRUE(ini.LoadResult());
    EXPECT_EQ(ini.ReadString("S", "k", "").size(), big.size());
    EXPECT_EQ(ini.ReadString("S", "n", ""), std::string("a\0b", 3));
}

TEST(IniFile, FolderOrOversizedFileIsReportedNotRead) {
    TempFolder folder;
    IniFile asFolder(folder.path());
    EXPECT_FALSE(asFolder.LoadResult().ok);
    EXPECT_FALSE(asFolder.FileFound());

    const fs::path sparse = folder.path() / "sparse.ini";
    WriteBytes(sparse, "");
    // resize_file makes a sparse file one byte over the limit, so it takes no real disk space. The
    // load must refuse it by its size without reading it.
    fs::resize_file(sparse, IniFile::MaximumFileSize + 1);
    IniFile oversized(sparse);
    EXPECT_FALSE(oversized.LoadResult().ok);
    EXPECT_EQ(oversized.LoadResult().error,
              "\"" + sparse.string() + "\" is larger than 64 MiB and is not read");
    // The refused file leaves an empty document, so lookups return their defaults.
    EXPECT_EQ(oversized.ReadString("A", "b", "d"), "d");
}

TEST(IniFile, ListingAHugeSectionStaysLinear) {
    // A quadratic listing would take minutes here and hit the test timeout.
    std::string text = "[Filters]\n";
    // 200000 keys in one section, plus 50000 headers below it.
    constexpr int kKeys = 200000;
    for (int i = 0; i < kKeys; ++i)
        text += std::to_string(i) + "=0;1;2\n";
    text += "[Other]\n";
    for (int i = 0; i < 50000; ++i)
        text += "[S" + std::to_string(i) + "]\n";
    const IniFile ini = FromText(text);
    EXPECT_EQ(ini.ReadSectionValues("filters").size(), static_cast<std::size_t>(kKeys));
    // 50000 generated sections plus Filters and Other make 50002.
    EXPECT_EQ(ini.ReadSections().size(), 50002u);
}

// The save must write through the link to its target and not replace the link itself with a
// regular file.
TEST(IniFile, SavingThroughALinkKeepsTheLink) {
    TempFolder folder;
    const fs::path target = folder.path() / "real.bvp";
    const fs::path link = folder.path() / "link.bvp";
    WriteBytes(target, "[A]\nb=old\n");
    fs::create_symlink(target, link);
    IniFile ini(link);
    ASSERT_TRUE(ini.WriteString("A", "b", "new"));
    ASSERT_TRUE(ini.Save());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "[A]\nb=new\n");
}

TEST(IniFile, CarriageReturnsAreTrimmedLikeBlanksAndTheTextStaysTheSame) {
    // Two byte order marks and doubled carriage returns still leave one clean section and trimmed
    // values.
    const IniFile first = FromText("\xEF\xBB\xBF\xEF\xBB\xBF[Box]\r\r\nBType=4\r\r\nName = a b \r\r\n");
    EXPECT_EQ(first.ReadInteger("Box", "BType", 0), 4);
    EXPECT_EQ(first.ReadString("Box", "Name", ""), "a b");
    EXPECT_EQ(first.ReadSections(), std::vector<std::string>{"Box"});
    // The text reparsed from Text() must give the same text and values, so the normalization is
    // stable.
    const IniFile second = FromText(first.Text());
    EXPECT_EQ(second.Text(), first.Text());
    EXPECT_EQ(second.ReadSectionValues("Box"), first.ReadSectionValues("Box"));
}

TEST(IniFile, ASaveRemovesTheTemporariesOfKilledSaversOnly) {
    TempFolder folder;
    const fs::path path = folder.path() / "project.bvp";
    // A process that has ended: its temporaries are litter.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Temporaries have the form ".NAME.tmp-PID-N". This one names the ended process, so it counts
    // as litter.
    const fs::path stale = folder.path() / (".project.bvp.tmp-" + std::to_string(child) + "-0");
    // Process 1 always runs, so its temporary counts as live.
    const fs::path live = folder.path() / ".project.bvp.tmp-1-7";
    const fs::path other = folder.path() / (".other.bvp.tmp-" + std::to_string(child) + "-0");
    // The temporary of a file named "project.bvp.tmp-PID-0" begins like those of "project.bvp".
    const fs::path alike = folder.path() / (".project.bvp.tmp-" + std::to_string(child) + "-0.tmp-" +
                                            std::to_string(child) + "-0");
    for (const fs::path& p : {stale, live, other, alike})
        WriteBytes(p, "half");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("A", "b", "c"));
    ASSERT_TRUE(ini.Save().ok);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live)) << "a saver that still runs keeps its file";
    EXPECT_TRUE(fs::exists(other)) << "another document's temporaries are its own business";
    EXPECT_TRUE(fs::exists(alike)) << "another document's temporaries are its own business";
}

// Each name saves in a folder of its own, and nothing is left beside the file.
void ExpectEachNameSavesAlone(const std::vector<std::string>& names) {
    // Each name uses a fresh folder, so the folder listing below can only contain what this one
    // save left.
    for (const std::string& name : names) {
        TempFolder folder;
        const fs::path path = folder.path() / name;
        IniFile ini(path);
        ASSERT_TRUE(ini.WriteString("A", "b", "c"));
        const platform::IniResult result = ini.Save();
        EXPECT_TRUE(result.ok) << name.size() << ": " << result.error;
        EXPECT_EQ(ReadBytes(path), "[A]\nb=c\n") << name.size();
        std::vector<fs::path> entries(fs::directory_iterator(folder.path()), fs::directory_iterator{});
        // The folder must hold exactly the saved file.
        EXPECT_EQ(entries, std::vector<fs::path>{path}) << name.size();
    }
}

// Any name the file system takes saves, whatever room the temporary beside it needs; nothing is
// left beside the file.
TEST(IniFile, EveryNameTheFileSystemTakesSaves) {
    std::string umlauts = "a";
    // The loop stops at 251 bytes, which is "a" plus 125 two-byte pairs; with ".bvd" that makes
    // 255.
    while (umlauts.size() + 2 <= 251)
        umlauts += "\xC3\xBC";
    const std::vector<std::string> names = {
        std::string(251, 'a') + ".bvd", // the longest name
        std::string(250, 'b') + ".bvp", // one byte shorter
        umlauts + ".bvd",               // the longest, in two-byte characters
        std::string(200, 'c') + ".ini", // room for the temporary's usual name
        std::string(240, 'd'),          // no extension
        "x",
    };
    ExpectEachNameSavesAlone(names);
}

// A process that has ended, so that a temporary named for it is litter.
pid_t EndedProcess() {
    // Reaping the child makes its ID one that no longer runs. A failed fork returns a value of
    // zero or below, which callers check.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return child;
}

// Linux's vfat and exfat answer the name limit with 1530 and keep names of 255 characters. Here
// the folder's own file system refuses names over 255 bytes while the save is told 1530: every
// name the medium takes must still save, and leave nothing beside the file.
TEST(IniFile, ANameTheMediumTakesSavesWhereItsNameLimitIsOverstated) {
    // For the lifetime of this object, the save's name-limit query answers 1530 for every folder.
    const platform::ScopedFolderNameLimit overstated([](const fs::path&) { return 1530L; });
    std::string umlauts = "a";
    while (umlauts.size() + 2 <= 251)
        umlauts += "\xC3\xBC";
    const std::vector<std::string> names = {
        std::string(251, 'a') + ".bvd",
        std::string(241, 'b') + ".bvp",
        std::string(237, 'c') + ".ini",
        std::string(245, 'd'),
        umlauts + ".bvd",
        std::string(200, 'e') + ".bvd",
        "x",
    };
    ExpectEachNameSavesAlone(names);
}

// Saves of a name too long for the usual temporary once used it all the same where it fitted by
// its real numbers; killed, they left it behind. The next save removes those of ended savers, and
// only exact "PID-N" tails, whatever the file system answers for its name limit.
TEST(IniFile, ALongNameTidiesTheUsualTemporariesItsKilledSaversLeft) {
    // A 234-byte name: adding the usual temporary suffix takes it past 255 on this file system.
    const std::string name = std::string(230, 'p') + ".bvp";
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string usual = "." + name + ".tmp-";
    const std::string stale = usual + std::to_string(ended) + "-0";
    const std::string live = usual + "1-7";
    // A trailing "x" after the PID-N tail means this is not an exact temporary name, so it must be
    // kept.
    const std::string notOurs = usual + std::to_string(ended) + "-0x";
    // The first pass uses the real name limit and the second uses an overstated one of 1530. Both
    // must tidy the same way.
    for (const long limit : {0L, 1530L}) {
        SCOPED_TRACE(limit);
        // The override lives only within this pass of the loop.
        std::optional<platform::ScopedFolderNameLimit> overstated;
        if (limit > 0)
            overstated.emplace([limit](const fs::path&) { return limit; });
        TempFolder folder;
        for (const std::string& left : {stale, live, notOurs})
            WriteBytes(folder.path() / left, "half");
        IniFile ini(folder.path() / name);
        ASSERT_TRUE(ini.WriteString("A", "b", "c"));
        const platform::IniResult result = ini.Save();
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_FALSE(fs::exists(folder.path() / stale));
        EXPECT_TRUE(fs::exists(folder.path() / live)) << "a saver that still runs keeps its file";
        EXPECT_TRUE(fs::exists(folder.path() / notOurs)) << "not a temporary of this file";
    }
}

// A saver killed while it writes leaves its temporary; the next save of that file removes it,
// and only it: two long names that begin alike keep their temporaries apart.
TEST(IniFile, TheTemporaryOfAKilledSaverGoesAtTheNextSaveOfItsFileOnly) {
    for (const std::size_t length : {std::size_t{255}, std::size_t{20}}) {
        TempFolder folder;
        // Five more bytes for the digit and ".bvp" bring the names to exactly 255 or 20 bytes. The
        // two names differ only near their end.
        const std::string start(length - 5, 'm');
        const fs::path first = folder.path() / (start + "1.bvp");
        const fs::path second = folder.path() / (start + "2.bvp");
        for (const fs::path& path : {first, second}) {
            // The child may write 16 bytes; the save's next write kills it, as a full disk or a
            // crash would end a save before its rename.
            const pid_t child = ::fork();
            if (child == 0) {
                // No core limit means the killed child leaves no core file behind.
                rlimit none{0, 0};
                ::setrlimit(RLIMIT_CORE, &none);
                // A 16-byte file limit lets the temporary's write start and then fail.
                rlimit small{16, 16};
                ::setrlimit(RLIMIT_FSIZE, &small);
                // With the default action restored, exceeding the limit kills the child before it
                // can rename or tidy.
                std::signal(SIGXFSZ, SIG_DFL);
                platform::WriteFileAtomically(path, std::string(4096, 'x'));
                ::_exit(0);
            }
            ASSERT_GT(child, 0);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // The child must have died of SIGXFSZ. A normal exit would mean the save finished or
            // cleaned up.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << length << " " << status;
        }
        const auto entries = [&] {
            std::vector<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> left = entries();
        // No rename ever happened, so only the two temporaries exist and neither target does.
        ASSERT_EQ(left.size(), 2u) << length << ": both temporaries are there, and only they";

        IniFile ini(first);
        ASSERT_TRUE(ini.WriteString("A", "b", "c"));
        const platform::IniResult result = ini.Save();
        ASSERT_TRUE(result.ok) << length << ": " << result.error;
        std::vector<std::string> after = entries();
        // After the save, the first file exists and its temporary is gone. The other entry must be
        // the second file's temporary, still as it was.
        ASSERT_EQ(after.size(), 2u) << length;
        EXPECT_TRUE(std::find(after.begin(), after.end(), first.filename().string()) != after.end())
            << length;
        const std::string other = after[0] == first.filename().string() ? after[1] : after[0];
        EXPECT_TRUE(std::find(left.begin(), left.end(), other) != left.end())
            << length << ": the other file's temporary stays";

        // Saving under the second name removes that file's temporary, leaving exactly the two
        // saved files.
        ASSERT_TRUE(ini.SaveAs(second).ok) << length;
        after = entries();
        std::vector<std::string> saved = {first.filename().string(), second.filename().string()};
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(after, saved) << length;
    }
}

TEST(IniFile, ASaveOverAReadOnlyFileIsRefused) {
    TempFolder folder;
    const fs::path path = folder.path() / "settings.ini";
    WriteBytes(path, "[A]\nb=old\n");
    // The file is read-only, but its folder stays writable, so a rename could replace it; the save
    // must refuse all the same.
    fs::permissions(path, fs::perms::owner_read);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("A", "b", "new"));
    const platform::IniResult result = ini.Save();
    fs::permissions(path, fs::perms::owner_all);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
    EXPECT_EQ(ReadBytes(path), "[A]\nb=old\n");
    // The document stays marked as changed after the refusal.
    EXPECT_TRUE(ini.Modified());
}

// A save onto a file system mounted read-only names the file system, not the file, for the file
// being replaced and for a new file alike; the old file is left as it was.
TEST(IniFile, ASaveOntoAReadOnlyFileSystemSaysTheFileSystemIsReadOnly) {
    // Mounting needs a private mount namespace. When the helper reports that it ran the test
    // there, this run stops.
    if (platformtest::RerunWithPrivateMounts())
        return;
    TempFolder folder;
    const fs::path old = folder.path() / "old.ini";
    // The callback writes the old file before the mount becomes read-only. ReadOnlyMount reports
    // its failure as a non-empty error.
    platformtest::ReadOnlyMount readOnly(folder.path(), [&] { WriteBytes(old, "[A]\nb=old\n"); });
    ASSERT_EQ(readOnly.error, "");
    // The existing file and a new file must both get the same message.
    for (const fs::path& path : {old, folder.path() / "new.ini"}) {
        IniFile ini(path);
        ASSERT_TRUE(ini.WriteString("A", "b", "new"));
        const platform::IniResult result = ini.Save();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "Cannot save \"" + path.string() + "\": the file system is read-only");
    }
    EXPECT_EQ(ReadBytes(old), "[A]\nb=old\n");
}

// What cannot be read as a file is named for what it is, never taken for a missing file (which
// reads as an empty document).
TEST(IniFile, WhatCannotBeReadIsNamedForWhatItIs) {
    if (platformtest::RerunAsUnprivilegedUser())
        return;
    TempFolder folder;
    const fs::path base = folder.path();
    WriteBytes(base / "locked.ini", "[A]\nb=1\n");
    // Mode none removes even the owner's read right, which is why the test needs an unprivileged
    // run.
    fs::permissions(base / "locked.ini", fs::perms::none);
    ASSERT_EQ(::mkfifo((base / "pipe.ini").c_str(), 0600), 0);
    // The link points to itself, so resolving it loops.
    fs::create_symlink(base / "loop.ini", base / "loop.ini");
    // The link's target is never created.
    fs::create_symlink(base / "gone.ini", base / "dangling.ini");
    fs::create_directory(base / "folder.ini");
    const struct {
        const char* name;
        std::string error;
    } rows[] = {
        {"folder.ini", "is a folder, not a file"},
        {"pipe.ini", "is not a regular file"},
        {"loop.ini", "is a link that leads round in a loop"},
        {"dangling.ini", "is a link to a file that does not exist"},
        {"locked.ini", "cannot be read: Permission denied"},
    };
    for (const auto& row : rows) {
        const IniFile ini(base / row.name);
        EXPECT_FALSE(ini.LoadResult().ok) << row.name;
        // Each message quotes the full path and then says what kind of thing sits there.
        EXPECT_EQ(ini.LoadResult().error, "\"" + (base / row.name).string() + "\" " + row.error);
    }
    const IniFile missing(base / "missing.ini");
    // Only a path with nothing there reads as an empty, successful document.
    EXPECT_TRUE(missing.LoadResult().ok);
    EXPECT_FALSE(missing.FileFound());
}
