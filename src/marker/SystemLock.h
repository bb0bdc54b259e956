#pragma once
// The lock controller: the single component behind the AR scene's screen controls. It owns the lock
// state (is some content locked to the screen, which media controller is the present one, which
// camera is in use), the screen's buttons and panels, the two anchors between which content moves,
// and the three cameras. Its operations are what the screen's buttons invoke (binding keys).

#include <string>

#include "platform/Component.h"
#include "platform/FieldTraits.h"

namespace arbook {

class Camera;
class Canvas;
class MultimediaManager;

class SystemLock : public Component {
public:
    // --- the lock state (global; put back at every app start) ---
    static inline Ref<SystemLock> systemLock;             // the last lock controller created
    static inline bool isLock = false;                     // some content is locked
    static inline bool lockNow = false;                    // a content has moved to the screen anchor
    static inline Ref<MultimediaManager> vdoManagerNow;    // the present media controller
    static inline Ref<Node> content;                       // the locked content the adjust steps act on

    // --- scene data ---
    Ref<Node> closebtn, likeBtn, backBtn, resetBtn;
    Ref<Node> resetCamera;                            // the camera rig ResetModel puts back
    Ref<Node> playBtn, pauseBtn, stopBtn, reModelBtn;  // the playback row; each may be absent
    Ref<Node> panelAdjustModel;                        // move, turn and scale buttons
    Ref<Node> imageTarget;                             // marker node of the marker found last
    Ref<Node> onMarker;                                // page anchor of the marker found last
    Ref<Node> onLock;                                  // screen anchor of locked content
    Ref<Canvas> canvasFull;                            // enabled while a full-screen video is locked
    Ref<Camera> mainCam, arCam, posCam;                // in use, marker camera, lock camera
    AssetPath font;                                    // font of the screen labels
    int fontSize = 25;
    float moveFactor = 1;
    float rotateFactor = 1;
    float scaleFactor = 1;

    void onCreate() override;

    void SetLock();
    void ClearLock();
    void ClearLockObject();
    void LockObjectNow();
    void ResetModel();
    // Makes `vdo` the present controller; isUI: it wants the playback buttons.
    void SetPresentVDO(MultimediaManager* vdo, bool isUI);
    void PlayButtonClicked();
    void PauseButtonClicked();
    void StopButtonClicked();
    void ClearButton();
    void PlayFullscreen(std::string path, std::string sound);
    void CloseFullscreen();
    void MoveUp();
    void MoveDown();
    void MoveRight();
    void MoveLeft();
    void RotateUp();
    void RotateDown();
    void RotateRight();
    void RotateLeft();
    void ScaleUp();
    void ScaleDown();

    bool controlUI() const { return isControlUI_; }

private:
    // Shows the whole playback row when the present controller wants it.
    void showRow();
    bool isControlUI_ = false;
};

}  // namespace arbook
