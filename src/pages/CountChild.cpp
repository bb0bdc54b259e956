#include "pages/CountChild.h"

#include <string>

#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(CountChild) { type.required("countText", &CountChild::countText); }

void CountChild::onUpdate() {
    if (!missing_.check(*this, bool(countText), "countText")) return;
    countText->text = "x " + std::to_string(node().childCount());
}

}  // namespace arbook
