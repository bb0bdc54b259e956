// Where a desktop run keeps its persistent data.
#include <gtest/gtest.h>

#include <map>

#include "backends/desktop/DesktopDataFolders.h"

using namespace arbook;

namespace {

// An environment of fixed variables.
DesktopDataFolders::Environment environmentOf(std::map<std::string, std::string> vars) {
    // The lambda owns the map, so the pointers from c_str() stay valid while the callable lives. A
    // missing variable gives nullptr, as getenv does, while one set to "" gives a pointer to empty
    // text, so the cases below can tell the two apart.
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

}  // namespace

// The expected order is a non-empty "data.folder", then an absolute XDG_DATA_HOME, then HOME with
// .local/share. The setting is taken as the whole path, whereas the other two get arbook and the
// book's name appended: /xdg becomes /xdg/arbook/demo.
TEST(DesktopDataFolders, PersistentFolderFollowsSettingThenXdgThenHome) {
    const struct {
        const char* name;
        const char* setting;  // "data.folder", nullptr when unset
        std::map<std::string, std::string> env;
        const char* expected;
    } cases[] = {
        {"xdg data home", nullptr, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/pupil"}}, "/xdg/arbook/demo"},
        {"home when xdg unset", nullptr, {{"HOME", "/home/pupil"}}, "/home/pupil/.local/share/arbook/demo"},
        {"home when xdg empty", nullptr, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/pupil"}},
         "/home/pupil/.local/share/arbook/demo"},
        {"relative xdg is ignored", nullptr, {{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/pupil"}},
         "/home/pupil/.local/share/arbook/demo"},
        {"setting wins", "/srv/arbook-data", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/pupil"}}, "/srv/arbook-data"},
        {"empty setting is unset", "", {{"XDG_DATA_HOME", "/xdg"}}, "/xdg/arbook/demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        // A nullptr leaves the key out of the settings altogether. The "" case does set it, and
        // must still fall through to XDG.
        if (c.setting) settings.set("data.folder", c.setting);
        EXPECT_EQ(DesktopDataFolders::persistentFolderFor("demo", settings, environmentOf(c.env)),
                  std::filesystem::path(c.expected));
    }
}

TEST(DesktopDataFolders, CameraCalibrationsAreTheAppsNotABooks) {
    // Beside the books' folders, whatever "data.folder" a book sets.
    EXPECT_EQ(DesktopDataFolders::cameraCalibrationFolder(environmentOf({{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/pupil"}})),
              std::filesystem::path("/xdg/arbook/cameras"));
    // A relative XDG_DATA_HOME is passed over here too, by the same rule as for the books.
    EXPECT_EQ(DesktopDataFolders::cameraCalibrationFolder(environmentOf({{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/pupil"}})),
              std::filesystem::path("/home/pupil/.local/share/arbook/cameras"));
    EXPECT_EQ(DesktopDataFolders::appDataFolder(environmentOf({{"HOME", "/home/pupil"}})),
              std::filesystem::path("/home/pupil/.local/share/arbook"));
}

// With no variables the answer depends on the account running the test, so only its shape is
// checked: an absolute path ending in share/arbook/demo.
TEST(DesktopDataFolders, WithoutHomeTheUserDatabaseGivesTheHomeFolder) {
    const auto folder = DesktopDataFolders::persistentFolderFor("demo", Settings{}, environmentOf({}));
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_EQ(folder.filename(), "demo");
    // Holds only if the folder above "demo" is itself called arbook.
    EXPECT_EQ(folder.parent_path(), folder.parent_path().parent_path() / "arbook");
    EXPECT_EQ(folder.parent_path().parent_path().filename(), "share");
}

TEST(DesktopDataFolders, BookNameIsTheLastPartOfItsFolder) {
    const struct {
        const char* folder;
        const char* name;
    } cases[] = {
        {"books/demo", "demo"},
        {"books/demo/", "demo"},
        {"/abs/books/maths.p5", "maths.p5"},
        {"books/demo/./", "demo"},
        {"/", "book"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(DesktopDataFolders::bookNameOf(c.folder), c.name);
    }
    // "." carries no name of its own, so the expected name comes from the working directory at run
    // time.
    EXPECT_EQ(DesktopDataFolders::bookNameOf("."), std::filesystem::current_path().filename().string());
}
