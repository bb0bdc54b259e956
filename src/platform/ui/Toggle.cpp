/*
 * Keeps the on/off state, the check mark and the membership in a group in step. Clicks and both
 * setters end in set, which stores the state, lets the group turn the others off, updates the
 * graphic and fires the event last. Membership follows the enabled state: a toggle joins in
 * onEnable and leaves in onDisable.
 */
#include "platform/ui/Toggle.h"

#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/ToggleGroup.h"

namespace arbook {

ARBOOK_REGISTER(Toggle) {
    type.about("an on/off switch: a click flips it while it is interactable");
    type.base<Selectable>()
        .field("isOn", &Toggle::isOn, "the state")
        .field("group", &Toggle::group, "optional: toggles of one group are exclusive")
        .field("graphic", &Toggle::graphic, "optional: the check mark, shown exactly while the toggle is on")
        .field("onValueChanged", &Toggle::onValueChanged, "the new state, on every change")
        .op("SetIsOn", &Toggle::setIsOn, {"on"}, "sets the state; fires onValueChanged when it changes")
        .op("SetIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify, {"on"},
            "sets the state without the change event");
}

void Toggle::setIsOn(bool on) { set(on, true); }

void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    if (isOn == on) {
        // The graphic is refreshed even without a change, because isOn may have been written
        // directly.
        showGraphic();
        return;
    }
    // Stored before the group call, so handlers of the other toggles' events already see this one
    // on.
    isOn = on;
    if (on && group) group->turnOthersOff(*this, notify);
    showGraphic();
    if (notify) onValueChanged(isOn);
}

void Toggle::setGroup(ToggleGroup* g) {
    // Leaves the group actually joined, which can differ from the group field when that was
    // written directly.
    if (joined_) joined_->leave(*this);
    joined_.reset();
    group = g;
    // While disabled only the field is set; onEnable joins later.
    if (g && isActiveAndEnabled()) {
        g->join(*this);
        joined_ = g;
    }
}

void Toggle::showGraphic() {
    if (Node* g = graphic.get(); g && g->activeSelf() != isOn) g->setActive(isOn);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!isInteractable()) return;
    if (isOn && group && group->isActiveAndEnabled() && !group->allowSwitchOff) return;
    setIsOn(!isOn);
}

void Toggle::onStart() { showGraphic(); }

void Toggle::onEnable() {
    if (group) {
        group->join(*this);
        joined_ = group;
    }
}

void Toggle::onDisable() {
    if (joined_) joined_->leave(*this);
    joined_.reset();
}

}  // namespace arbook
