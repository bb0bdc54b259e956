#pragma once
// The OpenGL 3.3 core API. Only calls that OpenGL ES 3.0 also has are used, so that the renderer
// can move to a phone unchanged apart from the shader version line.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
