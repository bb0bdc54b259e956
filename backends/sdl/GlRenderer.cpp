#include "backends/sdl/GlRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/GlProgram.h"
#include "backends/sdl/GlUiPainter.h"
#include "platform/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Cameras.h"
#include "platform/physics/Renderer.h"
#include "platform/physics/Screen.h"

namespace arbook {

namespace {

// GLSL 3.30; the ES 3.0 form differs only in its version line and precision statement.
const char* kVertexShader = R"(#version 330 core
in vec3 aPosition;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPosition, 1.0); }
)";

const char* kFragmentShader = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// A unit cube around the origin as 12 triangles.
constexpr float kCube[] = {
    // -Z and +Z
    -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f,
    -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
    // -X and +X
    -0.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f,
    0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f,
    // -Y and +Y
    -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f,
    -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f,
};
constexpr int kCubeVertices = 36;

void makeBuffer(unsigned& vao, unsigned& vbo, const void* data, std::size_t bytes, GLenum usage) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

// The box a renderer is drawn as, in its node's own space.
Mat4 boxOf(const Renderer& renderer) {
    Mat4 m = renderer.node().worldMatrix();
    if (const auto* box = renderer.node().getComponent<BoxCollider>()) {
        m = glm::translate(m, box->center);
        m = glm::scale(m, glm::abs(box->size));
    }
    return m;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->program_ = std::make_unique<GlProgram>(kVertexShader, kFragmentShader);
    if (!r->program_->valid()) {
        error = "shaders do not build: " + r->program_->error();
        return nullptr;
    }
    r->mvpLocation_ = r->program_->uniform("uMvp");
    r->colorLocation_ = r->program_->uniform("uColor");
    makeBuffer(r->cubeVao_, r->cubeVbo_, kCube, sizeof(kCube), GL_STATIC_DRAW);
    r->uiPainter_ = GlUiPainter::create(error);
    if (!r->uiPainter_) return nullptr;
    glGenFramebuffers(1, &r->framebuffer_);
    glGenRenderbuffers(1, &r->colorBuffer_);
    glGenRenderbuffers(1, &r->depthBuffer_);
    return r;
}

GlRenderer::~GlRenderer() {
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteBuffers(1, &cubeVbo_);
    glDeleteVertexArrays(1, &cubeVao_);
}

void GlRenderer::resizeTarget(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
}

void GlRenderer::render(App& app) {
    const Screen& screen = Screen::of(app);
    resizeTarget(screen.width(), screen.height());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_->id());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    for (const Camera* camera : Cameras::of(app).inDrawOrder()) drawCamera(app, *camera);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    uiPainter_->paint(app, width_, height_);
}

void GlRenderer::drawCamera(App& app, const Camera& camera) {
    // Each camera draws over what the ones before it left, but its own objects sort among themselves.
    glClear(GL_DEPTH_BUFFER_BIT);
    const Mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    for (Node* root : app.roots()) {
        for (const Renderer* r : root->getComponentsInChildren<Renderer>(false)) {
            if (!r->isDrawn() || !camera.drawsLayer(r->node().layer())) continue;
            drawTriangles(viewProjection * boxOf(*r), r->color(), cubeVao_, kCubeVertices);
        }
    }
}

void GlRenderer::drawTriangles(const Mat4& mvp, const Color& color, unsigned vao, int vertexCount) {
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform4f(colorLocation_, color.r, color.g, color.b, color.a);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
}

void GlRenderer::blitToWindow(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RgbaImage GlRenderer::readPixels() const {
    RgbaImage image;
    if (width_ <= 0 || height_ <= 0) return image;
    image.width = width_;
    image.height = height_;
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    image.bytes.resize(bottomUp.size());
    for (int y = 0; y < height_; ++y) {
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * stride, stride,
                    image.bytes.data() + static_cast<std::size_t>(y) * stride);
    }
    return image;
}

}  // namespace arbook
