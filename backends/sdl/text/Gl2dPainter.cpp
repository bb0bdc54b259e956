/*
 * Collects quads as triangles in a float array and draws them together for as long as the texture
 * and the clip allow. begin() sets the blending and the target size, quad() appends vertices, and
 * flush() uploads and draws them; a second texture, a new clip or end() forces a flush. begin()
 * has to come first, since the projection and the scissor limits use its size.
 */
#include "backends/sdl/text/Gl2dPainter.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/GlProgram.h"

namespace arbook {

namespace {

// vFill is flat so that the fragment shader compares exactly the number quad() wrote.
const char* kPainterVertexShader = R"(#version 330 core
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
in float aFill;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
flat out float vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vFill = aFill;
    gl_Position = uMvp * vec4(aPosition, 0.0, 1.0);
}
)";

// One picture read for every kind of fill: software GL runs both sides of a branch for each pixel,
// so reading the texture in two branches cost two reads. A flat quad reads whatever texture is
// bound (or none) and ignores it.
const char* kPainterFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in float vFill;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 c = vFill > 1.5 ? vec4(1.0, 1.0, 1.0, t.r) : (vFill > 0.5 ? t : vec4(1.0));
    fragColor = c * vColor;
}
)";

// Position 2, texture coordinate 2, colour 4 and fill 1; the attribute setup in create() and the
// writing order in quad() must both agree with it.
constexpr int kFloatsPerVertex = 9;

}  // namespace

std::unique_ptr<Gl2dPainter> Gl2dPainter::create(std::string& error) {
    std::unique_ptr<Gl2dPainter> p(new Gl2dPainter());
    p->program_ = std::make_unique<GlProgram>(kPainterVertexShader, kPainterFragmentShader);
    // On failure the destructor still runs, with both GL names at 0, which the delete calls
    // ignore.
    if (!p->program_->valid()) {
        error = "2D shaders do not build: " + p->program_->error();
        return nullptr;
    }
    const GLuint id = p->program_->id();
    p->mvpLocation_ = p->program_->uniform("uMvp");
    p->textureLocation_ = p->program_->uniform("uTexture");
    const GLint attributes[4] = {glGetAttribLocation(id, "aPosition"), glGetAttribLocation(id, "aUv"),
                                 glGetAttribLocation(id, "aColor"), glGetAttribLocation(id, "aFill")};
    const int sizes[4] = {2, 2, 4, 1};
    glGenVertexArrays(1, &p->vao_);
    glGenBuffers(1, &p->vbo_);
    glBindVertexArray(p->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, p->vbo_);
    std::size_t offset = 0;
    for (int k = 0; k < 4; ++k) {
        // An attribute the linker dropped has location -1 and is not enabled, but its floats are
        // still in the array, so the offset moves on regardless: 0, 8, 16, 32 bytes in a stride of
        // 36.
        if (attributes[k] >= 0) {
            glEnableVertexAttribArray(static_cast<GLuint>(attributes[k]));
            glVertexAttribPointer(static_cast<GLuint>(attributes[k]), sizes[k], GL_FLOAT, GL_FALSE,
                                  kFloatsPerVertex * sizeof(float), reinterpret_cast<const void*>(offset));
        }
        offset += static_cast<std::size_t>(sizes[k]) * sizeof(float);
    }
    glBindVertexArray(0);
    return p;
}

Gl2dPainter::~Gl2dPainter() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void Gl2dPainter::begin(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    // Has to match the scissor being switched off below, because setClip() returns early when the
    // clip equals this one.
    clip_.reset();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The target keeps an opaque alpha where the scene is drawn; UI coverage only adds to it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
}

void Gl2dPainter::end() {
    // Comes before the scissor is switched off, so that the last batch is still clipped.
    flush();
    glDisable(GL_SCISSOR_TEST);
    clip_.reset();
    glBindVertexArray(0);
    glUseProgram(0);
}

void Gl2dPainter::quad(const std::array<Vec2, 4>& c, const Color& color, Fill fill, unsigned texture,
                       const std::array<Vec2, 4>& uv) {
    quad(c, {color, color, color, color}, fill, texture, uv);
}

void Gl2dPainter::quad(const std::array<Vec2, 4>& c, const std::array<Color, 4>& colors, Fill fill, unsigned texture,
                       const std::array<Vec2, 4>& uv) {
    // The fill is per vertex: flat quads join any batch, textured ones only a batch of their texture.
    if (fill != Fill::Flat) {
        // A batch of only flat quads has texture_ 0 and can still take on a texture. Flat, texture
        // 5, flat therefore share one draw, and a quad of texture 7 after them starts a new one.
        if (texture_ != 0 && texture != texture_) flush();
        texture_ = texture;
    }
    // These values fall on either side of the shader's limits of 0.5 and 1.5.
    const float kind = fill == Fill::Coverage ? 2.0f : fill == Fill::Texture ? 1.0f : 0.0f;
    // Two triangles sharing the diagonal from corner 0 to corner 2, so a quad adds 6 vertices or
    // 54 floats.
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    const std::size_t at = vertices_.size();
    vertices_.resize(at + 6 * kFloatsPerVertex);
    float* v = vertices_.data() + at;
    for (int k : kOrder) {
        const auto i = static_cast<std::size_t>(k);
        const Color& col = colors[i];
        *v++ = c[i].x;
        *v++ = c[i].y;
        *v++ = uv[i].x;
        *v++ = uv[i].y;
        *v++ = std::clamp(col.r, 0.0f, 1.0f);
        *v++ = std::clamp(col.g, 0.0f, 1.0f);
        *v++ = std::clamp(col.b, 0.0f, 1.0f);
        *v++ = std::clamp(col.a, 0.0f, 1.0f);
        *v++ = kind;
    }
}

void Gl2dPainter::setClip(const std::optional<ClipRect>& clip) {
    if (clip == clip_) return;
    // The batched quads belong to the old clip and must be drawn before the scissor changes.
    flush();
    clip_ = clip;
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Whole pixels whose centres lie inside the rectangle.
    const int x0 = std::max(0, static_cast<int>(std::lround(clip->min.x)));
    const int y0 = std::max(0, static_cast<int>(std::lround(clip->min.y)));
    const int x1 = std::min(width_, static_cast<int>(std::lround(clip->max.x)));
    const int y1 = std::min(height_, static_cast<int>(std::lround(clip->max.y)));
    glEnable(GL_SCISSOR_TEST);
    // A clip from 10.4 to 20.6 gives 10 and 21, a width of 11. For one wholly outside the target
    // x1 - x0 can be negative, which glScissor rejects; a size of 0 draws nothing instead.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Gl2dPainter::flush() {
    if (vertices_.empty()) return;
    // Maps target pixels to clip space with y up: on a target 800 wide, x = 400 lands at 0.
    const Mat4 pixels = glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
    glUseProgram(program_->id());
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, glm::value_ptr(pixels));
    glUniform1i(textureLocation_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex));
    glBindTexture(GL_TEXTURE_2D, 0);
    vertices_.clear();
    // Lets the next batch take on whichever texture comes first.
    texture_ = 0;
}

}  // namespace arbook
