#include "common/MultimediaManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaFixture.h"
#include "media/ReferAnimationSending.h"
#include "media/ReferColliderSending.h"
#include "media/VDOManager.h"
#include "platform/Registry.h"
#include "platform/Value.h"

using namespace arbook;
using arbook::testing::MediaFixture;

namespace {

// A controller that writes down each contract call it receives.
class RecordingController : public MultimediaManager {
public:
    std::vector<std::string> calls;
    void ResetToStandby() override { calls.push_back("ResetToStandby"); }
    void EndAnimation() override { calls.push_back("EndAnimation"); }
    void EndAnimationAndResetLoop() override { calls.push_back("EndAnimationAndResetLoop"); }
    void ClickedNow() override { calls.push_back("ClickedNow"); }
    void Play() override { calls.push_back("Play"); }
    void Stop() override { calls.push_back("Stop"); }
    void Reset(bool notClearAnim) override { calls.push_back(notClearAnim ? "Reset(true)" : "Reset(false)"); }
    void SetMovie() override { calls.push_back("SetMovie"); }
};

using ContractTest = MediaFixture;

const char* const kOperations[] = {"ResetToStandby", "EndAnimation", "EndAnimationAndResetLoop", "ClickedNow",
                                   "Play",           "Stop",         "Reset",                    "SetMovie"};

TEST_F(ContractTest, EveryOperationIsABindingKeyOfEveryController) {
    for (const char* type : {"MultimediaManager", "VDOManager", "InteractiveModel", "InteractiveModel_withMultipleVDO",
                             "InteractiveMultipleMediaForSwap", "InteractivePrism", "InteractiveWithLabel",
                             "InteractiveModelC1", "InteractiveModelC2"}) {
        SCOPED_TRACE(type);
        const TypeInfo* info = Registry::instance().find(type);
        ASSERT_NE(info, nullptr);
        EXPECT_NE(info->field("isControlWithUI"), nullptr);
        for (const char* op : kOperations) EXPECT_NE(info->operation(op), nullptr) << op;
    }
}

TEST_F(ContractTest, AControllerThatOverridesNothingAcceptsEveryOperationAndDoesNothing) {
    Node& n = app.createNode("Plain");
    auto& m = n.addComponent<MultimediaManager>();
    const TypeInfo* info = Registry::instance().find("MultimediaManager");
    ASSERT_NE(info, nullptr);
    const auto from = mark();
    for (const char* op : kOperations) {
        // Made in place: moving a temporary Value in makes GCC 12 at -O3 see the string alternative
        // read uninitialized (a false maybe-uninitialized inside std::variant).
        const std::vector<Value> args = std::string(op) == "Reset" ? std::vector<Value>{Value(true)} : std::vector<Value>{};
        info->operation(op)->invoke(m, args);
    }
    tick(2);
    EXPECT_EQ(app.log().nextSeq(), from);  // not a line
    EXPECT_EQ(SystemLock::vdoManagerNow.get(), nullptr);  // the base does not even register
}

TEST_F(ContractTest, ABindingReachesTheControllersOwnOverride) {
    Node& n = app.createNode("Content");
    auto& m = n.addComponent<VDOManager>();
    tick();  // first activation: Stop, registered, played
    ASSERT_EQ(m.controlState, MediaControlState::Play);
    Registry::instance().find("VDOManager")->operation("Stop")->invoke(m, {});
    EXPECT_EQ(m.controlState, MediaControlState::Pause);
}

TEST_F(ContractTest, TheAnimationRelayForwardsItsFourEvents) {
    Node& n = app.createNode("Model");
    auto& target = app.createNode("Controller").addComponent<RecordingController>();
    auto& relay = n.addComponent<ReferAnimationSending>();
    relay.vdoManager = &target;
    relay.StartPlay();
    relay.StopPlay();
    relay.EndAnimation();
    relay.EndAnimationAndResetLoop();
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"Play", "Reset(true)", "EndAnimation", "EndAnimationAndResetLoop"}));
    relay.vdoManager = nullptr;
    relay.StartPlay();
    EXPECT_TRUE(errorContaining("ReferAnimationSending on \"Model\": no media controller (vdoManager), StartPlay skipped"));
}

TEST_F(ContractTest, ThePressRelayLogsAndForwardsAClick) {
    Node& area = app.createNode("Area");
    auto& target = app.createNode("Controller").addComponent<RecordingController>();
    auto& relay = area.addComponent<ReferColliderSending>();
    relay.vdoManager = &target;
    relay.onColliderPress();
    EXPECT_EQ(lines("CLICKKKKKKKKKKK"), 1);
    EXPECT_EQ(target.calls, std::vector<std::string>{"ClickedNow"});
    relay.vdoManager = nullptr;
    relay.onColliderPress();
    EXPECT_EQ(lines("CLICKKKKKKKKKKK"), 2);
    EXPECT_TRUE(errorContaining("ReferColliderSending on \"Area\": no media controller (vdoManager), press skipped"));
}

}  // namespace
