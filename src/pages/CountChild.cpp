/*
 * Reads the child count at each update, so putting an item in or taking one out needs no notice to
 * the label.
 */
#include "pages/CountChild.h"

#include <string>

#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(CountChild) {
    type.about("a counter label on a drop cell: shows how many items lie in the cell");
    type.required("countText", &CountChild::countText, "the label that shows the count");
}

void CountChild::onUpdate() {
    // Without a label the update stops before countText is used.
    if (!missing_.check(*this, bool(countText), "countText")) return;
    countText->text = "x " + std::to_string(node().childCount());
}

}  // namespace arbook
