#pragma once
// Connects a model's two on-screen toggles to the model and its information panel: the hide toggle
// acts on `model`, or, while content is locked and the main model is hidden, on the node named
// `name_obj`; the information toggle shows `info`. Shows the model's UI canvas only while the main
// model is shown.

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class Toggle;

class model_manage : public Component {
public:
    Ref<Node> model;             // hidden by the hide toggle unless locked with the main model hidden
    Ref<Node> model_main;        // the main model; its own flag decides the case and the canvas
    std::string name_obj;        // name of the node the hide toggle acts on in the locked case
    Ref<Toggle> model_click;     // the hide toggle: on hides
    Ref<Node> model_lock_model;  // the node named name_obj, looked up at every Check_toggle
    Ref<Node> canvas_ui;         // the model's UI canvas
    Ref<Node> info;              // the information panel
    Ref<Toggle> toggle_info;     // the information toggle: on shows

    // Applies the toggles once.
    void onStart() override;
    // Follows the main model with the canvas.
    void onUpdate() override;

    // Shows canvas_ui exactly when model_main's own flag is on.
    void Check_MainModel();
    // Applies the toggles to the nodes the current case names.
    void Check_toggle();
    // `model` follows the hide toggle.
    void Check_model_nolock();
    // The node named name_obj follows the hide toggle.
    void Check_model_lock();
    // `info` follows the information toggle (the same in both cases).
    void Check_model_nolock_info();
    void Check_model_lock_info();

private:
    void followHide(const Ref<Node>& target);
    void followInfo();
};

}  // namespace arbook
