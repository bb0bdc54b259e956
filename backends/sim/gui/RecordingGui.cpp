/*
 * Queues test clicks, aiming those given by text at the centre of the matching button's rectangle.
 */
#include "backends/sim/gui/RecordingGui.h"

namespace arbook {

void RecordingGui::click(Vec2 point) { clicks().click(point, point); }

bool RecordingGui::clickButton(const std::string& text) {
    const GuiCommand* b = findButton(text);
    if (!b) return false;
    click(b->rect.center());
    return true;
}

}  // namespace arbook
