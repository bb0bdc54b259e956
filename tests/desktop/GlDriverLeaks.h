#pragma once
// Keeps the GL driver libraries loaded for the whole test process (see GlDriverLeaks.cpp).

namespace arbook {

// Marks every GL, EGL, X and SDL library loaded now as never to be unloaded.
void pinGlLibraries();

}  // namespace arbook
