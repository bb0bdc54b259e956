#include "marker/model_manage.h"

#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Toggle.h"

namespace arbook {

ARBOOK_REGISTER(model_manage) {
    type.about("connects a model's two on-screen toggles to the model and its information panel");
    type.required("model", &model_manage::model,
                  "hidden by the hide toggle unless locked with the main model hidden")
        .required("model_main", &model_manage::model_main,
                  "the main model; its own flag decides the case and the canvas")
        .field("name_obj", &model_manage::name_obj,
               "name of the node the hide toggle acts on in the locked case")
        .required("model_click", &model_manage::model_click, "the hide toggle: on hides")
        .field("model_lock_model", &model_manage::model_lock_model,
               "the node named name_obj, looked up at every Check_toggle")
        .required("canvas_ui", &model_manage::canvas_ui, "the model's UI canvas")
        .required("info", &model_manage::info, "the information panel")
        .required("toggle_info", &model_manage::toggle_info, "the information toggle: on shows")
        .op("Check_MainModel", &model_manage::Check_MainModel,
            "shows canvas_ui exactly when model_main's own flag is on")
        .op("Check_toggle", &model_manage::Check_toggle,
            "applies the toggles to the nodes the current case names")
        .op("Check_model_nolock", &model_manage::Check_model_nolock, "`model` follows the hide toggle")
        .op("Check_model_lock", &model_manage::Check_model_lock,
            "the node named name_obj follows the hide toggle")
        .op("Check_model_nolock_info", &model_manage::Check_model_nolock_info,
            "`info` follows the information toggle (the same in both cases)")
        .op("Check_model_lock_info", &model_manage::Check_model_lock_info,
            "`info` follows the information toggle (the same in both cases)");
}

void model_manage::onStart() { Check_toggle(); }

void model_manage::onUpdate() { Check_MainModel(); }

void model_manage::Check_MainModel() {
    if (!present(*this, model_main, "model_main") || !present(*this, canvas_ui, "canvas_ui")) return;
    canvas_ui->setActive(model_main->activeSelf());
}

void model_manage::Check_toggle() {
    // The lookup sees only active nodes; once the named node is hidden it is not found again, so the
    // node found last is kept, and the hide toggle can show it again.
    if (Node* named = name_obj.empty() ? nullptr : app().find(name_obj)) model_lock_model = named;
    const bool mainShown = model_main && model_main->activeSelf();
    if (SystemLock::isLock && mainShown) {
        log().info("Lock & Model InScene ");
        Check_model_nolock();
        return;
    }
    log().info("No-Lock");
    if (SystemLock::isLock) {
        Check_model_lock();
        Check_model_lock_info();
    } else {
        Check_model_nolock();
        Check_model_nolock_info();
    }
}

void model_manage::followHide(const Ref<Node>& target) {
    if (!present(*this, model_click, "model_click")) return;
    const bool hide = model_click->isOn;
    if (!hide) log().info("Unlock");
    if (target) target->setActive(!hide);
}

void model_manage::followInfo() {
    if (!present(*this, toggle_info, "toggle_info")) return;
    const bool on = toggle_info->isOn;
    if (!on) log().info("Unlock");
    if (present(*this, info, "info")) info->setActive(on);
}

void model_manage::Check_model_nolock() {
    if (!model) reportMissing(*this, "model");
    followHide(model);
}

void model_manage::Check_model_lock() {
    if (!model_lock_model) log().error("model_manage on " + node().path() + ": no node named \"" + name_obj + "\"");
    followHide(model_lock_model);
}

void model_manage::Check_model_nolock_info() { followInfo(); }

void model_manage::Check_model_lock_info() { followInfo(); }

}  // namespace arbook
