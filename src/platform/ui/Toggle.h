#pragma once
// An on/off switch. A click flips it while it is interactable (see ToggleGroup for exclusive
// toggles). Setting the state from code with setIsOn fires onValueChanged when the state changes,
// as the usual toolkits do; setIsOnWithoutNotify does not. Writing `isOn` directly fires nothing
// and does not update the group or the graphic.

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Selectable.h"

namespace arbook {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
public:
    bool isOn = false;       // the state
    Ref<ToggleGroup> group;  // optional: toggles of one group are exclusive
    Ref<Node> graphic;       // optional: the check mark, shown exactly while the toggle is on
    Event<bool> onValueChanged;  // the new state, on every change

    // Sets the state; fires onValueChanged when it changes. Turning on turns the group's others off
    // (their events fire first). Bound operation "SetIsOn".
    void setIsOn(bool on);
    // The same without any change event. Bound operation "SetIsOnWithoutNotify".
    void setIsOnWithoutNotify(bool on);
    // Moves the toggle to another group (nullptr: none).
    void setGroup(ToggleGroup* g);

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onPointerClick(const PointerEvent& e) override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    void set(bool on, bool notify);
    void showGraphic();
    Ref<ToggleGroup> joined_;
};

}  // namespace arbook
