#pragma once
// An option-panel model with a standby animation that waits for a choice: the end of the
// introduction (or an early tap) enters standby and shows the option canvas; a choice leaves
// standby and drives the animator into that option. The option canvas is drawn and touched through
// whichever camera the lock controller uses at the moment.

#include "media/InteractiveOptionModel.h"

namespace arbook {

class InteractiveModelC2 : public InteractiveOptionModel {
public:
    // Points the option canvas at the lock controller's camera in use.
    void onUpdate() override;
    // Stops the video and the split sound, then Standby().
    void EndAnimation() override;
    // A tap outside standby enters it (video and sound go on); in standby nothing.
    void ClickedNow() override;
    // Choose option n: standby left, option canvas hidden, SetAnim(n).
    void OnToggleUI(int n);
    // Enters standby: fires the animator's "Standby", shows the option canvas.
    void Standby();

    // Whether the model waits in standby for a choice.
    bool standby() const { return isStandby_; }

private:
    bool isStandby_ = false;
    bool warnedCanvas_ = false;  // the per-frame step reports a missing canvas once
};

}  // namespace arbook
