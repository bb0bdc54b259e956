/*
 * Moves elements by keeping a list of tweens and writing each one's anchored position once per
 * Animation phase. moveAnchored records the start position and the app time, and step derives the
 * position from the elapsed time rather than adding increments, so uneven frames do not build up
 * an error. Completions may start or cancel tweens, and step is arranged to allow that.
 */
#include "platform/ui/UITween.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInstall.h"

namespace arbook {

float easeValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The halves meet at 0.5: t 0.25 gives 0.125 and t 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::Linear: break;
    }
    return t;
}

UITween::UITween(App& app) : app_(app), self_(std::make_shared<UITween*>(this)) {
    app.addPhaseHook(FramePhase::Animation, [self = self_](double) {
        if (*self) (*self)->step();
    });
}

UITween::~UITween() { *self_ = nullptr; }

UITween* UITween::of(App& app) { return uiService<UITween>(app); }

void UITween::moveAnchored(RectTransform& element, Vec2 target, double seconds, std::function<void()> onComplete,
                           Ease ease) {
    // Comes before the duration check, so an immediate move also replaces a running tween.
    cancel(element);
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        // 0, negative or not a number: at once.
        element.anchoredPosition = target;
        if (onComplete) onComplete();
        return;
    }
    tweens_.push_back({nextId_++, Ref<RectTransform>(&element), element.anchoredPosition, target, app_.time(), seconds,
                       ease, std::move(onComplete)});
}

void UITween::cancel(const RectTransform& element) {
    std::erase_if(tweens_, [&element](const Tween& t) { return t.element.get() == &element; });
}

bool UITween::running(const RectTransform& element) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&element](const Tween& t) { return t.element.get() == &element; });
}

void UITween::step() {
    // Only the tweens there now: those started by a completion wait for the next frame.
    std::vector<std::uint64_t> ids;
    // Ids are collected because a completion may add or erase tweens, which would invalidate
    // iterators and indexes into the list.
    ids.reserve(tweens_.size());
    for (const auto& t : tweens_) ids.push_back(t.id);
    const double now = app_.time();
    for (std::uint64_t id : ids) {
        auto it = std::find_if(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; });
        if (it == tweens_.end()) continue;  // cancelled or replaced by an earlier completion
        if (!it->element) {
            tweens_.erase(it);
            continue;
        }
        const double elapsed = now - it->start;
        // The clock is a sum of frame times: allow for its rounding, as the routine waits do.
        if (elapsed + 1e-6 >= it->duration) {
            it->element->anchoredPosition = it->to;
            // The callback is moved out and its tween erased before the call, so it may start a
            // new tween on the same element without that one being removed.
            auto done = std::move(it->onComplete);
            tweens_.erase(it);
            if (done) done();
            continue;
        }
        // Moving from 0 to 100 over 2 seconds with InQuad, 0.5 seconds in: the fraction 0.25 eases
        // to 0.0625, so the position is 6.25.
        const float k = easeValue(it->ease, static_cast<float>(elapsed / it->duration));
        it->element->anchoredPosition = it->from + (it->to - it->from) * k;
    }
}

}  // namespace arbook
