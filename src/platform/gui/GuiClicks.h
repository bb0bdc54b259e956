#pragma once
// The click rule of the immediate-mode GUI, the same for every GUI backend: a press clicks a button
// when it goes down and comes up inside the button's rectangle. The click belongs to the GUI frame in
// which the press comes up; the first button drawn in that frame whose rectangle holds both points
// takes it (an immediate-mode GUI uses the event up), and a click no button takes is dropped at the
// end of that frame. A press that is taken away (canceled) clicks nothing.
//
// Points are GUI pixels (origin top-left, y down; GuiRect.h).

#include <cstddef>
#include <map>
#include <vector>

#include "platform/Math.h"
#include "platform/gui/GuiRect.h"
#include "platform/input/Touch.h"

namespace arbook {

class GuiClicks {
public:
    // Finger `id` goes down at `at`.
    void press(int id, Vec2 at);
    // Finger `id` comes up at `at`: a click from where it went down (nothing when it was not down).
    void release(int id, Vec2 at);
    // Finger `id` is taken away: no click.
    void cancel(int id);
    // A press at `down` that comes up at `up`, as press and release would make it.
    void click(Vec2 down, Vec2 up);
    // Reads the presses and releases of one frame's touches (screen pixels, origin bottom-left, y up,
    // on a screen `screenHeight` pixels high).
    void feed(const std::vector<Touch>& touches, float screenHeight);

    // Starts a GUI frame: the clicks made since the last start are this frame's, the ones of the
    // last frame that no button took are dropped.
    void beginFrame();
    // Whether one of this frame's clicks went down and came up inside `rect`; the first such click is
    // used up.
    bool take(const GuiRect& rect);

    // Clicks of this frame that no button has taken yet.
    std::size_t armed() const { return armed_.size(); }
    // Clicks made since this frame began, for the next frame.
    std::size_t pending() const { return pending_.size(); }

private:
    struct Click {
        Vec2 down, up;
    };
    std::map<int, Vec2> pressed_;  // where each finger that is down went down
    std::vector<Click> pending_;
    std::vector<Click> armed_;
};

}  // namespace arbook
