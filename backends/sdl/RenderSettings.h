#pragma once
// The renderer's settings (docs/settings.md).

namespace arbook {

class Settings;

// Samples per pixel of the 3D scene, setting "render.samples": 1 (or 0) draws without
// multisampling; 2, 4 or 8 smooth the edges of models. Unset (or any other value): 4 on a GPU, 1 on
// a software rasterizer (`softwareGl`), where every extra sample costs CPU time in every frame.
int renderSamples(const Settings& settings, bool softwareGl);

}  // namespace arbook
