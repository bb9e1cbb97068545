/*
 * Tests the conversion between file names and Qt text and the messages that explain why a file
 * cannot be read or written. The round trips must hold for any byte sequence the file system
 * accepts, not just valid UTF-8. The write checks run against a temporary folder that holds an
 * existing file, a plain file used as a folder and a real subfolder. The permission cases rerun as
 * an unprivileged user.
 */
#include "platform/FileNames.h"

#include "tests/platform/TempFolders.h"
#include "tests/platform/Unprivileged.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using platform::FileNameToText;
using platform::TextToFileName;

// Names as the file system may hold them: every one comes back byte for byte from its text.
TEST(FileNames, EveryNameComesBackFromItsText) {
    // Each entry must survive FileNameToText followed by TextToFileName, so names that are not
    // valid UTF-8 need a lossless text form as well.
    const std::string names[] = {
        "woofer.bvp",
        "Fläche ½ €.bvp",           // valid UTF-8 of two and three bytes
        "proj_\xff\xfe.bvp",         // bytes that are never UTF-8
        "Caf\xe9.bvd",               // a Windows-1252 name
        "\xc3",                      // a sequence cut short at the end
        "\xed\xa0\x80",              // an encoded surrogate, not valid UTF-8
        "\xf0\x9f\x8e\xb5 note.bvd", // four bytes
        "\xc0\xaf",                  // an overlong "/"
    };
    for (const std::string& name : names) {
        // When the check fails, the name is printed through DisplayFileName, so stray bytes appear
        // in the failure message instead of garbling it.
        EXPECT_EQ(TextToFileName(FileNameToText(name)), name) << platform::DisplayFileName(name);
        // The same round trip goes through std::filesystem::path, comparing the native byte
        // string.
        EXPECT_EQ(platform::TextToPath(platform::PathToText(std::filesystem::path(name))).native(), name);
    }
    // Valid names read as Qt reads them.
    EXPECT_EQ(FileNameToText(std::string("Fläche ½ €.bvp")), QStringLiteral("Fläche ½ €.bvp"));
    EXPECT_EQ(TextToFileName(QStringLiteral("Fläche.bvp")), "Fläche.bvp");
}

TEST(FileNames, MessagesShowStrayBytesVisibly) {
    // Each stray byte appears as a backslash, an x and two capital hex digits, while the rest of
    // the name stays as it is.
    EXPECT_EQ(platform::DisplayFileName("proj_\xff\xfe.bvp"), "proj_\\xFF\\xFE.bvp");
    EXPECT_EQ(platform::DisplayFileName("Fläche.bvp"), "Fläche.bvp");
}

TEST(FileNames, AFileWithAStrayByteInItsNameIsFoundThroughItsText) {
    platformtest::TempFolder folder;
    const std::filesystem::path path = folder.path() / "proj_\xff\xfe.bvp";
    // Creates a real file whose name holds bytes that are not UTF-8, so the lookup below has to
    // reach the exact bytes on disk.
    std::ofstream(path) << "[Box]\n";
    const QString text = platform::PathToText(path);
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::TextToPath(text)));
    // An empty string from FileReadProblem means the file can be read.
    EXPECT_EQ(platform::FileReadProblem(platform::TextToPath(text)), "");
}

// Why a file cannot be written, each case with the words the user reads; nothing is created.
TEST(FileNames, AFileThatCannotBeWrittenSaysWhy) {
    platformtest::TempFolder folder;
    const std::filesystem::path base = folder.path();
    std::ofstream(base / "plot.pdf") << "old";
    std::ofstream(base / "plain") << "a file";
    std::filesystem::create_directory(base / "sub");
    // Every expected message opens with a quote followed by the folder's path, so each case below
    // only adds its own tail.
    const std::string shown = "\"" + base.string();
    struct Case {
        std::filesystem::path path;
        std::string problem;
    };
    const Case cases[] = {
        {base / "plot.pdf", ""},
        {base / "new.pdf", ""},
        {base / "Fläche ½.pdf", ""},
        {base / "sub", shown + "/sub\" is a folder, not a file"},
        {base / "missing" / "plot.pdf",
         shown + "/missing/plot.pdf\" cannot be written: the folder " + shown + "/missing\" does not exist"},
        {base / "missing" / "deeper" / "plot.pdf",
         shown + "/missing/deeper/plot.pdf\" cannot be written: the folder " + shown +
             "/missing/deeper\" does not exist"},
        {base / "plain" / "plot.pdf", shown + "/plain/plot.pdf\" cannot be written: Not a directory"},
        {base / (std::string(252, 'a') + ".pdf"),
         shown + "/" + std::string(252, 'a') + ".pdf\" cannot be written: File name too long"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FileWriteProblem(c.path), c.problem) << c.path;
        // FileWriteProblem only inspects the path: none of the cases, including the one for
        // new.pdf, may create that file.
        EXPECT_FALSE(std::filesystem::exists(base / "new.pdf"));
    }
    // The existing plot.pdf must still hold "old" after being checked, so the check does not open
    // the file for writing.
    std::ifstream old(base / "plot.pdf");
    std::string kept;
    old >> kept;
    EXPECT_EQ(kept, "old");
}

TEST(FileNames, AFileOrFolderTheUserMayNotWriteSaysSo) {
    // The superuser is not stopped by permission bits, so these checks only mean something in an
    // unprivileged run; when the helper reports that it ran the test that way, this run stops
    // here.
    if (platformtest::RerunAsUnprivilegedUser())
        return;
    platformtest::TempFolder folder;
    const std::filesystem::path base = folder.path();
    std::ofstream(base / "locked.pdf") << "old";
    // 0444 makes the file read-only for everyone, including its owner.
    ASSERT_EQ(::chmod((base / "locked.pdf").c_str(), 0444), 0);
    std::filesystem::create_directory(base / "shut");
    // 0555 lets the folder be listed and entered, but nothing can be created in it.
    ASSERT_EQ(::chmod((base / "shut").c_str(), 0555), 0);
    const std::string shown = "\"" + base.string();
    EXPECT_EQ(platform::FileWriteProblem(base / "locked.pdf"),
              shown + "/locked.pdf\" cannot be written: Permission denied");
    EXPECT_EQ(platform::FileWriteProblem(base / "shut" / "plot.pdf"),
              shown + "/shut/plot.pdf\" cannot be written: Permission denied");
}

} // namespace
