/*
 * Moves from the introduction to the options by way of _animState: the end of the animation opens
 * the canvas while it is 0, and each later choice stores its number there through SetAnim().
 */
#include "media/InteractiveModelC1.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"

namespace arbook {

ARBOOK_REGISTER(InteractiveModelC1) {
    type.about("an option-panel model with a row of toggles, each with its own panel");
    InteractiveOptionModel::describeOptionFields(type);
    type.op("OnToggleUI", &InteractiveModelC1::OnToggleUI, {"n"},
            "choose option n: the panel of each toggle that is on is shown (and SetAnim(n) runs for it), the "
            "others hidden");
}

void InteractiveModelC1::EndAnimation() {
    // SetAnim(1) below makes the state non-zero, so a second call ends here unless option 0 was
    // chosen meanwhile.
    if (_animState != 0) return;
    SetAnim(1);
    showCanvas(true);
}

// The number n selects only the animator state, not a toggle. With two toggles on, SetAnim(n) runs
// twice with the same n; with none on, it does not run.
void InteractiveModelC1::OnToggleUI(int n) {
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        const bool on = toggles[i] && toggles[i]->isOn;
        if (!toggles[i]) log().error(where() + ": toggles[" + std::to_string(i) + "] is empty, taken as off");
        Node* panel = i < panelUI.size() ? panelUI[i].get() : nullptr;
        if (panel) {
            panel->setActive(on);
        } else {
            log().error(where() + ": no panel panelUI[" + std::to_string(i) + "] for toggles[" + std::to_string(i) +
                        "], skipped");
        }
        if (on) SetAnim(n);
    }
}

}  // namespace arbook
