/*
 * Switches between two nodes so that one is shown while the other is hidden, and resets the media
 * at each switch. EndAnimation() brings in the labelled model and ResetToStandby() the plain one.
 */
#include "media/InteractiveWithLabel.h"

#include "platform/Log.h"
#include "platform/Node.h"

namespace arbook {

ARBOOK_REGISTER(InteractiveWithLabel) {
    type.about("an interactive model that swaps its plain model for a labelled one when its animation ends, and back on reset");
    type.base<InteractiveModel>()
        .required("mainModel", &InteractiveWithLabel::mainModel,
                  "the plain model, shown from ResetToStandby() until EndAnimation()")
        .required("labelModel", &InteractiveWithLabel::labelModel,
                  "the labelled model, shown from EndAnimation() until ResetToStandby()");
}

// The field name serves only the error line; a missing node does not keep the caller from
// switching the other one.
void InteractiveWithLabel::showModel(Ref<Node>& model, const char* field, bool on) {
    if (Node* n = model.get()) {
        n->setActive(on);
    } else {
        log().error(where() + ": no " + field + ", " + (on ? "showing" : "hiding") + " it skipped");
    }
}

void InteractiveWithLabel::ResetToStandby() {
    showModel(mainModel, "mainModel", true);
    showModel(labelModel, "labelModel", false);
    Reset(false);
}

void InteractiveWithLabel::EndAnimation() {
    // Reset comes before the switch here and after it in ResetToStandby(), so in both cases it
    // runs while the plain model is the one switched on.
    Reset(false);
    showModel(mainModel, "mainModel", false);
    showModel(labelModel, "labelModel", true);
}

}  // namespace arbook
