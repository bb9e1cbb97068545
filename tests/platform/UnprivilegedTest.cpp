// The child a test runs as the unprivileged user makes its temporary folders where that user may
// write, whatever folder the superuser's TMPDIR names.

#include "Unprivileged.h"
#include "TempFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// TMPDIR set to `folder` for as long as the object lives.
class ScopedTempDir {
public:
    explicit ScopedTempDir(const std::filesystem::path& folder) {
        if (const char* before = std::getenv("TMPDIR"); before != nullptr)
            before_ = before;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTempDir() {
        if (before_)
            ::setenv("TMPDIR", before_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

private:
    std::optional<std::string> before_;
};

TEST(UnprivilegedUser, MakesItsTemporaryFoldersWhereItMayWrite) {
    // As the superuser: a temporary folder that the unprivileged user may neither write nor reach,
    // as a root-only TMPDIR of a build machine is.
    std::optional<platformtest::TempFolder> rootOnly;
    std::optional<ScopedTempDir> pointed;
    if (::geteuid() == 0) {
        rootOnly.emplace("borvik-root-only");
        ASSERT_EQ(::chmod(rootOnly->path().c_str(), 0700), 0);
        pointed.emplace(rootOnly->path());
    }
    if (platformtest::RerunAsUnprivilegedUser())
        return;
    platformtest::TempFolder folder;
    std::ofstream(folder.path() / "written.txt") << "text";
    std::ifstream in(folder.path() / "written.txt");
    std::string read;
    in >> read;
    EXPECT_EQ(read, "text");
}

} // namespace
