#include "backends/sdl/GlDriver.h"

#include <string>

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/GlslVersion.h"

namespace arbook {

GlDriver currentGlDriver() {
    const auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "");
    };
    // A browser names its GPU only when asked (GlslVersion.h); its SwiftShader is software too.
    const std::string renderer = rendererName();
    GlDriver d;
    d.software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                 renderer.find("SwiftShader") != std::string::npos;
    const std::string version = text(GL_VERSION);
    d.desktop = !version.empty() && version.rfind("OpenGL ES", 0) != 0;
    return d;
}

}  // namespace arbook
