#pragma once
// The ModelAnimationSource of the glTF reader: the animations of a book's .gltf or .glb file, read
// with the reader's checks (external files must lie inside the book folder).

#include "platform/anim/ModelAnimationSource.h"

namespace arbook {

class App;
class Settings;

class GltfAnimationSource : public ModelAnimationSource {
public:
    explicit GltfAnimationSource(const Settings& settings) : settings_(settings) {}
    std::optional<std::vector<ModelAnimationInfo>> animations(const std::filesystem::path& file,
                                                              std::string& error) override;

    // Provides one to `app` unless it has a ModelAnimationSource already.
    static void install(App& app);

private:
    const Settings& settings_;
};

}  // namespace arbook
