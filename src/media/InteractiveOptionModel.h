#pragma once
// What the two option-panel models share: an interactive model whose introductory animation leads
// to an option canvas, where choosing an option drives the animator into that option's state. Unlike
// the rest of the family they start their media at once on Play(), without waiting.

#include <vector>

#include "media/InteractiveModel.h"
#include "platform/ui/Toggle.h"

namespace arbook {

class InteractiveOptionModel : public InteractiveModel {
public:
    Ref<Node> canvasUI;                 // the option canvas
    std::vector<Ref<Node>> panelUI;     // one panel per toggle, in the order of `toggles`
    std::vector<Ref<Toggle>> toggles;   // the option toggles

    // Empty first-activation hook; the per-frame hook is the member's own.
    void onStart() override {}
    // Starts animator, video and split sound at once, whether or not the video has loaded.
    void Play() override;
    // Hides the option canvas.
    void ResetToStandby() override;

    // Registers every field of an option model, the animator and the option canvas as required.
    template <class T>
    static void describeOptionFields(TypeBuilder<T>& type) {
        type.template base<MultimediaManager>();
        InteractiveModelBase::describeAnimFields(type, true);
        type.field("media", static_cast<Ref<VideoPlayer> T::*>(&InteractiveModel::media),
                   "the video shown with the model (optional)");
        InteractiveModelBase::describeSoundFields(type);
        type.required("canvasUI", static_cast<Ref<Node> T::*>(&InteractiveOptionModel::canvasUI),
                      "the option canvas with the toggles")
            .field("panelUI", static_cast<std::vector<Ref<Node>> T::*>(&InteractiveOptionModel::panelUI),
                   "one panel per toggle, in the order of `toggles`")
            .field("toggles", static_cast<std::vector<Ref<Toggle>> T::*>(&InteractiveOptionModel::toggles),
                   "the option toggles");
    }

protected:
    // _animState := anim; the animator's "State" := anim; fires "ChangeState".
    void SetAnim(int anim);
    // Shows or hides the option canvas, or writes an error line when there is none.
    void showCanvas(bool on);
};

}  // namespace arbook
