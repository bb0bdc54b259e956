#pragma once
// The OpenGL 3.3 core API. Only calls that OpenGL ES 3.0 also has are used, so that the renderer
// can move to a phone unchanged apart from the shader version line. The browser build has the
// OpenGL ES 3.0 API itself (WebGL2).

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
