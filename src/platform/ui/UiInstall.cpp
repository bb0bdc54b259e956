/*
 * Fills in whichever UI services the app lacks, checking each on its own, so a repeated call
 * replaces nothing and a partly set up app is completed.
 */
#include "platform/ui/UiInstall.h"

#include <memory>
#include <string>

#include "platform/ui/RectOverlap2D.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UITween.h"

namespace arbook {

void installUi(App& app) {
    Services& s = app.services();
    if (!s.find<UIInput>()) s.provide(std::make_unique<UIInput>(app));
    if (!s.find<RectOverlap2D>()) s.provide(std::make_unique<RectOverlap2D>(app));
    if (!s.find<UITween>()) s.provide(std::make_unique<UITween>(app));
}

// Outside a tick no hooks are being run, so the phase matters only while inTick() holds.
bool canInstallUiNow(const App& app) {
    if (!app.inTick()) return true;
    const FramePhase p = app.phase();
    return p != FramePhase::Events && p != FramePhase::Physics && p != FramePhase::Animation;
}

void reportUiMissing(App& app, const char* service) {
    app.log().error(std::string("UI service ") + service +
                    " is not installed and cannot be installed during this phase; call installUi(app) when the app is built");
}

}  // namespace arbook
