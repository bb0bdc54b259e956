#pragma once
// An interactive model that swaps its plain model for a labelled one when its animation ends, and
// back when the content returns to its arrival state.

#include "media/InteractiveModel.h"

namespace arbook {

class InteractiveWithLabel : public InteractiveModel {
public:
    Ref<Node> mainModel;   // the plain model, shown from ResetToStandby() until EndAnimation()
    Ref<Node> labelModel;  // the labelled model, shown from EndAnimation() until ResetToStandby()

    // Shows the plain model, hides the labelled one, then Reset(false).
    void ResetToStandby() override;
    // Reset(false), then hides the plain model and shows the labelled one.
    void EndAnimation() override;

private:
    // Sets the own active flag of a model node, or writes an error line when it is missing.
    void showModel(Ref<Node>& model, const char* field, bool on);
};

}  // namespace arbook
