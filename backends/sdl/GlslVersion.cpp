#include "backends/sdl/GlslVersion.h"

#include "backends/sdl/GlDriver.h"
#include "backends/sdl/GlHeaders.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

namespace {

// clang-format off
EM_JS(char*, webGlUnmaskedRenderer, (), {
    const info = GLctx && GLctx.getExtension("WEBGL_debug_renderer_info");
    if (!info) return 0;
    const name = String(GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) || "");
    const size = lengthBytesUTF8(name) + 1;
    const out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});
// clang-format on

}  // namespace
#endif

namespace arbook {

std::string rendererName() {
#ifdef __EMSCRIPTEN__
    if (char* name = webGlUnmaskedRenderer()) {
        std::string s(name);
        std::free(name);
        return s;
    }
#endif
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

bool contextIsEs() { return !currentGlDriver().desktop; }

std::string forContext(std::string_view source, bool es) {
    if (!es || source.substr(0, 9) != "#version ") return std::string(source);
    const auto lineEnd = source.find('\n');
    const std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : source.substr(lineEnd + 1);
    // Vertex and fragment shaders alike: ES fragment shaders have no default float precision, and
    // both stages must agree on the precision of the uniforms they share.
    std::string out =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2D;\n";
    out += rest;
    return out;
}

}  // namespace arbook
