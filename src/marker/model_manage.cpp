/*
 * Shows or hides the model and its info panel from two toggles, choosing the model node by the
 * lock state. The canvas is matched to model_main on each update, while the toggles are read in
 * Check_toggle, which runs at start and when invoked as an operation. A change of lock state
 * therefore takes effect on the nodes at the next Check_toggle.
 */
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
    type.required("model", &model_manage::model)
        .required("model_main", &model_manage::model_main)
        .field("name_obj", &model_manage::name_obj)
        .required("model_click", &model_manage::model_click)
        .field("model_lock_model", &model_manage::model_lock_model)
        .required("canvas_ui", &model_manage::canvas_ui)
        .required("info", &model_manage::info)
        .required("toggle_info", &model_manage::toggle_info)
        .op("Check_MainModel", &model_manage::Check_MainModel)
        .op("Check_toggle", &model_manage::Check_toggle)
        .op("Check_model_nolock", &model_manage::Check_model_nolock)
        .op("Check_model_lock", &model_manage::Check_model_lock)
        .op("Check_model_nolock_info", &model_manage::Check_model_nolock_info)
        .op("Check_model_lock_info", &model_manage::Check_model_lock_info);
}

void model_manage::onStart() { Check_toggle(); }

void model_manage::onUpdate() { Check_MainModel(); }

void model_manage::Check_MainModel() {
    if (!present(*this, model_main, "model_main") || !present(*this, canvas_ui, "canvas_ui")) return;
    // Copies the node's own flag, so a hidden parent of model_main does not hide the canvas.
    canvas_ui->setActive(model_main->activeSelf());
}

void model_manage::Check_toggle() {
    // The lookup sees only active nodes; once the named node is hidden it is not found again, so the
    // node found last is kept, and the hide toggle can show it again.
    if (Node* named = name_obj.empty() ? nullptr : app().find(name_obj)) model_lock_model = named;
    // An unset model_main counts as hidden.
    const bool mainShown = model_main && model_main->activeSelf();
    // Locked with the main model showing, the hide toggle acts on model and the info panel is left
    // as it is. Locked with it hidden, the toggle acts on model_lock_model instead and the info
    // panel is updated too.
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

// The toggle means hide: isOn true switches the target off. An unset target is passed over, so
// callers report it themselves.
void model_manage::followHide(const Ref<Node>& target) {
    if (!present(*this, model_click, "model_click")) return;
    const bool hide = model_click->isOn;
    if (!hide) log().info("Unlock");
    if (target) target->setActive(!hide);
}

// Here isOn true shows the panel, the opposite sense to followHide.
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
    // Logged when neither the scene nor a lookup by name has supplied the node; followHide then
    // has nothing to switch.
    if (!model_lock_model) log().error("model_manage on " + node().path() + ": no node named \"" + name_obj + "\"");
    followHide(model_lock_model);
}

void model_manage::Check_model_nolock_info() { followInfo(); }

void model_manage::Check_model_lock_info() { followInfo(); }

}  // namespace arbook
