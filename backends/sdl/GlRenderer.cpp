#include "backends/sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/sdl/GlDriver.h"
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
#include "backends/sdl/render/GlModel.h"
#include "backends/sdl/render/GltfLoader.h"
#include "backends/sdl/RenderSettings.h"

namespace arbook {

namespace {

// GLSL 3.30; the ES 3.0 form differs only in its version line and precision statement.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aTangent;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform bool uSkinned;
layout(std140) uniform Joints { mat4 uJoints[128]; };
out vec3 vWorld;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vTexCoord;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 n = aNormal;
    vec3 t = aTangent.xyz;
    if (uSkinned) {
        mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                    aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
        p = skin * p;
        n = mat3(skin) * n;
        t = mat3(skin) * t;
    }
    gl_Position = uMvp * p;
    vWorld = (uModel * p).xyz;
    vNormal = uNormalMatrix * n;
    vTangent = vec4(mat3(uModel) * t, aTangent.w);
    vTexCoord = aTexCoord;
}
)";

// Three kinds of shading (uShading):
// 0. none: the colour times the picture (lines, unlit materials);
// 1. the box light: one directional light along the camera's view plus ambient light, so a face
//    turned to the camera shows its colour exactly and faces turned away darken; both sides of a
//    surface are lit alike;
// 2. metallic-roughness: the key light from over the camera's shoulder (uKeyLight, the direction it
//    travels) and ambient light, a GGX highlight, metals reflecting some ambient light in their own
//    colour, occlusion, emission and normal maps. Back faces of double-sided parts turn their normal.
// Colours are taken as they are stored (no colour-space conversion), as everything else on screen.
const char* kFragmentShader = R"(#version 330 core
uniform int uShading;
uniform vec4 uColor;
uniform bool uHasBase;
uniform bool uHasMetalRough;
uniform bool uHasNormal;
uniform bool uHasOcclusion;
uniform bool uHasEmissive;
uniform sampler2D uBaseTex;
uniform sampler2D uMetalRoughTex;
uniform sampler2D uNormalTex;
uniform sampler2D uOcclusionTex;
uniform sampler2D uEmissiveTex;
uniform mat3 uBaseUv;
uniform mat3 uMetalRoughUv;
uniform mat3 uNormalUv;
uniform mat3 uOcclusionUv;
uniform mat3 uEmissiveUv;
uniform float uMetallic;
uniform float uRoughness;
uniform float uNormalScale;
uniform float uOcclusionStrength;
uniform vec3 uEmissive;
uniform float uAlphaCutoff;
uniform bool uOpaque;
uniform vec3 uLightDir;
uniform vec3 uKeyLight;
uniform vec3 uEye;
uniform vec3 uViewDir;
uniform bool uOrtho;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vTexCoord;
out vec4 fragColor;
const float kAmbient = 0.35;
const float kPi = 3.14159265;
vec2 uvOf(mat3 m) { return (m * vec3(vTexCoord, 1.0)).xy; }
void main() {
    vec4 base = uColor;
    if (uHasBase) base *= texture(uBaseTex, uvOf(uBaseUv));
    if (base.a < uAlphaCutoff) discard;
    if (uOpaque) base.a = 1.0;
    if (uShading == 0) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    if (uShading == 1) {
        float diffuse = abs(dot(n, uLightDir));
        fragColor = vec4(base.rgb * min(kAmbient + (1.0 - kAmbient) * diffuse, 1.0), base.a);
        return;
    }
    if (!gl_FrontFacing) n = -n;
    if (uHasNormal) {
        vec3 t = vTangent.xyz - n * dot(n, vTangent.xyz);
        if (dot(t, t) > 1e-12) {
            t = normalize(t);
            vec3 b = cross(n, t) * vTangent.w;
            vec3 m = texture(uNormalTex, uvOf(uNormalUv)).xyz * 2.0 - 1.0;
            m.xy *= uNormalScale;
            n = normalize(mat3(t, b, n) * m);
        }
    }
    float metal = uMetallic;
    float rough = uRoughness;
    if (uHasMetalRough) {
        vec4 mr = texture(uMetalRoughTex, uvOf(uMetalRoughUv));
        rough *= mr.g;
        metal *= mr.b;
    }
    metal = clamp(metal, 0.0, 1.0);
    rough = clamp(rough, 0.04, 1.0);
    float occlusion = 1.0;
    if (uHasOcclusion) occlusion = 1.0 + uOcclusionStrength * (texture(uOcclusionTex, uvOf(uOcclusionUv)).r - 1.0);
    vec3 v = uOrtho ? -uViewDir : normalize(uEye - vWorld);
    vec3 l = -uKeyLight;
    vec3 h = normalize(l + v);
    float nl = max(dot(n, l), 0.0);
    float nv = max(dot(n, v), 1e-4);
    float nh = max(dot(n, h), 0.0);
    float vh = max(dot(v, h), 0.0);
    vec3 f0 = mix(vec3(0.04), base.rgb, metal);
    float a2 = rough * rough * rough * rough;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    float distribution = a2 / (kPi * d * d);
    float visibility = 0.5 / (nl * sqrt(nv * nv * (1.0 - a2) + a2) + nv * sqrt(nl * nl * (1.0 - a2) + a2) + 1e-5);
    vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - vh, 5.0);
    vec3 color = base.rgb * (1.0 - metal) * (kAmbient * occlusion + (1.0 - kAmbient) * nl) +
                 fresnel * (distribution * visibility * kPi * (1.0 - kAmbient) * nl) +
                 f0 * (metal * 0.6 * occlusion);
    vec3 emissive = uEmissive;
    if (uHasEmissive) emissive *= texture(uEmissiveTex, uvOf(uEmissiveUv)).rgb;
    fragColor = vec4(color + emissive, base.a);
}
)";

// The camera picture: a fan of two triangles over the whole screen made from the vertex number (no
// vertex data; corners 0..3 anticlockwise from the bottom left), showing `uCrop` (u0, v0, u1, v1) of
// the picture with its top row at the top of the screen. Drawn as a fan of four corners, llvmpipe
// takes it for the rectangle it is.
const char* kBackgroundVertexShader = R"(#version 330 core
uniform vec4 uCrop;
out vec2 vTexCoord;
void main() {
    vec2 corner = vec2(float(gl_VertexID == 1 || gl_VertexID == 2), float(gl_VertexID >= 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    vTexCoord = vec2(mix(uCrop.x, uCrop.z, corner.x), mix(uCrop.w, uCrop.y, corner.y));
}
)";

const char* kBackgroundFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vTexCoord;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uTexture, vTexCoord).rgb, 1.0); }
)";

// The same for a picture whose texels are opaque already (GlTexture::Storage::OpaqueBgra). llvmpipe's
// fast path for BGRA pictures takes the plain read as it is, but swaps red and blue when the shader
// sets alpha itself (Mesa 22.3).
const char* kOpaqueBackgroundFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vTexCoord;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vTexCoord); }
)";

constexpr int kJointCapacity = 128;  // the shader's joint array; the reader refuses larger skins
static_assert(kJointCapacity == static_cast<int>(kMaxJoints));

// Texture units of a material's pictures.
enum Unit { kBaseUnit = 0, kMetalRoughUnit, kNormalUnit, kOcclusionUnit, kEmissiveUnit };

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

struct GlRenderer::Locations {
    int mvp = -1, model = -1, normalMatrix = -1, skinned = -1, shading = -1, color = -1, hasBase = -1,
        hasMetalRough = -1, hasNormal = -1, hasOcclusion = -1, hasEmissive = -1, baseUv = -1, metalRoughUv = -1,
        normalUv = -1, occlusionUv = -1, emissiveUv = -1, metallic = -1, roughness = -1, normalScale = -1,
        occlusionStrength = -1, emissive = -1, alphaCutoff = -1, opaque = -1, lightDir = -1, keyLight = -1, eye = -1,
        viewDir = -1, ortho = -1;
};

GlRenderer::GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->program_ = std::make_unique<GlProgram>(kVertexShader, kFragmentShader);
    if (!r->program_->valid()) {
        error = "shaders do not build: " + r->program_->error();
        return nullptr;
    }
    const GlDriver driver = currentGlDriver();
    r->softwareGl_ = driver.software;
    r->bgraTarget_ = driver.prefersBgra();
    r->backgroundProgram_ = std::make_unique<GlProgram>(
        kBackgroundVertexShader, r->bgraTarget_ ? kOpaqueBackgroundFragmentShader : kBackgroundFragmentShader);
    if (!r->backgroundProgram_->valid()) {
        error = "shaders do not build: " + r->backgroundProgram_->error();
        return nullptr;
    }
    const GlProgram& p = *r->program_;
    r->at_ = std::make_unique<Locations>();
    Locations& at = *r->at_;
    at.mvp = p.uniform("uMvp");
    at.model = p.uniform("uModel");
    at.normalMatrix = p.uniform("uNormalMatrix");
    at.skinned = p.uniform("uSkinned");
    at.shading = p.uniform("uShading");
    at.color = p.uniform("uColor");
    at.hasBase = p.uniform("uHasBase");
    at.hasMetalRough = p.uniform("uHasMetalRough");
    at.hasNormal = p.uniform("uHasNormal");
    at.hasOcclusion = p.uniform("uHasOcclusion");
    at.hasEmissive = p.uniform("uHasEmissive");
    at.baseUv = p.uniform("uBaseUv");
    at.metalRoughUv = p.uniform("uMetalRoughUv");
    at.normalUv = p.uniform("uNormalUv");
    at.occlusionUv = p.uniform("uOcclusionUv");
    at.emissiveUv = p.uniform("uEmissiveUv");
    at.metallic = p.uniform("uMetallic");
    at.roughness = p.uniform("uRoughness");
    at.normalScale = p.uniform("uNormalScale");
    at.occlusionStrength = p.uniform("uOcclusionStrength");
    at.emissive = p.uniform("uEmissive");
    at.alphaCutoff = p.uniform("uAlphaCutoff");
    at.opaque = p.uniform("uOpaque");
    at.lightDir = p.uniform("uLightDir");
    at.keyLight = p.uniform("uKeyLight");
    at.eye = p.uniform("uEye");
    at.viewDir = p.uniform("uViewDir");
    at.ortho = p.uniform("uOrtho");
    glUseProgram(p.id());
    glUniform1i(p.uniform("uBaseTex"), kBaseUnit);
    glUniform1i(p.uniform("uMetalRoughTex"), kMetalRoughUnit);
    glUniform1i(p.uniform("uNormalTex"), kNormalUnit);
    glUniform1i(p.uniform("uOcclusionTex"), kOcclusionUnit);
    glUniform1i(p.uniform("uEmissiveTex"), kEmissiveUnit);
    // The joint matrices live in a uniform buffer (a plain uniform array of this size would exceed
    // what OpenGL ES 3.0 promises for a vertex shader).
    const GLuint block = glGetUniformBlockIndex(p.id(), "Joints");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id(), block, 0);
    glGenBuffers(1, &r->jointBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, r->jointBuffer_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(Mat4) * kJointCapacity, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glUseProgram(r->backgroundProgram_->id());
    glUniform1i(r->backgroundProgram_->uniform("uTexture"), 0);
    r->cropLocation_ = r->backgroundProgram_->uniform("uCrop");
    glUseProgram(0);
    glGenVertexArrays(1, &r->emptyVertexArray_);
    r->cube_ = std::make_unique<GlMesh>();
    const ShapeData cube = unitCube();
    r->cube_->upload(cube.vertices, cube.indices);
    r->lineBand_ = std::make_unique<GlMesh>(true);
    r->assets_ = std::make_unique<AssetCache>();
    r->uiPainter_ = GlUiPainter::create(error);
    if (!r->uiPainter_) return nullptr;
    glGenFramebuffers(1, &r->framebuffer_);
    glGenFramebuffers(1, &r->colorOnlyFramebuffer_);
    glGenTextures(1, &r->colorTexture_);
    glGenRenderbuffers(1, &r->colorBuffer_);
    glGenRenderbuffers(1, &r->depthBuffer_);
    glGenFramebuffers(1, &r->msFramebuffer_);
    glGenRenderbuffers(1, &r->msColorBuffer_);
    glGenRenderbuffers(1, &r->msDepthBuffer_);
    return r;
}

GlRenderer::~GlRenderer() {
    glDeleteRenderbuffers(1, &msDepthBuffer_);
    glDeleteRenderbuffers(1, &msColorBuffer_);
    glDeleteFramebuffers(1, &msFramebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteTextures(1, &colorTexture_);
    glDeleteFramebuffers(1, &colorOnlyFramebuffer_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteBuffers(1, &jointBuffer_);
}

bool GlRenderer::resizeTarget(int width, int height) {
    if (width == width_ && height == height_) return targetComplete_;
    width_ = width;
    height_ = height;
    // The colour is a BGRA texture where the driver draws the camera picture fast into that layout
    // only (an unsized RGBA texture made from BGRA bytes is kept as BGRA; a GL_RGBA8 renderbuffer
    // would be RGBA); else an RGBA renderbuffer.
    if (bgraTarget_) {
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GlTexture::kBgraFormat, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const auto attachColor = [&] {
        if (bgraTarget_) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
        else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    };
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    attachColor();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    // A target the driver cannot draw into (a size beyond its limits) is never drawn or read.
    targetComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The same colour without depth, for the camera picture: llvmpipe's SIMD path for textured
    // rectangles only runs on a target without a depth buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, colorOnlyFramebuffer_);
    attachColor();
    colorOnlyComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return targetComplete_;
}

bool GlRenderer::resizeMultisample(int width, int height, int samples) {
    if (width == msWidth_ && height == msHeight_ && samples == msSamples_) return msComplete_;
    msWidth_ = width;
    msHeight_ = height;
    msSamples_ = samples;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int use = std::min(samples, static_cast<int>(most));
    glBindRenderbuffer(GL_RENDERBUFFER, msColorBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, use, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepthBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, use, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepthBuffer_);
    msComplete_ = use > 1 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return msComplete_;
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
    // On software GL the camera picture costs several times less drawn into the target (without
    // depth: see drawBackground) than into the window, more than the copy to the window costs.
    const bool pictureGainsFromTarget = bgraTarget_ && cameraPicture(app) != nullptr;
    if (screen.width() != width || screen.height() != height || width <= 0 || height <= 0 || !windowHasDepth() ||
        pictureGainsFromTarget) {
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
    // Multisampling draws the scene into a target of its own, resolved into the frame before the UI.
    const int samples = renderSamples(app.settings(), softwareGl_);
    const bool multisampled = samples > 1 && resizeMultisample(width, height, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msFramebuffer_ : framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    culling_ = false;
    frontFace_ = 0;
    glDisable(GL_BLEND);
    blending_ = false;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // The camera picture covers every pixel, so a frame with one needs no colour clear. Depth is
    // cleared by the first camera that draws (see prepareDepth): a frame of UI alone never touches
    // it. Until then it holds whatever the last frame left.
    if (!drawBackground(app, multisampled ? msFramebuffer_ : framebuffer)) {
        glClearColor(background.r, background.g, background.b, background.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    depthDirty_ = true;
    glUseProgram(program_->id());
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, jointBuffer_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    for (const Camera* camera : Cameras::of(app).inDrawOrder()) drawCamera(app, *camera);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    if (multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    glEnable(GL_BLEND);  // the UI painter expects it as the frame began
    // Pictures of videos and feeds not drawn this frame are let go (their streams may be gone).
    std::erase_if(liveTextures_, [](auto& entry) { return !entry.second.used; });
    for (auto& entry : liveTextures_) entry.second.used = false;
    uiPainter_->paint(app, width, height);
}

GlTexture* GlRenderer::liveTexture(const void* source, const std::string& file, const PixelFrame& frame,
                                   GlTexture::Storage storage, TexelRect part) {
    if (part.width <= 0 || part.height <= 0) part = {0, 0, frame.width, frame.height};
    LiveTexture& live = liveTextures_[source];
    live.used = true;
    if (!live.texture) live.texture = std::make_unique<GlTexture>(storage);
    if (live.serial != frame.serial || live.file != file || !(live.part == part)) {
        live.texture->uploadPart(frame.rgba.data(), frame.order, frame.width, part.x, part.y, part.width, part.height);
        live.serial = frame.serial;
        live.file = file;
        live.part = part;
    }
    return live.texture.get();
}

const PixelFrame* GlRenderer::cameraPicture(App& app) {
    const auto* feed = app.services().find<CameraFeed>();
    if (!feed) return nullptr;
    const PixelFrame& frame = feed->latestFrame();
    return usable(frame) ? &frame : nullptr;
}

bool GlRenderer::drawBackground(App& app, unsigned framebuffer) {
    auto* feed = app.services().find<CameraFeed>();
    // A feed that converts its pictures itself makes them in the texture's own order, so that the
    // upload is a copy.
    if (feed) feed->preferOrder(bgraTarget_ ? PixelOrder::OpaqueBgra : PixelOrder::Rgba);
    const PixelFrame* frame = cameraPicture(app);
    if (!frame) return false;
    // llvmpipe draws a rectangle of a BGRA picture into a BGRA target without depth with SIMD code of
    // its own (bilinear, or a row copy where the picture is shown at its own size): several times
    // cheaper than its general shader path, which is what a target with depth takes.
    const bool colorOnly = bgraTarget_ && framebuffer == framebuffer_ && colorOnlyComplete_;
    const int width = frame->width, height = frame->height;
    glm::vec4 crop = aspectFillCrop(width, height, frameWidth_, frameHeight_);
    // Its SIMD bilinear path has a much faster form for reads that never reach past the picture.
    if (colorOnly) crop = insideSampleCrop(crop, width, height, frameWidth_, frameHeight_);
    // Only the texels shown go to the GPU, with one more around them where the picture has it, so
    // that filtering reads the same texels as from the whole picture and never has to clamp.
    const auto low = [](double edge, int size) { return std::clamp(static_cast<int>(std::floor(edge)) - 1, 0, size); };
    const auto high = [](double edge, int size) { return std::clamp(static_cast<int>(std::ceil(edge)) + 1, 0, size); };
    const int x0 = low(double(crop.x) * width, width), x1 = high(double(crop.z) * width, width);
    const int y0 = low(double(crop.y) * height, height), y1 = high(double(crop.w) * height, height);
    const TexelRect part{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    GlTexture* texture = liveTexture(feed, {}, *frame, bgraTarget_ ? GlTexture::Storage::OpaqueBgra : GlTexture::Storage::Rgba, part);
    // The crop in the part's own texture coordinates.
    const auto inPart = [](float u, int size, int first, int count) {
        return static_cast<float>((double(u) * size - first) / count);
    };
    glUseProgram(backgroundProgram_->id());
    glUniform4f(cropLocation_, inPart(crop.x, width, part.x, part.width), inPart(crop.y, height, part.y, part.height),
                inPart(crop.z, width, part.x, part.width), inPart(crop.w, height, part.y, part.height));
    // Shown at its own size (a texel a pixel, whole texels cut off), each pixel shows its own texel:
    // exactly so with nearest filtering, where llvmpipe's bilinear paths land a fraction of a texel off.
    const auto texelAPixel = [](float lo, float hi, int texels, int pixels) {
        const double first = double(lo) * texels, span = (double(hi) - double(lo)) * texels;
        return std::abs(span - pixels) < 1e-3 && std::abs(first - std::round(first)) < 1e-3;
    };
    texture->setNearest(texelAPixel(crop.x, crop.z, width, frameWidth_) && texelAPixel(crop.y, crop.w, height, frameHeight_));
    texture->bind(0);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVertexArray_);
    if (colorOnly) glBindFramebuffer(GL_FRAMEBUFFER, colorOnlyFramebuffer_);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    if (colorOnly) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDepthMask(GL_TRUE);
    return true;
}

void GlRenderer::drawCamera(App& app, const Camera& camera) {
    // Each camera draws over what the ones before it left, but its own objects sort among themselves.
    // Depth is cleared only before this camera's first draw, and only when it holds something: a
    // clear touches every pixel.
    cameraDepthReady_ = false;
    View view;
    const Mat4 viewMatrix = camera.viewMatrix();
    view.viewProjection = camera.projectionMatrix() * viewMatrix;
    view.direction = camera.viewDirection();
    view.orthographic = camera.orthographic;
    const Mat4 cameraToWorld = glm::inverse(viewMatrix);
    view.eye = Vec3(cameraToWorld[3]);
    const Vec3 up = glm::normalize(Vec3(cameraToWorld[1]));
    // The key light comes from above the camera, a little over its shoulder, down along the view.
    const Vec3 key = glm::normalize(view.direction - up * 0.35f);
    const Locations& at = *at_;
    glUniform3f(at.lightDir, view.direction.x, view.direction.y, view.direction.z);
    glUniform3f(at.keyLight, key.x, key.y, key.z);
    glUniform3f(at.eye, view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(at.viewDir, view.direction.x, view.direction.y, view.direction.z);
    glUniform1i(at.ortho, view.orthographic ? 1 : 0);
    deferred_.clear();
    for (Node* root : app.roots()) {
        for (const Renderer* r : root->getComponentsInChildren<Renderer>(false)) {
            if (r->isDrawn() && camera.drawsLayer(r->node().layer())) drawRenderer(app, view, *r);
        }
        for (const LineRenderer* l : root->getComponentsInChildren<LineRenderer>(false)) {
            if (l->isDrawn() && camera.drawsLayer(l->node().layer())) drawLine(view.viewProjection, camera, *l);
        }
    }
    if (deferred_.empty()) return;
    // See-through parts last, farthest first, each over everything nearer the camera's other draws
    // left; they test depth but do not write it, so those behind one another all show.
    std::stable_sort(deferred_.begin(), deferred_.end(), [](const Deferred& a, const Deferred& b) { return a.depth > b.depth; });
    glDepthMask(GL_FALSE);
    for (const Deferred& d : deferred_) drawPart(view, *d.part, d.model, d.joints, d.tint, d.picture);
    glDepthMask(GL_TRUE);
    deferred_.clear();
}

void GlRenderer::drawRenderer(App& app, const View& view, const Renderer& renderer) {
    const Material& material = renderer.material;
    const GlTexture* picture = nullptr;
    if (const auto* player = renderer.node().getComponent<VideoPlayer>()) {
        const VideoStream* stream = player->stream();
        const PixelFrame* frame = stream ? stream->currentFrame() : nullptr;
        if (frame && usable(*frame)) {
            picture = liveTexture(stream, player->openedFile().string(), *frame, GlTexture::Storage::Rgba);
        }
    }
    if (!picture && !material.texture.empty()) picture = assets_->texture(app, material.texture.path);

    const auto* filter = renderer.node().getComponent<MeshFilter>();
    const GlModel* model = filter && !filter->mesh.empty() ? assets_->model(app, filter->mesh.path) : nullptr;
    prepareDepth();
    if (!model) {
        setDraw(view.viewProjection, boxOf(renderer), material.color, picture, true);
        cube_->draw();
        return;
    }
    const Mat4 world = renderer.node().worldMatrix();
    const bool posed = !filter->modelAnimation.empty() || model->hasSkins();
    const ModelPose pose = posed ? model->pose(filter->modelAnimation, filter->modelAnimationTime) : ModelPose{};
    static const std::vector<Mat4> kNoJoints;
    for (std::size_t i = 0; i < model->parts().size(); ++i) {
        const GlModelPart& part = model->parts()[i];
        const Mat4 placed = posed ? world * pose.partMatrices[i] : world;
        const std::vector<Mat4>& joints =
            part.skin >= 0 && posed ? pose.jointMatrices[static_cast<std::size_t>(part.skin)] : kNoJoints;
        // A renderer faded below full opacity shows what is behind its model too.
        if (part.material.alphaMode == AlphaMode::Blend || material.color.a < 1.0f) {
            const Vec3 centre = Vec3(placed * glm::vec4(part.center, 1.0f));
            deferred_.push_back({&part, placed, joints, material.color, picture, glm::dot(centre - view.eye, view.direction)});
            continue;
        }
        drawPart(view, part, placed, joints, material.color, picture);
    }
}

void GlRenderer::drawPart(const View& view, const GlModelPart& part, const Mat4& model, const std::vector<Mat4>& joints,
                          const Color& rendererColor, const GlTexture* picture) {
    const Locations& at = *at_;
    const ModelMaterial& m = part.material;
    const Mat4 mvp = view.viewProjection * model;
    glUniformMatrix4fv(at.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(at.model, 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 linear(model);
    const glm::mat3 normalMatrix =
        std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : glm::mat3(1.0f);
    glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const bool skinned = !joints.empty();
    glUniform1i(at.skinned, skinned ? 1 : 0);
    if (skinned) {
        glBindBuffer(GL_UNIFORM_BUFFER, jointBuffer_);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(std::min<std::size_t>(joints.size(), kJointCapacity) * sizeof(Mat4)),
                        joints.data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    const Color c = tint(part.baseColor, rendererColor);
    glUniform4f(at.color, c.r, c.g, c.b, c.a);
    glUniform1i(at.shading, m.unlit ? 0 : 2);
    const GlTexture* base = picture ? picture : part.textures.baseColor;
    const auto slot = [](int has, int uv, const GlTexture* texture, const glm::mat3& transform, int unit) {
        glUniform1i(has, texture ? 1 : 0);
        if (!texture) return;
        glUniformMatrix3fv(uv, 1, GL_FALSE, glm::value_ptr(transform));
        texture->bind(unit);
    };
    // A picture in the model's place (a video, the material's texture) is shown whole, as on a box.
    slot(at.hasBase, at.baseUv, base, picture ? glm::mat3(1.0f) : m.baseColorTexture.uvTransform, kBaseUnit);
    slot(at.hasMetalRough, at.metalRoughUv, part.textures.metallicRoughness, m.metallicRoughnessTexture.uvTransform,
         kMetalRoughUnit);
    slot(at.hasNormal, at.normalUv, part.textures.normal, m.normalTexture.uvTransform, kNormalUnit);
    slot(at.hasOcclusion, at.occlusionUv, part.textures.occlusion, m.occlusionTexture.uvTransform, kOcclusionUnit);
    slot(at.hasEmissive, at.emissiveUv, part.textures.emissive, m.emissiveTexture.uvTransform, kEmissiveUnit);
    glUniform1f(at.metallic, m.metallic);
    glUniform1f(at.roughness, m.roughness);
    glUniform1f(at.normalScale, m.normalScale);
    glUniform1f(at.occlusionStrength, m.occlusionStrength);
    glUniform3f(at.emissive, m.emissive.x, m.emissive.y, m.emissive.z);
    glUniform1f(at.alphaCutoff, m.alphaMode == AlphaMode::Mask ? m.alphaCutoff : -1.0f);
    const bool blend = m.alphaMode == AlphaMode::Blend || rendererColor.a < 1.0f;
    glUniform1i(at.opaque, blend ? 0 : 1);
    setBlending(blend);
    if (m.doubleSided == culling_) {
        if (m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        culling_ = !m.doubleSided;
    }
    // The side that faces the viewer follows the handedness of the whole transform: a mirror in the
    // model (the reader's change of axes), a node or the camera turns its triangles' winding round.
    const GLenum front = (glm::determinant(mvp) < 0.0f) != part.mirrored ? GL_CCW : GL_CW;
    if (front != frontFace_) {
        glFrontFace(front);
        frontFace_ = front;
    }
    part.mesh->draw();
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

void GlRenderer::setBlending(bool blend) {
    if (blend == blending_) return;
    if (blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    blending_ = blend;
}

void GlRenderer::setDraw(const Mat4& viewProjection, const Mat4& model, const Color& color, const GlTexture* texture,
                         bool lit) {
    const Locations& at = *at_;
    const Mat4 mvp = viewProjection * model;
    glUniformMatrix4fv(at.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(at.model, 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 linear(model);
    // A flattened node (a scale of 0) has no inverse; its normals are left as they are.
    const glm::mat3 normalMatrix =
        std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : glm::mat3(1.0f);
    glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform1i(at.skinned, 0);
    glUniform4f(at.color, color.r, color.g, color.b, color.a);
    glUniform1i(at.shading, lit ? 1 : 0);
    glUniform1i(at.hasBase, texture ? 1 : 0);
    glUniform1i(at.hasMetalRough, 0);
    glUniform1i(at.hasNormal, 0);
    glUniform1i(at.hasOcclusion, 0);
    glUniform1i(at.hasEmissive, 0);
    glUniform1f(at.alphaCutoff, -1.0f);
    glUniform1i(at.opaque, 0);
    if (texture) {
        glUniformMatrix3fv(at.baseUv, 1, GL_FALSE, glm::value_ptr(glm::mat3(1.0f)));
        texture->bind(kBaseUnit);
    }
    // Boxes and lines show both their sides.
    if (culling_) {
        glDisable(GL_CULL_FACE);
        culling_ = false;
    }
    // An opaque flat colour covers what is behind it exactly; blending would only read it back. A
    // picture may have see-through parts, so textured draws always blend.
    setBlending(texture || color.a < 1.0f);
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
