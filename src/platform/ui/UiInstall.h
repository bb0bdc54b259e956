#pragma once
// Sets up the UI platform of an app: the services UIInput (pointer events, Events phase),
// RectOverlap2D (2D trigger overlaps, Physics phase) and UITween (tweens, Animation phase), each
// hooked into its phase of the frame loop.
//
// Call installUi(app) when the app is built. Components that need a service and find none install
// them on first use, except while the frame loop runs one of those three phases: a phase hook added
// then would change the list of hooks being run, so the component logs an error and does without.

#include "platform/App.h"

namespace arbook {

// Provides the three UI services, if not provided yet.
void installUi(App& app);

// Whether installing now is safe (not inside the Events, Physics or Animation phase of a tick).
bool canInstallUiNow(const App& app);

// The service S of the app, installing the UI services first if needed and safe; nullptr (after an
// error line naming the service) if not. S names itself in `static constexpr const char* kName`.
template <class S>
S* uiService(App& app);

// Writes the error line of a service that could not be installed now.
void reportUiMissing(App& app, const char* service);

template <class S>
S* uiService(App& app) {
    if (S* s = app.services().find<S>()) return s;
    if (!canInstallUiNow(app)) {
        reportUiMissing(app, S::kName);
        return nullptr;
    }
    installUi(app);
    return app.services().find<S>();
}

}  // namespace arbook
