#pragma once
// The models and pictures of the book on the GPU, each file loaded once. A file that cannot be
// loaded is reported once to the app's log, naming it, and then stays absent (the renderer draws
// its fallback: the box, or no picture).

#include <map>
#include <memory>
#include <string>

#include "backends/sdl/render/GlModel.h"
#include "backends/sdl/render/GlTexture.h"

namespace arbook {

class App;

class AssetCache {
public:
    // The model of the book file `path` (.gltf or .glb); nullptr when it cannot be loaded.
    const GlModel* model(App& app, const std::string& path);
    // The picture of the book file `path` (PNG or JPEG); nullptr when it cannot be loaded.
    const GlTexture* texture(App& app, const std::string& path);

private:
    std::map<std::string, std::unique_ptr<GlModel>> models_;      // nullptr: failed
    std::map<std::string, std::unique_ptr<GlTexture>> textures_;  // nullptr: failed
};

}  // namespace arbook
