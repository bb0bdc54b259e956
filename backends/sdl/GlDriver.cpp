/*
 * Classifies the current context's driver by searching the strings GL reports for its renderer and
 * version.
 */
#include "backends/sdl/GlDriver.h"

#include <string>

#include "backends/sdl/GlHeaders.h"

namespace arbook {

GlDriver currentGlDriver() {
    const auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "");
    };
    const std::string renderer = text(GL_RENDERER);
    GlDriver d;
    d.software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                 renderer.find("SwiftShader") != std::string::npos;
    const std::string version = text(GL_VERSION);
    // ES contexts report a version starting with "OpenGL ES"; an empty one, from a failed query,
    // counts as not desktop.
    d.desktop = !version.empty() && version.rfind("OpenGL ES", 0) != 0;
    return d;
}

}  // namespace arbook
