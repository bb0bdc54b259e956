#pragma once
// An option-panel model with a row of toggles, each with its own panel: the end of the introductory
// animation opens the option canvas once (while no option was chosen yet), and each toggle that is
// on shows its panel and drives the animator into the chosen option.

#include "media/InteractiveOptionModel.h"

namespace arbook {

class InteractiveModelC1 : public InteractiveOptionModel {
public:
    // Empty per-frame hook.
    void onUpdate() override {}
    // While no option was chosen (_animState 0): SetAnim(1) and the option canvas shown.
    void EndAnimation() override;
    // Nothing.
    void ClickedNow() override {}
    // Choose option n: the panel of each toggle that is on is shown (and SetAnim(n) runs for it),
    // the others hidden.
    void OnToggleUI(int n);
};

}  // namespace arbook
