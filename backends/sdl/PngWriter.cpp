/*
 * Checks that a picture's byte count fits its size, passes its rows through libpng into a newly
 * opened file, and removes that file if encoding or closing fails. A libpng error goes to the
 * error callback, which stores the text in the shared status and jumps back into the encoder; the
 * encoder then frees its structs and returns false, and the caller puts the stored text into its
 * own message.
 */
#include "backends/sdl/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <system_error>

namespace arbook {

namespace {

// libpng reports failures through longjmp by default; these callbacks turn them into a flag so that
// no C++ frame is ever jumped over.
struct PngStatus {
    bool failed = false;
    std::string message;
};

void onPngError(png_structp png, png_const_charp message) {
    auto* status = static_cast<PngStatus*>(png_get_error_ptr(png));
    status->failed = true;
    status->message = message ? message : "unknown libpng error";
    // libpng does not allow an error callback to return. The jump lands at the setjmp in encode(),
    // so the message has to be stored before it.
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Writes the rows through libpng; kept free of C++ objects with destructors because of setjmp.
bool encode(std::FILE* out, const RgbaImage& image, PngStatus& status) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &status, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Widened before multiplying so that the product is not computed in int. A width of 3 gives 12
    // bytes a row, so row 2 starts at byte 24.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.bytes.data() + static_cast<std::size_t>(y) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
    if (image.empty() || image.bytes.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = file.string() + ": no picture to write";
        return false;
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = file.string() + ": cannot open for writing";
        return false;
    }
    PngStatus status;
    const bool encoded = encode(out, image, status);
    // Closed even after a failed encode. Closing flushes buffered bytes, so a full disk may show
    // up only here, with no libpng message to report.
    const bool closed = std::fclose(out) == 0;
    if (!encoded || !closed) {
        error = file.string() + ": " + (status.message.empty() ? "cannot write the PNG" : status.message);
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return false;
    }
    return true;
}

}  // namespace arbook
