#pragma once
// Makes its toggles exclusive: turning one on turns the others off. With `allowSwitchOff` clear, a
// click on the toggle that is on leaves it on (one stays chosen); code may still turn it off.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // The live toggles that name this group, in the order they joined.
    std::vector<Toggle*> toggles() const;
    // Whether any of them is on.
    bool anyTogglesOn() const;
    // Turns every other toggle off; `notify` says whether their change events fire.
    void turnOthersOff(Toggle& on, bool notify);

private:
    friend class Toggle;
    void join(Toggle& t);
    void leave(Toggle& t);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace arbook
