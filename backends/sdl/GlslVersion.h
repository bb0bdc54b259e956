#pragma once
// The shaders are written in GLSL 3.30 and stay within what GLSL ES 3.00 also has. What differs is
// the first line: a desktop OpenGL 3.3 core context takes them as they are, an OpenGL ES 3.0 context
// (a phone, WebGL 2 in a browser) takes "#version 300 es" and default precisions instead.

#include <string>
#include <string_view>

namespace arbook {

// True when the current context is OpenGL ES (its GL_VERSION starts "OpenGL ES").
bool contextIsEs();

// The name of the GPU or software rasterizer behind the current context (GL_RENDERER). A browser
// names none ("WebKit WebGL") unless asked through WEBGL_debug_renderer_info, which is asked.
std::string rendererName();

// `source` with its "#version" line replaced by the one for the current context (ES: "#version 300
// es" and high precision for floats, ints and samplers); other sources are returned unchanged.
std::string forContext(std::string_view source, bool es);

}  // namespace arbook
