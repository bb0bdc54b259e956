/*
 * Takes content through arrival, idle and tap phases by pointing current_ at one bundle and
 * running each playback step on it. onStart() picks the arrival bundle, EndAnimation() opens the
 * click area and may move on to the idle bundle, and ClickedNow() picks the tap bundle. A switch
 * pauses the old bundle, repoints current_, prepares and rewinds the new one, then registers
 * through SetMovie(). controlState makes repeated Play(), Stop() and Reset() calls return early,
 * so the order of these calls matters.
 */
#include "media/VDOManager.h"

#include "media/LockLink.h"
#include "media/ReferColliderSending.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"

namespace arbook {

ARBOOK_REGISTER(VDOManager) {
    type.about(
        "the media controller for content made of several media that run in step (animations, videos, "
        "sounds), grouped into bundles");
    type.base<MultimediaManager>()
        .field("awakeMediaContents", &VDOManager::awakeMediaContents, "arrival bundle")
        .field("isInteractive", &VDOManager::isInteractive, "the content has the tap cycle")
        .field("areaClick", &VDOManager::areaClick,
               "click area (needed when isInteractive); carries a ReferColliderSending")
        .field("isIdleAnimateState", &VDOManager::isIdleAnimateState,
               "an idle bundle runs between a bundle's end and the next tap")
        .field("idleMediaContents", &VDOManager::idleMediaContents, "idle bundle")
        .field("clickMediaContents", &VDOManager::clickMediaContents, "tap bundle")
        .field("currentMediaContents", &VDOManager::currentMediaContents,
               "the bundle acted on until the first activation picks one of the above")
        .field("state", &VDOManager::state, "the tap cycle's state: Awake, Idle or Click")
        .field("currentAnimationName", &VDOManager::currentAnimationName,
               "clip-state name of the current bundle's first animation")
        .field("controlState", &VDOManager::controlState, "whether the content plays or is paused")
        .state(
            "current", [](const VDOManager& m) { return m.currentName(); },
            "which bundle is current (\"awakeMediaContents\", \"idleMediaContents\" ...)")
        .state(
            "playPending", [](const VDOManager& m) { return m.playPending(); }, "a delayed play is waiting");
}

std::string VDOManager::where() const { return "VDOManager on \"" + node().path() + "\""; }

// Compares addresses, not contents, so two bundles with equal data are still told apart. The last
// return covers the time before onStart().
std::string VDOManager::currentName() const {
    if (current_ == &awakeMediaContents) return "awakeMediaContents";
    if (current_ == &idleMediaContents) return "idleMediaContents";
    if (current_ == &clickMediaContents) return "clickMediaContents";
    return "currentMediaContents";
}

void VDOManager::setClickArea(bool on) {
    if (Collider* c = areaClick.get()) {
        c->setEnabled(on);
    } else {
        log().error(where() + ": interactive without a click area (areaClick), click area not switched");
    }
}

void VDOManager::takeUpCurrent() {
    // The flag is tested here because GetCurrentAnimationName() logs an error for a bundle without
    // animation entries.
    if (current_->isAnimate) currentAnimationName = current_->GetCurrentAnimationName(*this);
    current_->putClips(*this);
}

void VDOManager::onStart() {
    log().info("Awake");
    if (isInteractive) {
        // A missing click area is not reported at this point, as setClickArea(false) below does
        // so.
        if (Collider* c = areaClick.get()) {
            if (auto* relay = c->node().getComponent<ReferColliderSending>()) {
                relay->vdoManager = this;
            } else {
                log().error(where() + ": the click area \"" + c->node().path() + "\" has no ReferColliderSending");
            }
        }
        setClickArea(false);
        // Idle and tap videos are opened ahead of their turn; those of the arrival bundle are
        // opened by SetMovie() at the end.
        if (isIdleAnimateState) idleMediaContents.StandbyVDO(*this);
        clickMediaContents.StandbyVDO(*this);
    }
    // The field starts out as Play, and Play() returns at once in that state, so it must be set to
    // Stop before the first start.
    controlState = MediaControlState::Stop;
    current_ = &awakeMediaContents;
    // The arrival animations stand still until played; the sounds wait at their start.
    current_->poseAnimations(*this, 0);
    if (current_->isSound) {
        // The clip goes on the source before the time is set, so that the rewind applies to this
        // clip.
        current_->putClips(*this);
        for (const MediaAudio& a : current_->audioObjects) {
            if (AudioSource* s = a.audioObjects.get()) s->setTime(0);
        }
    }
    SetMovie();
}

void VDOManager::SetMovie() {
    current_->SetVDO(*this);
    takeUpCurrent();
    // Registration comes last, so the lock controller is handed a controller whose bundle is
    // already prepared.
    LockLink::registerPresent(*this);
}

void VDOManager::Play() {
    // While a routine is still waiting, controlState is not yet Play, so a second call gets past
    // this test and replaces the routine.
    if (controlState == MediaControlState::Play) return;
    log().info("Start Play");
    // At most one play routine is pending: a new Play() replaces the one not yet run.
    if (routineState_) stopRoutine(routineState_);
    routineState_ = startRoutine(playRoutine());
}

Routine VDOManager::playRoutine() {
    co_await endOfFrame();
    log().info("Play");
    // Set before the lock is told, so that a Play() coming back from there returns at its first
    // test. Stop() and Reset() keep the same order.
    controlState = MediaControlState::Play;
    // The bundle current now, not the one current when Play() was called.
    current_->play(*this);
    LockLink::mirrorPlay(*this);
}

// Also acts on stopped content and moves it from Stop to Pause. EndAnimation() and ClickedNow()
// rely on this, because Reset() does nothing in the Stop state.
void VDOManager::Stop() {
    if (controlState == MediaControlState::Pause) return;
    log().info("Start Stop");
    controlState = MediaControlState::Pause;
    current_->pause(*this);
    LockLink::mirrorPause(*this);
}

void VDOManager::Reset(bool notClearAnim) {
    if (controlState == MediaControlState::Stop) return;
    log().info("Start Reset");
    controlState = MediaControlState::Stop;
    current_->stopVideosAndSounds(*this);
    // Rewound to just after the start (0.1 s) and frozen there.
    if (!notClearAnim) current_->poseAnimations(*this, 0, 0.1);
    LockLink::mirrorStop(*this);
}

// Changes only the fields and the click area; no media are stopped and the lock is not told. With
// controlState at Stop, a following Play() is accepted and a following Reset() returns at once.
void VDOManager::ResetToStandby() {
    state = InteractiveState::Awake;
    current_ = &awakeMediaContents;
    if (isInteractive) setClickArea(false);
    controlState = MediaControlState::Stop;
}

void VDOManager::EndAnimation() {
    // Once idle, further end events change nothing until ClickedNow() sets the state to Active or
    // ResetToStandby() sets it to Awake.
    if (!isInteractive || state == InteractiveState::Idle) return;
    state = InteractiveState::Idle;
    // Must run before current_ changes, so that it pauses the bundle that has just ended.
    Stop();
    setClickArea(true);
    // Without an idle bundle the ended one stays current and paused, waiting for the tap.
    if (!isIdleAnimateState) return;
    current_ = &idleMediaContents;
    takeUpCurrent();
    // Acts on the idle bundle. From playing, controlState goes Play, Pause (by the Stop() above),
    // then Stop here, with the new animations frozen at 0.1 s.
    Reset(false);
    SetMovie();
}

void VDOManager::ClickedNow() {
    // Leaving Idle lets the EndAnimation() at the end of the tap bundle take effect and reopen the
    // cycle.
    state = InteractiveState::Active;
    // As in EndAnimation(), the old bundle is paused before the switch, and the resulting Pause
    // state lets Reset(false) below rewind the tap bundle.
    Stop();
    current_ = &clickMediaContents;
    current_->SetVDO(*this);
    takeUpCurrent();
    Reset(false);
    SetMovie();
}

}  // namespace arbook
