// Files named by UI data are looked for inside the book only.

#include <gtest/gtest.h>

#include "backends/sdl/text/AssetFiles.h"
#include "backends/sdl/text/SpriteCache.h"
#include "platform/Settings.h"

namespace arbook {
namespace {

TEST(AssetFilesTest, BookAssetsStayInsideTheBook) {
    Settings s;
    s.set("book.dir", "/books/demo");
    struct Case {
        const char* path;
        const char* file;  // "" when refused
    };
    for (const Case& c : {Case{"ui/button.png", "/books/demo/ui/button.png"}, Case{"./ui/../ui/a.png", "/books/demo/ui/a.png"},
                          Case{"../secret.png", ""}, Case{"ui/../../secret.png", ""}, Case{"/etc/passwd", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.path);
        const auto file = bookAssetFile(s, c.path);
        EXPECT_EQ(file ? file->string() : std::string(), c.file);
    }
}

TEST(AssetFilesTest, TheUiFontSettingNamesAMachineFontOrABookAsset) {
    Settings s;
    s.set("book.dir", "/books/demo");
    EXPECT_EQ(uiFontSetting(s), "");
    s.set("ui.font", "/usr/share/fonts/x.ttf");
    EXPECT_EQ(uiFontSetting(s), "/usr/share/fonts/x.ttf");
    s.set("ui.font", "fonts/thai.ttf");
    EXPECT_EQ(uiFontSetting(s), "/books/demo/fonts/thai.ttf");
    s.set("ui.font", "../../fonts/thai.ttf");
    EXPECT_EQ(uiFontSetting(s), "");
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

// Every picture of the demo book is a PNG that decodes (a text file named .png would draw as a
// plain rectangle).
TEST(DemoPictures, EveryPictureOfTheDemoBookDecodes) {
    const std::filesystem::path book = std::filesystem::path(ARBOOK_SOURCE_DIR) / "books/demo";
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(book)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().string());
        RgbaImage image;
        std::string error;
        EXPECT_TRUE(readPng(entry.path(), image, error)) << error;
        EXPECT_FALSE(image.empty());
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

}  // namespace
}  // namespace arbook
