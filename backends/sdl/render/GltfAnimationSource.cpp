/*
 * Answers what animations a model file holds by loading the whole model and keeping just names and
 * lengths; it needs no GL context.
 */
#include "backends/sdl/render/GltfAnimationSource.h"

#include "backends/sdl/render/BookFile.h"
#include "backends/sdl/render/GltfLoader.h"
#include "platform/App.h"

namespace arbook {

std::optional<std::vector<ModelAnimationInfo>> GltfAnimationSource::animations(const std::filesystem::path& file,
                                                                               std::string& error) {
    const auto model = loadGltfModel(file, bookFolder(settings_), error);
    // A model refused for another reason, such as having no triangles, therefore yields no
    // animations either.
    if (!model) return std::nullopt;
    std::vector<ModelAnimationInfo> out;
    for (const ModelAnimation& a : model->animations) out.push_back({a.name, a.length});
    return out;
}

void GltfAnimationSource::install(App& app) {
    if (app.services().find<ModelAnimationSource>()) return;
    app.services().provide<ModelAnimationSource>(std::make_unique<GltfAnimationSource>(app.settings()));
}

}  // namespace arbook
