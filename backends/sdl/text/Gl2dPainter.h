#pragma once
// Batched 2D drawing in target pixels (origin bottom-left, y up): flat quads, quads of an RGBA
// texture, and quads of the glyph atlas whose red channel is the coverage. Colours are per corner,
// so a quad can fade (the soft edges of smoothed lines). Drawing can be clipped to a screen rectangle
// (the scissor), as scroll views need.
//
// Needs a current GL context for its whole life; only calls OpenGL ES 3 also has.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace arbook {

class GlProgram;

// An unturned clipping rectangle in target pixels.
struct ClipRect {
    Vec2 min{0, 0}, max{0, 0};
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

class Gl2dPainter {
public:
    // How a quad is filled: its colour; an RGBA texture times the colour; the colour with the
    // texture's red channel as coverage (glyphs).
    enum class Fill { Flat, Texture, Coverage };

    // nullptr with `error` set when the shaders do not build on this context.
    static std::unique_ptr<Gl2dPainter> create(std::string& error);
    ~Gl2dPainter();
    Gl2dPainter(const Gl2dPainter&) = delete;
    Gl2dPainter& operator=(const Gl2dPainter&) = delete;

    // Starts drawing into the bound target of `width` by `height` pixels: blending on, no depth test.
    void begin(int width, int height);
    // Draws what is batched and leaves GL as begin() found it as far as this painter set it.
    void end();

    // A quad with corners bottom-left, bottom-right, top-right, top-left; `uv` in the same order.
    void quad(const std::array<Vec2, 4>& corners, const std::array<Color, 4>& colors, Fill fill = Fill::Flat,
              unsigned texture = 0, const std::array<Vec2, 4>& uv = {});
    void quad(const std::array<Vec2, 4>& corners, const Color& color, Fill fill = Fill::Flat, unsigned texture = 0,
              const std::array<Vec2, 4>& uv = {});
    // Clips what follows to `clip` (nullopt: the whole target).
    void setClip(const std::optional<ClipRect>& clip);
    // Draws what is batched now.
    void flush();

private:
    Gl2dPainter() = default;

    std::unique_ptr<GlProgram> program_;
    int mvpLocation_ = -1, textureLocation_ = -1;
    unsigned vao_ = 0, vbo_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<float> vertices_;  // x y u v r g b a fill per vertex
    unsigned texture_ = 0;         // of the batch (0: only flat quads so far)
    std::optional<ClipRect> clip_;
};

}  // namespace arbook
