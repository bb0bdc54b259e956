/*
 * Decides whether a control reacts to the user, from its own flag, its active state and what
 * CanvasGroup allows for its node.
 */
#include "platform/ui/Selectable.h"

#include "platform/Registry.h"
#include "platform/ui/CanvasGroup.h"

namespace arbook {

Selectable::~Selectable() = default;

ARBOOK_REGISTER(Selectable) {
    type.about("a widget that the user operates (button, toggle, slider, input field, dropdown)");
    type.field("interactable", &Selectable::interactable, "the control's own flag (see isInteractable)")
        .op("SetInteractable", &Selectable::setInteractable, {"on"},
            "lets the control react to the user, or not");
}

// Worked out anew at each call and never written back, so `interactable` can be true while this
// returns false, and the control recovers by itself once the other conditions hold again.
bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(node());
}

}  // namespace arbook
