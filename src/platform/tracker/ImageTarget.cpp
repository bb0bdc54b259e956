#include "platform/tracker/ImageTarget.h"

#include <algorithm>

#include "platform/App.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/physics/Camera.h"
#include "platform/Screen.h"
#include "platform/tracker/Tracker.h"

namespace arbook {

ARBOOK_REGISTER(ImageTarget) {
    type.field("targetName", &ImageTarget::targetName)
        .required("arCamera", &ImageTarget::arCamera)
        .op("SetTracking", &ImageTarget::setTracking);
}

ImageTarget::~ImageTarget() {
    // Normally detached by the destruction hook; this covers a target that never left the scene
    // through it.
    if (tracker_) tracker_->detach(*this);
}

void ImageTarget::onCreate() {
    Tracker* tracker = app().services().find<Tracker>();
    if (!tracker) {
        log().error("ImageTarget \"" + targetName + "\" on \"" + node().path() +
                    "\": no tracker service; the target never reports");
        return;
    }
    tracker->attach(*this);
    // Start from what the tracker sees now, so that a listener registering before the next publish
    // is answered with the real status. No listener can have heard anything yet.
    if (trackingOn_) reported_ = tracker->status(targetName);
}

void ImageTarget::onDestroy() {
    if (tracker_) tracker_->detach(*this);
    listeners_.clear();
}

std::vector<ImageTarget::Entry>::iterator ImageTarget::findEntry(const TrackerStatusListener& listener) {
    return std::find_if(listeners_.begin(), listeners_.end(),
                        [&](const Entry& e) { return e.listener == &listener && e.usable(); });
}

std::vector<ImageTarget::Entry>::const_iterator ImageTarget::findEntry(const TrackerStatusListener& listener) const {
    return std::find_if(listeners_.begin(), listeners_.end(),
                        [&](const Entry& e) { return e.listener == &listener && e.usable(); });
}

bool ImageTarget::registerListener(TrackerStatusListener& listener) {
    // Entries of destroyed listeners go first: a new listener may sit at a freed one's address.
    std::erase_if(listeners_, [](const Entry& e) { return !e.usable(); });
    if (findEntry(listener) != listeners_.end()) return false;
    Entry e;
    e.listener = &listener;
    e.alive = listener.alive_;
    if (auto* object = dynamic_cast<Object*>(&listener)) {
        e.isObject = true;
        e.object = Ref<Object>(object);
    }
    listeners_.push_back(std::move(e));
    listener.onStatusChanged(TrackerStatus::NoPose, status());
    return true;
}

bool ImageTarget::unregisterListener(TrackerStatusListener& listener) {
    auto it = findEntry(listener);
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

bool ImageTarget::isRegistered(const TrackerStatusListener& listener) const {
    return findEntry(listener) != listeners_.end();
}

std::size_t ImageTarget::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const Entry& e) { return e.usable(); }));
}

void ImageTarget::setTracking(bool on) {
    if (trackingOn_ == on) return;
    trackingOn_ = on;
    // Off forgets the last report, so that switching on again reports the status afresh, as a target
    // that has just come into view.
    reported_ = TrackerStatus::NoPose;
}

void ImageTarget::receive(TrackerStatus status) {
    if (!trackingOn_ || status == reported_) return;
    const TrackerStatus previous = reported_;
    reported_ = status;
    report(previous, status);
}

bool ImageTarget::place(const TargetPose& pose) {
    Camera* camera = arCamera.get();
    if (!camera) {
        if (!cameraMissingLogged_) {
            cameraMissingLogged_ = true;
            log().error("ImageTarget \"" + targetName + "\" on \"" + node().path() +
                        "\": no arCamera set, so the page's content is not placed on the page");
        }
        return false;
    }
    cameraMissingLogged_ = false;
    const Node& eye = camera->node();
    const Quat eyeRotation = eye.rotation();
    node().setPosition(eye.position() + eyeRotation * pose.position);
    node().setRotation(glm::normalize(eyeRotation * pose.rotation));
    return true;
}

void ImageTarget::takeLens(const CameraLens& lens) {
    Camera* camera = arCamera.get();
    if (!camera) return;
    const Screen& screen = Screen::of(app());
    if (const std::optional<float> fov = shownFieldOfView(lens, screen.width(), screen.height())) camera->fieldOfView = *fov;
}

void ImageTarget::report(TrackerStatus previous, TrackerStatus current) {
    // Listeners may register, unregister or destroy anything (this target too) while hearing a report:
    // deliver to those registered when it began that are still registered and alive when their turn
    // comes.
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
        if (!alive()) return;
        if (!e.usable() || findEntry(*e.listener) == listeners_.end()) continue;
        e.listener->onStatusChanged(previous, current);
    }
}

}  // namespace arbook
