#include "platform/anim/AnimationAssets.h"

#include "platform/App.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationJson.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/BookPath.h"

namespace arbook {

AnimationAssets& AnimationAssets::of(App& app) {
    if (auto* assets = app.services().find<AnimationAssets>()) return *assets;
    return app.services().provide(std::make_unique<AnimationAssets>(app.settings()));
}

namespace {
template <class T, class Read>
std::shared_ptr<const T> cached(std::map<std::string, std::shared_ptr<const T>>& cache,
                                const Settings& settings, const std::string& bookPath, std::string& error,
                                Read read) {
    const auto file = resolveBookPath(settings, bookPath, error);
    if (!file) return nullptr;
    const std::string key = file->string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    try {
        std::shared_ptr<const T> value = read(*file);
        cache[key] = value;
        return value;
    } catch (const animjson::FormatError& e) {
        error = e.what();
        return nullptr;
    }
}
}  // namespace

std::shared_ptr<const AnimationClip> AnimationAssets::clip(const std::string& bookPath, std::string& error) {
    return cached(clips_, settings_, bookPath, error,
                  [](const std::filesystem::path& f) { return AnimationClip::fromFile(f); });
}

std::shared_ptr<const AnimatorController> AnimationAssets::controller(const std::string& bookPath,
                                                                      std::string& error) {
    return cached(controllers_, settings_, bookPath, error,
                  [](const std::filesystem::path& f) { return AnimatorController::fromFile(f); });
}

}  // namespace arbook
