/*
 * Gives the text tests an offscreen picture to draw into and read back, plus a way to measure
 * where ink landed. All targets rely on one hidden window opened on first use, and each has its
 * own framebuffer with a colour buffer and no depth. A test makes a target, binds it, which also
 * clears it, draws, and then reads the pixels.
 */
#include "GlTestTarget.h"

#include <algorithm>

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/SdlWindow.h"

namespace arbook {

namespace {

SdlWindow* sharedWindow(std::string& error) {
    static std::string failure;
    // Opened once for the whole process. A failed attempt is not repeated: the pointer stays null
    // and every later call reports the same stored reason.
    static std::unique_ptr<SdlWindow> window = [] {
        SdlWindowOptions o;
        o.width = 64;
        o.height = 64;
        o.visible = false;
        o.vsync = false;
        return SdlWindow::open(o, failure);
    }();
    if (!window) error = failure;
    return window.get();
}

}  // namespace

InkBounds inkWhere(const RgbaImage& image, const std::function<bool(const RgbaPixel&)>& test) {
    InkBounds b;
    // Starting past the far edges lets the first matching pixel set both minimums. Bounds include
    // their end pixels: ink at x 5 and 9 gives 5 and 9. With no match the minimums stay at the
    // image's size, so look at the count first.
    b.minX = image.width;
    b.minY = image.height;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!test(image.atScreen(x, y))) continue;
            ++b.count;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    }
    return b;
}

std::unique_ptr<GlTestTarget> GlTestTarget::make(int width, int height, std::string& error) {
    if (!sharedWindow(error)) return nullptr;
    std::unique_ptr<GlTestTarget> t(new GlTestTarget());
    t->width_ = width;
    t->height_ = height;
    glGenRenderbuffers(1, &t->colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &t->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->colour_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Returning here destroys the half-made target, whose destructor frees both GL objects.
    if (!complete) {
        error = "the offscreen target is not complete";
        return nullptr;
    }
    return t;
}

GlTestTarget::~GlTestTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
}

// The viewport is GL state shared with whatever drew before, so it is set on each bind. Clearing
// to opaque black leaves only what is drawn next to count as ink.
void GlTestTarget::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

RgbaImage GlTestTarget::read() const {
    RgbaImage image;
    image.width = width_;
    image.height = height_;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    image.bytes.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        // GL hands over the bottom row first while the image stores the top row first: with a
        // height of 4, image row 0 is copied from GL row 3.
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * row), row,
                    image.bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    return image;
}

}  // namespace arbook
