/*
 * Pictures go through writePng into a temporary folder, and what lands on disk decides the result.
 * The good picture is decoded again and compared byte for byte; the bad ones must return false,
 * name the path in the error and leave no file. The fixture makes the folder before a test and
 * removes it afterwards.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "backends/sdl/PngWriter.h"

namespace arbook {
namespace {

// Reads a PNG back through libpng's simplified API, as RGBA rows from the top.
RgbaImage readPng(const std::filesystem::path& file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    RgbaImage out;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return out;
    png.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.bytes.resize(PNG_IMAGE_SIZE(png));
    // Row stride 0 means tightly packed rows from the top, so the bytes compare directly with an
    // RgbaImage. A failed decode gives an empty image, which the size checks then catch.
    if (!png_image_finish_read(&png, nullptr, out.bytes.data(), 0, nullptr)) return {};
    return out;
}

class PngWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("arbook-png-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(PngWriterTest, WritesEveryPixelTopRowFirst) {
    RgbaImage image{3, 2, {}};
    for (int i = 0; i < 3 * 2; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 40);
        // Red climbs by 40 a pixel and green falls, so swapped pixels or channels show. The last
        // pixel is (200, 55, 7, 0): its colour must survive zero alpha.
        image.bytes.insert(image.bytes.end(), {v, static_cast<std::uint8_t>(255 - v), 7, static_cast<std::uint8_t>(i == 5 ? 0 : 255)});
    }
    std::string error;
    ASSERT_TRUE(writePng(dir / "shot.png", image, error)) << error;
    const RgbaImage back = readPng(dir / "shot.png");
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.bytes, image.bytes);
    EXPECT_EQ(back.at(0, 0), (RgbaPixel{0, 255, 7, 255}));
    EXPECT_EQ(image.atScreen(0, 0), image.at(0, 1));  // screen y counts from the bottom
}

TEST_F(PngWriterTest, FailuresNameTheFileAndLeaveNothing) {
    const struct {
        const char* name;
        std::filesystem::path file;
        RgbaImage image;
    } cases[] = {
        {"empty picture", dir / "empty.png", RgbaImage{}},
        {"bytes short of the size", dir / "short.png", RgbaImage{2, 2, std::vector<std::uint8_t>(4)}},
        {"folder missing", dir / "missing" / "shot.png", RgbaImage{1, 1, std::vector<std::uint8_t>(4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(writePng(c.file, c.image, error));
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

}  // namespace
}  // namespace arbook
