#pragma once
// The OpenGL 3.3 core API on the desktop, OpenGL ES 3.0 (WebGL 2 in a browser) on the web build. Only
// calls that OpenGL ES 3.0 also has are used, so that the renderer is the same on both; the shaders
// differ only in their version line, which GlProgram chooses for the context (GlslVersion.h).

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
