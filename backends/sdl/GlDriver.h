#pragma once
// What the current GL context's driver is, as far as the renderer draws differently for it.
//
// Needs a current GL context.

namespace arbook {

struct GlDriver {
    bool software = false;  // rasterizes on the CPU (llvmpipe, softpipe, SwiftShader)
    bool desktop = false;   // desktop OpenGL, not OpenGL ES (WebGL2 is ES)
    // Targets and pictures are kept in BGRA order: llvmpipe's SIMD paths for textured rectangles
    // take that layout only, and only desktop OpenGL has it.
    bool prefersBgra() const { return software && desktop; }
};

// The driver of the current context.
GlDriver currentGlDriver();

}  // namespace arbook
