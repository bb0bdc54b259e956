// The device identifier: made once, kept in the persistent data folder, the same after a restart.
#include <gtest/gtest.h>

#include <random>

#include "TempFolder.h"
#include "backends/desktop/FileDeviceIdentity.h"

using namespace arbook;
using arbook::test::readText;
using arbook::test::TempFolder;
using arbook::test::writeText;

// The length must be exactly 32, so 31 and 33 digits both fail, as do capitals, a dash and a
// letter past f. An id of all zeros still counts, because only the form is judged.
TEST(DeviceId, OnlyThirtyTwoLowercaseHexDigitsCount) {
    const struct {
        const char* id;
        bool valid;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", true},
        {"00000000000000000000000000000000", true},
        {"0123456789ABCDEF0123456789ABCDEF", false},
        {"0123456789abcdef0123456789abcde", false},
        {"0123456789abcdef0123456789abcdef0", false},
        {"0123456789abcdef-123456789abcdef", false},
        {"g123456789abcdef0123456789abcdef", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(isDeviceId(c.id), c.valid);
    }
}

// Both ids draw on one entropy source, so the second must come from fresh draws and not repeat the
// first.
TEST(DeviceId, MadeIdsAreValidAndDiffer) {
    std::random_device entropy;
    const std::string a = makeDeviceId(entropy);
    const std::string b = makeDeviceId(entropy);
    EXPECT_TRUE(isDeviceId(a)) << a;
    EXPECT_TRUE(isDeviceId(b)) << b;
    EXPECT_NE(a, b);
}

namespace {

class FileDeviceIdentityTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Initialised from folder, so it has to stay declared after it. The tests create no "data"
    // folder before the first identity writes there.
    std::filesystem::path file = folder / "data/device-id";
    Log log;
};

}  // namespace

TEST_F(FileDeviceIdentityTest, MadeOnceAndTheSameOnEveryLaterStart) {
    std::string first;
    {
        FileDeviceIdentity identity(file, log);
        first = identity.deviceId();
        EXPECT_TRUE(isDeviceId(first)) << first;
        EXPECT_TRUE(identity.stored());
        // The file holds the id and one newline, nothing else.
        EXPECT_EQ(readText(file), first + "\n");
    }
    // A new object on the same path stands for a restart: it can know the id only from the file.
    for (int start = 0; start < 3; ++start) {
        FileDeviceIdentity identity(file, log);
        EXPECT_EQ(identity.deviceId(), first);
    }
    EXPECT_EQ(readText(file), first + "\n");
    // A missing file is the normal first start, so making the id must not warn.
    EXPECT_FALSE(log.contains("device id", LogLevel::Warning));
}

TEST_F(FileDeviceIdentityTest, AnotherDeviceGetsAnotherId) {
    TempFolder other;
    FileDeviceIdentity a(file, log);
    FileDeviceIdentity b(other / "device-id", log);
    EXPECT_NE(a.deviceId(), b.deviceId());
}

// Blanks and a Windows line end around the id are trimmed before it is judged. Without that, a
// hand-edited file would count as damaged and the device would change its identity.
TEST_F(FileDeviceIdentityTest, AnIdWrittenByHandWithBlanksIsKept) {
    writeText(file, "  0123456789abcdef0123456789abcdef \r\n");
    FileDeviceIdentity identity(file, log);
    EXPECT_EQ(identity.deviceId(), "0123456789abcdef0123456789abcdef");
}

TEST_F(FileDeviceIdentityTest, ADamagedFileIsReplacedOnceWithAWarning) {
    writeText(file, "0123456789abcd");  // cut short
    std::string replaced;
    {
        FileDeviceIdentity identity(file, log);
        replaced = identity.deviceId();
        EXPECT_TRUE(isDeviceId(replaced));
        // The warning matters because replacing the id makes this device look like a new one.
        EXPECT_TRUE(log.contains("does not hold a valid id", LogLevel::Warning));
    }
    // The replacement must have reached the file, or this second start would make yet another id.
    FileDeviceIdentity again(file, log);
    EXPECT_EQ(again.deviceId(), replaced);
}

TEST_F(FileDeviceIdentityTest, AnUnwritableFolderGivesAnIdForThisRunAndAnError) {
    // A regular file takes the place of the parent folder, so neither creating the folder nor
    // writing below it can work, whatever rights the test runs with.
    writeText(folder / "blocker", "a file where a folder should be");
    FileDeviceIdentity identity(folder / "blocker/device-id", log);
    EXPECT_TRUE(isDeviceId(identity.deviceId()));
    // The id is valid but lives in memory only; stored() is how a caller can tell the difference.
    EXPECT_FALSE(identity.stored());
    EXPECT_TRUE(log.contains("the id will differ at the next start", LogLevel::Error));
}
