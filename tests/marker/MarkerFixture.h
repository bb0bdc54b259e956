/*
 * Builds a small marker scene inside an App and steps it one frame at a time, so a test can see
 * which controller calls a tracker status causes. The constructor assembles the lock tree and
 * hands it to the app, and addMarker then adds marker trees, each with its own manager and
 * content. report sets a status on the scripted tracker, ticks the app once and returns what the
 * recording controllers wrote into the shared call list. Entries don't say which controller wrote
 * them, so a scene with several markers gives one merged sequence.
 */
#pragma once
// A small AR scene built in code: a lock controller with its buttons, anchors and cameras, the like
// toggle, and marker nodes whose content carries a media controller that records every call it gets.

#include <memory>
#include <string>
#include <vector>

#include "backends/sim/storage/MemoryPreferenceStore.h"
#include "backends/sim/tracker/ScriptedTracker.h"
#include "backends/sim/tracker/SimTracker.h"
#include "common/MultimediaManager.h"
#include "marker/LikeSystem.h"
#include "marker/ObjectManagerVDO.h"
#include "marker/SystemLock.h"
#include "marker/VDOTrackableEventHandler.h"
#include "platform/App.h"
#include "platform/physics/Camera.h"
#include "platform/tracker/ImageTarget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toggle.h"

namespace arbook::test {

// A media controller that writes each call it receives into a shared list, and registers as the
// present controller at the end of SetMovie as every controller does.
class RecordingManager : public MultimediaManager {
public:
    // Not owned; addMarker points it at the fixture's list. While it is null, calls are dropped.
    std::vector<std::string>* calls = nullptr;
    void note(const std::string& c) {
        if (calls) calls->push_back(c);
    }
    void ResetToStandby() override { note("ResetToStandby"); }
    void Play() override { note("Play"); }
    void Stop() override { note("Stop"); }
    void Reset(bool notClearAnim) override { note(notClearAnim ? "Reset(true)" : "Reset(false)"); }
    // The note comes before the registration, so a call the lock controller makes on this manager
    // during SetPresentVDO lands after "SetMovie" in the list. With no lock controller present,
    // the call is only recorded.
    void SetMovie() override {
        note("SetMovie");
        if (SystemLock::systemLock) SystemLock::systemLock->SetPresentVDO(this, isControlWithUI);
    }
};

struct MarkerSetup {
    std::string target;
    int arId = 0;
    bool withController = true;
    bool isVDO = true;
    bool isVdoContent = false;
    bool controlUI = false;
};

class MarkerFixture {
public:
    App app;
    // Must stay below app: members are initialised in declaration order, and the tracker is
    // installed into an app that has to exist by then.
    ScriptedTracker& tracker = installScriptedTracker(app);
    MemoryPreferenceStore* prefs = nullptr;
    std::vector<std::string> calls;

    SystemLock* lock = nullptr;
    LikeSystem* like = nullptr;
    Node* rowButtons[4] = {};  // play, pause, stop, reset-model

    MarkerFixture() {
        auto store = std::make_unique<MemoryPreferenceStore>();
        // The raw pointer is taken before the move, which leaves store null. From then on the
        // object belongs to the app's services and prefs only looks at it.
        prefs = store.get();
        app.services().provide<PreferenceStore>(std::move(store));

        // The tree is put together detached and adopted as the last step, so the app receives it
        // with the lock controller's fields already set.
        auto root = app.createDetached("SystemLock");
        Node* canvasFull = &app.createNode("CanvasFull", root.get());
        auto& full = canvasFull->addComponent<Canvas>();
        full.setEnabled(false);
        Node* arCam = &app.createNode("ARCamera", root.get());
        auto& arCamera = arCam->addComponent<Camera>();
        Node* posCam = &app.createNode("LockCamera", root.get());
        auto& lockCamera = posCam->addComponent<Camera>();
        Node* onLock = &app.createNode("OnLock", posCam);
        Node* likeNode = &app.createNode("LikeBtn", root.get());
        auto& toggle = likeNode->addComponent<Toggle>();
        like = &root->addComponent<LikeSystem>();
        like->likeIcon = &toggle;
        lock = &root->addComponent<SystemLock>();
        lock->closebtn = &app.createNode("CloseBtn", root.get());
        lock->resetBtn = &app.createNode("ResetBtn", root.get());
        lock->backBtn = &app.createNode("BackBtn", root.get());
        lock->likeBtn = likeNode;
        lock->panelAdjustModel = &app.createNode("PanelAdjust", root.get());
        lock->resetCamera = &app.createNode("CamPos", root.get());
        const char* names[4] = {"PlayBtn", "PauseBtn", "StopBtn", "ReModelBtn"};
        for (int i = 0; i < 4; ++i) rowButtons[i] = &app.createNode(names[i], root.get());
        lock->playBtn = rowButtons[0];
        lock->pauseBtn = rowButtons[1];
        lock->stopBtn = rowButtons[2];
        lock->reModelBtn = rowButtons[3];
        lock->onLock = onLock;
        lock->canvasFull = &full;
        lock->arCam = &arCamera;
        lock->posCam = &lockCamera;
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.push_back(std::move(root));
        app.adopt(std::move(nodes));
    }

    // A marker node with its image target, handler and manager, and a content node under an anchor.
    Node& addMarker(const MarkerSetup& s) {
        auto marker = app.createDetached("Marker_" + s.target);
        auto& target = marker->addComponent<ImageTarget>();
        target.targetName = s.target;
        marker->addComponent<VDOTrackableEventHandler>();
        auto& manager = marker->addComponent<ObjectManagerVDO>();
        Node* anchor = &app.createNode("Anchor", marker.get());
        Node* content = &app.createNode("Content", anchor);
        // Without a controller the content is a bare node, which lets a test cover a marker that
        // has nothing to play.
        if (s.withController) {
            auto& rec = content->addComponent<RecordingManager>();
            rec.calls = &calls;
            rec.isControlWithUI = s.controlUI;
        }
        manager.ar_id = s.arId;
        manager.content = content;
        manager.onMarker = anchor;
        manager.isVDO = s.isVDO;
        manager.isVdoContent = s.isVdoContent;
        // Taken before marker is moved from. Moving a unique_ptr leaves the node at its address,
        // so the reference still names it after the adoption.
        Node& ref = *marker;
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.push_back(std::move(marker));
        app.adopt(std::move(nodes));
        return ref;
    }

    // Dereferences without a check, so the node must be one that addMarker returned.
    static ObjectManagerVDO& managerOf(Node& marker) { return *marker.getComponent<ObjectManagerVDO>(); }
    static Node& contentOf(Node& marker) { return *managerOf(marker).content; }

    // Reports `status` for `target` and runs one frame; returns the calls the controllers got.
    std::vector<std::string> report(const std::string& target, TrackerStatus status) {
        // Clearing first limits the result to this report; calls recorded since the last one are
        // lost. The status is set before the tick so that this very frame can react to it.
        calls.clear();
        tracker.setStatus(target, status);
        app.tick(1.0 / 60);
        return calls;
    }

    // Looks at the buttons' own flags. It is not the opposite of rowHidden: with play shown and
    // the other three hidden, both return false.
    bool rowShown() const {
        for (Node* b : rowButtons) {
            if (!b->activeSelf()) return false;
        }
        return true;
    }
    bool rowHidden() const {
        for (Node* b : rowButtons) {
            if (b->activeSelf()) return false;
        }
        return true;
    }
};

}  // namespace arbook::test
