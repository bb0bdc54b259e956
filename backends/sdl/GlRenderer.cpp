#include "backends/sdl/GlRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/GlProgram.h"
#include "backends/sdl/GlUiPainter.h"
#include "backends/sdl/render/AssetCache.h"
#include "backends/sdl/render/GlMesh.h"
#include "backends/sdl/render/GlTexture.h"
#include "backends/sdl/render/Shapes.h"
#include "platform/App.h"
#include "platform/media/VideoPlayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Cameras.h"
#include "platform/physics/LineRenderer.h"
#include "platform/physics/MeshFilter.h"
#include "platform/physics/Renderer.h"
#include "platform/Screen.h"
#include "platform/tracker/CameraFeed.h"

namespace arbook {

namespace {

// GLSL 3.30; the ES 3.0 form differs only in its version line and precision statement.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vTexCoord;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vTexCoord = aTexCoord;
}
)";

// One directional light plus ambient light. The light shines along the camera's view, so a face
// turned to the camera shows its colour exactly and faces turned away darken; both sides of a
// surface are lit alike (no culling).
const char* kFragmentShader = R"(#version 330 core
uniform vec4 uColor;
uniform bool uTextured;
uniform bool uLit;
uniform vec3 uLightDir;
uniform sampler2D uTexture;
in vec3 vNormal;
in vec2 vTexCoord;
out vec4 fragColor;
const float kAmbient = 0.35;
void main() {
    vec4 c = uColor;
    if (uTextured) c *= texture(uTexture, vTexCoord);
    if (uLit) {
        float diffuse = abs(dot(normalize(vNormal), uLightDir));
        c.rgb *= min(kAmbient + (1.0 - kAmbient) * diffuse, 1.0);
    }
    fragColor = c;
}
)";

// The box a renderer without a model is drawn as, in its node's own space.
Mat4 boxOf(const Renderer& renderer) {
    Mat4 m = renderer.node().worldMatrix();
    if (const auto* box = renderer.node().getComponent<BoxCollider>()) {
        m = glm::translate(m, box->center);
        m = glm::scale(m, glm::abs(box->size));
    }
    return m;
}

Color tint(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A picture that can be uploaded as it is: its bytes match its size.
bool usable(const PixelFrame& frame) {
    return !frame.empty() &&
           frame.rgba.size() == static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4;
}

}  // namespace

GlRenderer::GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->program_ = std::make_unique<GlProgram>(kVertexShader, kFragmentShader);
    if (!r->program_->valid()) {
        error = "shaders do not build: " + r->program_->error();
        return nullptr;
    }
    const GlProgram& p = *r->program_;
    r->mvpLocation_ = p.uniform("uMvp");
    r->normalMatrixLocation_ = p.uniform("uNormalMatrix");
    r->colorLocation_ = p.uniform("uColor");
    r->texturedLocation_ = p.uniform("uTextured");
    r->litLocation_ = p.uniform("uLit");
    r->lightDirLocation_ = p.uniform("uLightDir");
    r->textureLocation_ = p.uniform("uTexture");
    r->cube_ = std::make_unique<GlMesh>();
    const ShapeData cube = unitCube();
    r->cube_->upload(cube.vertices, cube.indices);
    r->lineBand_ = std::make_unique<GlMesh>(true);
    r->screenQuad_ = std::make_unique<GlMesh>(true);
    r->assets_ = std::make_unique<AssetCache>();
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
}

bool GlRenderer::resizeTarget(int width, int height) {
    if (width == width_ && height == height_) return targetComplete_;
    width_ = width;
    height_ = height;
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    // A target the driver cannot draw into (a size beyond its limits) is never drawn or read.
    targetComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return targetComplete_;
}

void GlRenderer::render(App& app) {
    const Screen& screen = Screen::of(app);
    intoWindow_ = false;
    frameWidth_ = screen.width();
    frameHeight_ = screen.height();
    if (!resizeTarget(screen.width(), screen.height())) return;
    drawFrame(app, framebuffer_);
}

bool GlRenderer::renderIntoWindow(App& app, int width, int height) {
    const Screen& screen = Screen::of(app);
    if (screen.width() != width || screen.height() != height || width <= 0 || height <= 0 || !windowHasDepth()) {
        render(app);
        return false;
    }
    // The target keeps its size, so that a later render() does not have to make it anew.
    intoWindow_ = true;
    frameWidth_ = width;
    frameHeight_ = height;
    drawFrame(app, 0);
    return true;
}

bool GlRenderer::windowHasDepth() {
    if (windowDepth_ < 0) {
        GLint type = GL_NONE, bits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Asking the size of an attachment that is not there is an error, so its kind comes first.
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_NONE) {
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        }
        windowDepth_ = bits;
    }
    return windowDepth_ > 0;
}

void GlRenderer::drawFrame(App& app, unsigned framebuffer) {
    const int width = frameWidth_, height = frameHeight_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, background.a);
    // Depth is cleared by the first camera that draws (see prepareDepth): a frame of UI alone never
    // touches it. Until then it holds whatever the last frame left.
    glClear(GL_COLOR_BUFFER_BIT);
    depthDirty_ = true;
    blending_ = true;
    glUseProgram(program_->id());
    glUniform1i(textureLocation_, 0);

    glDisable(GL_DEPTH_TEST);
    drawBackground(app);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    for (const Camera* camera : Cameras::of(app).inDrawOrder()) drawCamera(app, *camera);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);  // the UI painter expects it as the frame began
    // Pictures of videos and feeds not drawn this frame are let go (their streams may be gone).
    std::erase_if(liveTextures_, [](auto& entry) { return !entry.second.used; });
    for (auto& entry : liveTextures_) entry.second.used = false;
    uiPainter_->paint(app, width, height);
}

const GlTexture* GlRenderer::liveTexture(const void* source, const std::string& file, const PixelFrame& frame) {
    LiveTexture& live = liveTextures_[source];
    live.used = true;
    if (!live.texture) live.texture = std::make_unique<GlTexture>();
    if (live.serial != frame.serial || live.file != file) {
        live.texture->upload(frame.width, frame.height, frame.rgba.data());
        live.serial = frame.serial;
        live.file = file;
    }
    return live.texture.get();
}

void GlRenderer::drawBackground(App& app) {
    const auto* feed = app.services().find<CameraFeed>();
    if (!feed) return;
    const PixelFrame& frame = feed->latestFrame();
    if (!usable(frame)) return;
    const GlTexture* texture = liveTexture(feed, {}, frame);
    const ShapeData quad = screenQuad(aspectFillCrop(frame.width, frame.height, frameWidth_, frameHeight_));
    screenQuad_->upload(quad.vertices, quad.indices);
    glDepthMask(GL_FALSE);
    setDraw(Mat4(1.0f), Mat4(1.0f), {1, 1, 1, 1}, texture, false);
    screenQuad_->draw();
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawCamera(App& app, const Camera& camera) {
    // Each camera draws over what the ones before it left, but its own objects sort among themselves.
    // Depth is cleared only before this camera's first draw, and only when it holds something: a
    // clear touches every pixel.
    cameraDepthReady_ = false;
    const Mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    const Vec3 light = camera.viewDirection();
    glUniform3f(lightDirLocation_, light.x, light.y, light.z);
    for (Node* root : app.roots()) {
        for (const Renderer* r : root->getComponentsInChildren<Renderer>(false)) {
            if (r->isDrawn() && camera.drawsLayer(r->node().layer())) drawRenderer(app, viewProjection, *r);
        }
        for (const LineRenderer* l : root->getComponentsInChildren<LineRenderer>(false)) {
            if (l->isDrawn() && camera.drawsLayer(l->node().layer())) drawLine(viewProjection, camera, *l);
        }
    }
}

void GlRenderer::drawRenderer(App& app, const Mat4& viewProjection, const Renderer& renderer) {
    const Material& material = renderer.material;
    const GlTexture* picture = nullptr;
    if (const auto* player = renderer.node().getComponent<VideoPlayer>()) {
        const VideoStream* stream = player->stream();
        const PixelFrame* frame = stream ? stream->currentFrame() : nullptr;
        if (frame && usable(*frame)) picture = liveTexture(stream, player->openedFile().string(), *frame);
    }
    if (!picture && !material.texture.empty()) picture = assets_->texture(app, material.texture.path);

    const auto* filter = renderer.node().getComponent<MeshFilter>();
    const GlModel* model = filter && !filter->mesh.empty() ? assets_->model(app, filter->mesh.path) : nullptr;
    prepareDepth();
    if (!model) {
        setDraw(viewProjection, boxOf(renderer), material.color, picture, true);
        cube_->draw();
        return;
    }
    const Mat4 world = renderer.node().worldMatrix();
    for (const GlModelPart& part : model->parts()) {
        setDraw(viewProjection, world, tint(part.baseColor, material.color), picture ? picture : part.texture, true);
        part.mesh->draw();
    }
}

void GlRenderer::drawLine(const Mat4& viewProjection, const Camera& camera, const LineRenderer& line) {
    if (line.positionCount() < 2 || !(line.width > 0)) return;
    std::vector<Vec3> points;
    points.reserve(line.positions.size());
    for (int i = 0; i < line.positionCount(); ++i) points.push_back(line.worldPosition(i));
    // An orthographic camera sees every band from straight along its view direction.
    const Vec3 eye = camera.orthographic ? camera.node().position() - camera.viewDirection() * 1.0e4f
                                         : camera.node().position();
    ShapeData band;
    appendLineBand(points, line.width, eye, band);
    if (band.indices.empty()) return;
    lineBand_->upload(band.vertices, band.indices);
    prepareDepth();
    setDraw(viewProjection, Mat4(1.0f), line.color, nullptr, false);
    lineBand_->draw();
}

void GlRenderer::prepareDepth() {
    if (!cameraDepthReady_ && depthDirty_) glClear(GL_DEPTH_BUFFER_BIT);
    cameraDepthReady_ = true;
    depthDirty_ = true;
}

void GlRenderer::setDraw(const Mat4& viewProjection, const Mat4& model, const Color& color, const GlTexture* texture,
                         bool lit) {
    const Mat4 mvp = viewProjection * model;
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, glm::value_ptr(mvp));
    const glm::mat3 linear(model);
    // A flattened node (a scale of 0) has no inverse; its normals are left as they are.
    const glm::mat3 normalMatrix =
        std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : glm::mat3(1.0f);
    glUniformMatrix3fv(normalMatrixLocation_, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(colorLocation_, color.r, color.g, color.b, color.a);
    glUniform1i(litLocation_, lit ? 1 : 0);
    glUniform1i(texturedLocation_, texture ? 1 : 0);
    if (texture) texture->bind();
    // An opaque flat colour covers what is behind it exactly; blending would only read it back. A
    // picture may have see-through parts, so textured draws always blend.
    const bool blend = texture || color.a < 1.0f;
    if (blend != blending_) {
        if (blend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        blending_ = blend;
    }
}

void GlRenderer::blitToWindow(int width, int height) {
    if (!targetComplete_ || intoWindow_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The copy covers the whole window, so nothing is cleared first. Pixel for pixel (the usual
    // case) it is a plain copy: filtering would give the same pixels at more cost.
    const bool sameSize = width == width_ && height == height_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RgbaImage GlRenderer::readPixels() const {
    RgbaImage image;
    if (width_ <= 0 || height_ <= 0 || !targetComplete_ || intoWindow_) return image;
    image.width = width_;
    image.height = height_;
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Software GL (llvmpipe) renders on worker threads; under load a read straight after the
    // frame's commands has returned the frame before it. Waiting for every command first makes the
    // read see this frame.
    glFinish();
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
