#pragma once
// The marker content manager: owns one marker's content and decides what found and lost do to it.
// Found shows it on the page anchor, makes this marker the lock controller's current one, refreshes
// the like toggle and starts the content's media; lost (after found) locks the content to the screen,
// where it stays and keeps playing until the lock controller clears the lock. While any content is
// locked, found and lost of every marker are ignored.

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class MultimediaManager;

class ObjectManagerVDO : public Component {
public:
    // --- scene data ---
    int ar_id = 0;                       // the marker's id, handed to the like toggle when found
    Ref<Node> content;                   // the marker's content; hidden until found
    Ref<MultimediaManager> vdoManager;   // the content's own media controller; set when created
    Ref<Node> onMarker;                  // the page anchor of the content
    bool isVdoContent = false;           // full-screen video: locking shows the full-screen canvas
    bool isLockReady = false;            // found and not lost since; locking is refused without it
    bool isVDO = false;                  // this manager drives the content's media controller
    bool forceLock = false;              // lock as soon as found
    bool isAdjustUI = false;             // show the adjust panel while locked
    bool isNotContentLock = false;       // leave the content's render layers alone

    // Takes the media controller attached to `content` itself.
    void onCreate() override;

    // The marker has been found.
    void FoundObj();
    // The marker has been lost.
    void LostObj();
    // Locks the content to the screen (refused before found or while something is locked).
    void LockingNow();
    // Unlocks the content, hides it and gives tracking back.
    void ClearLockingNow();
    // Puts the content's media back to its arrival state and clears lockNow.
    void ClearLock();
    // Puts the content back at its anchor's origin.
    void ResetModel();

private:
    // Reset(false) and ResetToStandby() on the media controller, when this manager drives one.
    void resetMedia();
    // Re-parents the content under `anchor` at its origin, unit scale, no rotation.
    void placeContent(Node* anchor);
    void setTracking(bool on);
};

}  // namespace arbook
