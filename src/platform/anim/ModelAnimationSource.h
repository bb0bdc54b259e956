#pragma once
// Reads the animations a model file brings (a glTF file's own animations), as a service
// (App::services().find<ModelAnimationSource>()) that the window or headless backend provides. The
// animation assets ask it for clips named "models/figure.gltf#Wave" (docs/animation-format.md).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace arbook {

struct ModelAnimationInfo {
    std::string name;
    double length = 0;  // seconds: the last key of any of its channels
};

class ModelAnimationSource {
public:
    virtual ~ModelAnimationSource() = default;
    // The animations of the model file `file`, in the file's order; nullopt with `error` saying why
    // when the file cannot be read.
    virtual std::optional<std::vector<ModelAnimationInfo>> animations(const std::filesystem::path& file,
                                                                      std::string& error) = 0;
};

}  // namespace arbook
