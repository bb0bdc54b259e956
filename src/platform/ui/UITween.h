#pragma once
// Tweens of UI elements: moves an element's anchored position to a target over a time of the app
// clock, advanced once per frame in FramePhase::Animation.
//
// A tween started at app time t0 with duration d reaches its target in the first Animation phase at
// or after t0 + d (the same rule as a routine's seconds(d) wait); in between, the position follows
// the easing curve of the elapsed fraction. A duration of 0 (or less) applies the target at once,
// inside the call. One tween runs per element: a new one replaces the running one, whose completion
// is then never called. A tween whose element is destroyed ends silently.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class App;
class RectTransform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

// The eased fraction for an elapsed fraction t in [0, 1].
float easeValue(Ease ease, float t);

class UITween {
public:
    static constexpr const char* kName = "UITween";

    // Hooks into the app's Animation phase. Prefer installUi(app) (UiInstall.h), which provides it.
    explicit UITween(App& app);
    ~UITween();
    UITween(const UITween&) = delete;
    UITween& operator=(const UITween&) = delete;

    // The app's service, provided on first use if that is safe now; nullptr, after an error, if not.
    static UITween* of(App& app);

    // Moves `element`'s anchored position from where it is now to `target` over `seconds`, then
    // calls `onComplete` (after the tween is over, so it may start another one on the same element).
    void moveAnchored(RectTransform& element, Vec2 target, double seconds, std::function<void()> onComplete = {},
                      Ease ease = Ease::Linear);
    // Stops the element's tween where it is; its completion is not called.
    void cancel(const RectTransform& element);
    bool running(const RectTransform& element) const;
    std::size_t count() const { return tweens_.size(); }

    // Advances every tween to the app's time; the Animation phase calls it.
    void step();

private:
    struct Tween {
        std::uint64_t id;
        Ref<RectTransform> element;
        Vec2 from, to;
        double start, duration;
        Ease ease;
        std::function<void()> onComplete;
    };
    App& app_;
    std::shared_ptr<UITween*> self_;
    std::vector<Tween> tweens_;
    std::uint64_t nextId_ = 1;
};

}  // namespace arbook
