/*
 * Turns book paths into shared, read-only clips and controllers, reading each one once and
 * answering later requests from a cache. A path that names an animation inside a model goes to
 * modelClip(), and other paths are read as files of their own. A failure returns nullptr with the
 * reason in `error` and is not cached, so the next request tries again.
 */
#include "platform/anim/AnimationAssets.h"

#include "platform/App.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationJson.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/BookPath.h"
#include "platform/anim/ModelAnimationSource.h"
#include "platform/FieldTraits.h"

namespace arbook {

AnimationAssets& AnimationAssets::of(App& app) {
    if (auto* assets = app.services().find<AnimationAssets>()) return *assets;
    // The app is passed along so that modelClip() can look up the model reader when it needs one.
    return app.services().provide(std::make_unique<AnimationAssets>(app.settings(), &app));
}

namespace {
template <class T, class Read>
std::shared_ptr<const T> cached(std::map<std::string, std::shared_ptr<const T>>& cache,
                                const Settings& settings, const std::string& bookPath, std::string& error,
                                Read read) {
    const auto file = resolveBookPath(settings, bookPath, error);
    if (!file) return nullptr;
    // The key is the resolved file, not the text of the book path. A hit skips reading, so a later
    // change to the file on disk is not seen.
    const std::string key = file->string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    try {
        std::shared_ptr<const T> value = read(*file);
        // Reached only when read() did not throw, so a malformed file leaves no entry behind.
        cache[key] = value;
        return value;
    } catch (const animjson::FormatError& e) {
        error = e.what();
        return nullptr;
    }
}
}  // namespace

std::shared_ptr<const AnimationClip> AnimationAssets::clip(const std::string& bookPath, std::string& error) {
    if (!splitModelAnimation(bookPath).animation.empty()) return modelClip(bookPath, error);
    return cached(clips_, settings_, bookPath, error,
                  [](const std::filesystem::path& f) { return AnimationClip::fromFile(f); });
}

std::shared_ptr<const AnimatorController> AnimationAssets::controller(const std::string& bookPath,
                                                                      std::string& error) {
    return cached(controllers_, settings_, bookPath, error,
                  [](const std::filesystem::path& f) { return AnimatorController::fromFile(f); });
}

}  // namespace arbook

namespace arbook {

std::shared_ptr<const AnimationClip> AnimationAssets::modelClip(const std::string& bookPath, std::string& error) {
    const ModelAnimationRef ref = splitModelAnimation(bookPath);
    const auto file = resolveBookPath(settings_, ref.file, error);
    if (!file) return nullptr;
    // Model clips share clips_ with plain files, and the suffix keeps them apart: animations Walk
    // and Run of file m get the keys "m#Walk" and "m#Run".
    const std::string key = file->string() + "#" + ref.animation;
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    // Looked up after the cache, so a clip already built is returned even when no reader is
    // provided.
    auto* source = app_ ? app_->services().find<ModelAnimationSource>() : nullptr;
    if (!source) {
        error = "model animations cannot be read here (no model reader is installed)";
        return nullptr;
    }
    const auto animations = source->animations(*file, error);
    if (!animations) return nullptr;
    for (const ModelAnimationInfo& a : *animations) {
        if (a.name != ref.animation) continue;
        auto clip = std::make_shared<AnimationClip>();
        clip->name = a.name;
        // A clip has a length above 0; an animation of one key is a pose, held for a frame's time.
        clip->length = a.length > 0 ? a.length : 1.0 / 60;
        clip->wrap = ClipWrap::Loop;
        // No keyframes are copied here; the clip carries the model's book path and the animation's
        // name instead.
        clip->modelFile = ref.file;
        clip->modelAnimation = a.name;
        clips_[key] = clip;
        return clip;
    }
    std::string names;
    // Each name opens its own quote and closes it: Walk and Run give (it has "Walk", "Run"). An
    // empty list means the model has no animations.
    for (const ModelAnimationInfo& a : *animations) names += (names.empty() ? "\"" : ", \"") + a.name + "\"";
    error = "the model has no animation called \"" + ref.animation + "\"" +
            (names.empty() ? " (it has none)" : " (it has " + names + ")");
    return nullptr;
}

}  // namespace arbook
