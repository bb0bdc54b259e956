// libpng writes a generated picture to memory and reads it back; stb_image decodes the same bytes.
#include "check.h"
#include <cstring>
#include <png.h>
#include <stb_image.h>
#include <vector>

namespace {
// Unequal sides make a swap of width and height show up in the size checks after each decoder.
constexpr int W = 61, H = 37;

// The mask keeps the low eight bits, so the values wrap: pixel(60, 36, 3) is 300 + 108 + 213 =
// 621, stored as 109. Alpha varies like the colours, so a lost or constant alpha channel fails the
// comparison.
unsigned char pixel(int x, int y, int c) { return static_cast<unsigned char>((x * 5 + y * 3 + c * 71) & 0xff); }

// libpng hands over the file in pieces of varying size. Each piece goes at the end of the vector
// given to png_set_write_fn, so that vector must outlive the writing.
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// A cursor over bytes it does not own. The offset of the next unread byte never passes the end,
// since readBytes tests before it advances.
struct Reader {
    const std::vector<unsigned char>* bytes;
    size_t at;
};

void readBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* in = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in main, so a short read neither copies
    // nor advances.
    if (in->at + size > in->bytes->size()) png_error(png, "read past the end");
    std::memcpy(data, in->bytes->data() + in->at, size);
    in->at += size;
}
}  // namespace

int main() {
    std::vector<unsigned char> rgba(W * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c) rgba[(y * W + x) * 4 + c] = pixel(x, y, c);

    std::vector<unsigned char> file;
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        CHECK(png && info, "png_create_write_struct failed");
        // Set before the calls that can fail, because libpng reports errors by jumping back here
        // with a nonzero value. The jump buffer belongs to one png struct, so the reader below
        // needs its own.
        if (setjmp(png_jmpbuf(png))) CHECK(false, "libpng failed while writing");
        png_set_write_fn(png, &file, appendBytes, nullptr);
        png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < H; ++y) png_write_row(png, &rgba[y * W * 4]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
    }
    CHECK(file.size() > 8 && png_sig_cmp(file.data(), 0, 8) == 0, "no PNG signature in %zu bytes", file.size());

    std::vector<unsigned char> back(W * H * 4);
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) CHECK(false, "libpng failed while reading");
        Reader reader{&file, 0};
        png_set_read_fn(png, &reader, readBytes);
        png_read_info(png, info);
        CHECK(png_get_image_width(png, info) == W && png_get_image_height(png, info) == H, "size changed");
        CHECK(png_get_color_type(png, info) == PNG_COLOR_TYPE_RGBA, "colour type changed");
        // The size and colour type must be checked first: libpng writes as many bytes as the
        // header calls for, and each row has room for 61 * 4 = 244.
        for (int y = 0; y < H; ++y) png_read_row(png, &back[y * W * 4], nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
    }
    CHECK(back == rgba, "libpng round trip differs");

    int w = 0, h = 0, channels = 0;
    // The final 4 forces four bytes per pixel in the result, while channels reports what the file
    // itself held.
    unsigned char* decoded = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    CHECK(decoded != nullptr, "stb_image: %s", stbi_failure_reason());
    CHECK(w == W && h == H && channels == 4, "stb_image read %dx%d/%d", w, h, channels);
    CHECK(std::memcmp(decoded, rgba.data(), rgba.size()) == 0, "stb_image pixels differ");
    stbi_image_free(decoded);
    // A truncated file is refused.
    CHECK(stbi_load_from_memory(file.data(), 40, &w, &h, &channels, 4) == nullptr, "stb_image took a truncated file");

    std::printf("ok libpng %s and stb_image: %dx%d RGBA, %zu bytes, round trip exact\n", PNG_LIBPNG_VER_STRING, W, H,
                file.size());
}
