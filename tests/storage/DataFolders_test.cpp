// Relative paths kept inside their folder, and persistent writes that a cut-short copy cannot damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "backends/sim/storage/SimDataFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/RelativePath.h"

using namespace arbook;
using arbook::test::bytesOf;
using arbook::test::readText;
using arbook::test::TempFolder;
using arbook::test::writeText;

// The checks compare path text, with the placed form free of "." and ".." parts and doubled
// slashes. Only a part that is exactly ".." climbs, so "..hidden" is an ordinary name, and
// "a/../b.dat" is accepted because it goes down one level before it comes back up.
TEST(RelativePath, AcceptsPathsInsideTheFolder) {
    const struct {
        const char* relative;
        const char* placed;
    } cases[] = {
        {"a.dat", "/root/a.dat"},
        {"QCAR/Book.xml", "/root/QCAR/Book.xml"},
        {"./QCAR/Book.dat", "/root/QCAR/Book.dat"},
        {"a/../b.dat", "/root/b.dat"},
        {"a//b", "/root/a/b"},
        {"..hidden", "/root/..hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        const ResolvedPath r = resolveInside("/root", c.relative);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.path, std::filesystem::path(c.placed));
    }
}

TEST(RelativePath, RefusesPathsThatLeaveTheFolder) {
    using namespace std::string_view_literals;
    // A string_view is needed for the last case: "a\0b"sv keeps all three characters, while a
    // plain C string would end at the NUL and pass as the valid name "a". In the climbing cases
    // the depth falls below the start: "QCAR/../../secret" goes 1, 0, -1. "QCAR/.." stops at 0,
    // which is the folder itself and not a file in it.
    const struct {
        std::string_view relative;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"/etc/passwd", "absolute"},
        {"//server/share", "absolute"},
        {"..", "climbs out"},
        {"../secret", "climbs out"},
        {"QCAR/../../secret", "climbs out"},
        {"a/b/../../../c", "climbs out"},
        {".", "the folder itself"},
        {"QCAR/..", "the folder itself"},
        {"a\0b"sv, "NUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.relative));
        const ResolvedPath r = resolveInside("/root", c.relative);
        EXPECT_FALSE(r.ok());
        // A refusal must leave the path empty, so that a caller who overlooks the error has no
        // usable path in hand.
        EXPECT_TRUE(r.path.empty());
        // Matches a piece of the message, so rewording a reason in the resolver means changing
        // this table too.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("refused path"), std::string::npos) << r.error;
    }
}

namespace {

class PersistentWriteTest : public ::testing::Test {
protected:
    // Has to be declared before folders, whose initializer builds its two paths from it.
    TempFolder root;
    SimDataFolders folders{root / "assets", root / "data"};
    const std::string target = "QCAR/Book.dat";
    std::filesystem::path targetFile() const { return folders.persistentDataFolder() / target; }
};

}  // namespace

TEST_F(PersistentWriteTest, WritesTheWholeFileAndCreatesItsFolder) {
    EXPECT_FALSE(folders.persistentFileExists(target));
    const FileResult r = folders.writePersistent(target, bytesOf("complete content"));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(folders.persistentFileExists(target));
    EXPECT_EQ(readText(targetFile()), "complete content");
    // The bytes go to a temporary beside the target, which takes the target's name once it is
    // complete.
    EXPECT_FALSE(std::filesystem::exists(temporaryFileFor(targetFile()))) << "no temporary is left behind";
    // A second write replaces the file.
    ASSERT_TRUE(folders.writePersistent(target, bytesOf("new")).ok());
    EXPECT_EQ(readText(targetFile()), "new");
}

TEST_F(PersistentWriteTest, ACopyCutShortLeavesOnlyATemporaryThatIsNeverTakenForTheTarget) {
    // A copy killed half-way leaves the temporary beside the target with part of the bytes.
    writeText(temporaryFileFor(targetFile()), "compl");
    // Existence is judged by the target's own name, so partial bytes beside it do not count.
    EXPECT_FALSE(folders.persistentFileExists(target)) << "an absent target stays absent";

    // The next start copies again; the stale temporary does not get in the way.
    ASSERT_TRUE(folders.writePersistent(target, bytesOf("complete content")).ok());
    EXPECT_EQ(readText(targetFile()), "complete content");
    EXPECT_FALSE(std::filesystem::exists(temporaryFileFor(targetFile())));
}

TEST_F(PersistentWriteTest, ACopyCutShortOverAnOldFileLeavesTheOldFile) {
    ASSERT_TRUE(folders.writePersistent(target, bytesOf("old complete content")).ok());
    // Imitates a second copy that was killed: the old file is complete and the new bytes have only
    // reached the temporary.
    writeText(temporaryFileFor(targetFile()), "new par");
    EXPECT_TRUE(folders.persistentFileExists(target));
    EXPECT_EQ(readText(targetFile()), "old complete content");
}

TEST_F(PersistentWriteTest, AWriteThatStopsHalfWayLeavesTheOldFile) {
    ASSERT_TRUE(folders.writePersistent(target, bytesOf("old")).ok());
    // In a child process whose files may not grow past 16 bytes, the copy of 4000 bytes stops
    // part-way through, as it would on a full disk.
    const pid_t child = ::fork();
    // Checked before the branch below, because a failed fork returns -1 and there would be no
    // child to wait for.
    ASSERT_GE(child, 0);
    // The child must leave through _exit: returning would carry on with the rest of the test run
    // in a second process, and a normal exit would run clean-up that belongs to the parent.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Both the soft and the hard limit are 16 bytes. With SIGXFSZ ignored, a write beyond that
        // returns an error instead of killing the child, so the code under test gets to handle it.
        // The limit holds for the child only.
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const FileResult r = folders.writePersistent(target, std::vector<std::uint8_t>(4000, 'n'));
        ::_exit(r.ok() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Rules out a child ended by a signal, whose exit status would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    // The child turns the result round: 0 stands for a write that failed as expected, 1 for one
    // that claimed success.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-short write must report its failure";
    EXPECT_EQ(readText(targetFile()), "old");
    // Unlike a killed copy, a write that fails while its process lives on cleans up its temporary.
    EXPECT_FALSE(std::filesystem::exists(temporaryFileFor(targetFile())));
}

TEST_F(PersistentWriteTest, AFailedWriteLeavesTheTargetAndNoTemporary) {
    // A folder in the target's place: the final rename cannot replace it.
    std::filesystem::create_directories(targetFile() / "inside");
    // All the bytes can be written here; it is the last step that fails, since a file cannot be
    // renamed over a folder.
    const FileResult r = folders.writePersistent(target, bytesOf("bytes"));
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(targetFile().string()), std::string::npos) << r.error;
    EXPECT_TRUE(std::filesystem::is_directory(targetFile() / "inside"));
    EXPECT_FALSE(std::filesystem::exists(temporaryFileFor(targetFile())));
    EXPECT_FALSE(folders.persistentFileExists(target)) << "a folder is not a file";
}

TEST_F(PersistentWriteTest, PathsClimbingOutAreRefusedAndNothingIsWritten) {
    const std::string absolute = (root / "absolute.dat").string();
    // One path climbs at once, one is absolute, and one enters a folder before climbing. Both
    // climbing forms would end at outside.dat directly under root, which is checked after the
    // loop.
    for (const std::string& bad : {std::string("../outside.dat"), absolute, std::string("QCAR/../../outside.dat")}) {
        SCOPED_TRACE(bad);
        const FileResult r = folders.writePersistent(bad, bytesOf("x"));
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("refused path"), std::string::npos) << r.error;
        // The existence check has to answer no for a refused path as well, not look outside the
        // folder.
        EXPECT_FALSE(folders.persistentFileExists(bad));
    }
    EXPECT_FALSE(std::filesystem::exists(root / "outside.dat"));
    EXPECT_FALSE(std::filesystem::exists(absolute));
}

TEST_F(PersistentWriteTest, AnEmptyFileIsACompleteFile) {
    // No bytes at all is valid content: the file must still be created, and its presence rather
    // than its size makes it count as copied.
    ASSERT_TRUE(folders.writePersistent("empty.xml", {}).ok());
    EXPECT_TRUE(folders.persistentFileExists("empty.xml"));
    EXPECT_EQ(std::filesystem::file_size(folders.persistentDataFolder() / "empty.xml"), 0u);
}
