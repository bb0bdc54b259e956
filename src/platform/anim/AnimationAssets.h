#pragma once
// The animation asset files of one app's book (clips and animator controllers), read once each and
// shared by every component that uses them. A per-app service, made on first use.

#include <map>
#include <memory>
#include <string>

namespace arbook {

class AnimationClip;
class AnimatorController;
class App;
class Settings;

class AnimationAssets {
public:
    // `app` (when given) is asked for the ModelAnimationSource service that reads model files' own
    // animations.
    explicit AnimationAssets(const Settings& settings, App* app = nullptr) : settings_(settings), app_(app) {}

    // The app's asset cache, provided as a service the first time it is asked for.
    static AnimationAssets& of(App& app);

    // The clip in the book file `bookPath`, or nullptr with `error` saying what is wrong (the file is
    // missing, outside the book, or not a valid clip). Failures are not remembered: a later call reads
    // the file again. "models/figure.gltf#Wave" is the model file's own animation called "Wave", as
    // a looping clip of that name and the animation's length.
    std::shared_ptr<const AnimationClip> clip(const std::string& bookPath, std::string& error);
    // The same for an animator controller file.
    std::shared_ptr<const AnimatorController> controller(const std::string& bookPath, std::string& error);

private:
    std::shared_ptr<const AnimationClip> modelClip(const std::string& bookPath, std::string& error);

    const Settings& settings_;
    App* app_ = nullptr;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
};

}  // namespace arbook
