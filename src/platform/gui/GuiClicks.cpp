/*
 * Pairs each finger's press with its release and hands the resulting click to at most one
 * rectangle. Finished pairs gather in pending_, beginFrame moves them to armed_, and take consumes
 * them there, so touches must be fed before beginFrame to count in the same frame.
 */
#include "platform/gui/GuiClicks.h"

#include <algorithm>

namespace arbook {

void GuiClicks::press(int id, Vec2 at) { pressed_[id] = at; }

void GuiClicks::release(int id, Vec2 at) {
    auto it = pressed_.find(id);
    if (it == pressed_.end()) return;
    pending_.push_back({it->second, at});
    pressed_.erase(it);
}

void GuiClicks::cancel(int id) { pressed_.erase(id); }

void GuiClicks::click(Vec2 down, Vec2 up) { pending_.push_back({down, up}); }

void GuiClicks::feed(const std::vector<Touch>& touches, float screenHeight) {
    for (const Touch& t : touches) {
        // Flips y: on a screen 600 high, a touch at y 580 becomes GUI y 20.
        const Vec2 at{t.position.x, screenHeight - t.position.y};
        switch (t.phase) {
            case TouchPhase::Began: press(t.id, at); break;
            case TouchPhase::Ended: release(t.id, at); break;
            case TouchPhase::Canceled: cancel(t.id); break;
            default: break;
        }
    }
}

void GuiClicks::beginFrame() {
    armed_ = std::move(pending_);
    pending_.clear();
}

bool GuiClicks::take(const GuiRect& rect) {
    auto hit = std::find_if(armed_.begin(), armed_.end(),
                            [&rect](const Click& k) { return rect.contains(k.down) && rect.contains(k.up); });
    if (hit == armed_.end()) return false;
    // Erasing the click keeps an overlapping button asked later from taking it too.
    armed_.erase(hit);
    return true;
}

}  // namespace arbook
