/*
 * Holds weakly checked references to the toggles that joined and switches off all but one on
 * request. Toggle calls join, leave and turnOthersOff; the group itself never starts a change.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/Registry.h"
#include "platform/ui/Toggle.h"

namespace arbook {

ARBOOK_REGISTER(ToggleGroup) {
    type.about("makes its toggles exclusive");
    type.field("allowSwitchOff", &ToggleGroup::allowSwitchOff,
               "the last toggle that is on may be switched off");
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_) {
        if (t) out.push_back(t.get());
    }
    return out;
}

bool ToggleGroup::anyTogglesOn() const {
    const auto list = toggles();
    return std::any_of(list.begin(), list.end(), [](const Toggle* t) { return t->isOn; });
}

void ToggleGroup::turnOthersOff(Toggle& on, bool notify) {
    // Walks a copy of the list, because a change event may make toggles join or leave.
    for (Toggle* t : toggles()) {
        if (t == &on || !t->isOn) continue;
        // This does not come back here: Toggle::set calls the group only when turning on.
        if (notify) t->setIsOn(false);
        else t->setIsOnWithoutNotify(false);
    }
}

void ToggleGroup::join(Toggle& t) {
    // Dead entries are dropped here, and the check below keeps a toggle that joins twice from
    // being listed twice.
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    if (std::none_of(toggles_.begin(), toggles_.end(), [&t](const Ref<Toggle>& r) { return r.get() == &t; }))
        toggles_.emplace_back(&t);
}

void ToggleGroup::leave(Toggle& t) {
    std::erase_if(toggles_, [&t](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

}  // namespace arbook
