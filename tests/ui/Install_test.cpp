// Setting up the UI services: explicitly, on first use, and the refusal inside the phases whose hook
// lists are being run.

#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/ui/RectOverlap2D.h"
#include "platform/ui/RectTrigger2D.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UITween.h"
#include "platform/ui/UiInstall.h"

using namespace arbook;

TEST(UiInstall, ExplicitInstallProvidesEachServiceOnce) {
    App app;
    installUi(app);
    UIInput* first = app.services().find<UIInput>();
    installUi(app);
    EXPECT_EQ(app.services().find<UIInput>(), first);
    EXPECT_NE(app.services().find<RectOverlap2D>(), nullptr);
    EXPECT_NE(app.services().find<UITween>(), nullptr);
}

TEST(UiInstall, FirstUseOutsideThosePhasesInstalls) {
    App app;
    Node& n = app.createNode("n");
    n.addComponent<RectTrigger2D>();  // its activation asks for the overlap service
    EXPECT_NE(app.services().find<RectOverlap2D>(), nullptr);
    EXPECT_NE(app.services().find<UIInput>(), nullptr);
}

TEST(UiInstall, FirstUseInsideAnimationPhaseIsRefusedWithAnError) {
    App app;
    UITween* got = nullptr;
    bool asked = false;
    app.addPhaseHook(FramePhase::Animation, [&](double) {
        if (asked) return;
        asked = true;
        got = UITween::of(app);
    });
    const auto from = app.log().nextSeq();
    app.tick(1.0 / 60);
    EXPECT_TRUE(asked);
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(app.log().contains("UITween is not installed", LogLevel::Error, from));
    // Between frames it is fine.
    EXPECT_NE(UITween::of(app), nullptr);
}
