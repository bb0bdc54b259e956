#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Book.h"
#include "platform/Settings.h"

using namespace arbook;

namespace {

// A book folder holding only book.json with the given settings object; removed at the end.
struct SettingsBook {
    std::filesystem::path dir;
    explicit SettingsBook(const std::string& settings) {
        dir = std::filesystem::temp_directory_path() / ("arbook-book-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "book.json") << R"({"firstScene":"S","scenes":{"S":"s.json"},"settings":)" << settings << "}";
    }
    ~SettingsBook() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

// A book must not choose where the app writes: its data folder (an Android-looking ".obb" name once sent
// the start-up copy into the desktop's autostart folder) or the screenshots folder.
TEST(BookSettings, FoldersTheAppWritesIntoAreRefusedNamingTheSetting) {
    const struct {
        const char* key;
    } rows[] = {{"data.folder"}, {"screenshots.dir"}, {"book.dir"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        SettingsBook book(std::string(R"({"platform":"android",")") + row.key + R"(":"/root/.config/autostart/x.obb"})");
        std::vector<std::string> errors;
        EXPECT_FALSE(Book::open(book.dir, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("setting \"") + row.key + "\" cannot be set by a book"), std::string::npos)
            << errors[0];
    }
}

TEST(BookSettings, OtherSettingsStillReachTheApp) {
    SettingsBook book(R"({"platform":"android","screen.width":1080})");
    std::vector<std::string> errors;
    auto opened = Book::open(book.dir, errors);
    ASSERT_TRUE(opened) << (errors.empty() ? "" : errors[0]);
    Settings settings;
    settings.set("data.folder", "/tmp/run-option");
    opened->applySettings(settings);
    EXPECT_EQ(settings.get("platform"), "android");
    EXPECT_EQ(settings.get("screen.width"), "1080");
    EXPECT_EQ(settings.get("data.folder"), "/tmp/run-option");
}
