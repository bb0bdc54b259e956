#include "platform/ui/Selectable.h"

#include "platform/Registry.h"
#include "platform/ui/CanvasGroup.h"

namespace arbook {

Selectable::~Selectable() = default;

ARBOOK_REGISTER(Selectable) {
    type.field("interactable", &Selectable::interactable).op("SetInteractable", &Selectable::setInteractable);
}

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(node());
}

}  // namespace arbook
