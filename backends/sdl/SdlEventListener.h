#pragma once
// Something that takes the SDL events the app's window reads (input, for one), handed over by
// DesktopDisplay in FramePhase::Events.

union SDL_Event;

namespace arbook {

class SdlEventListener {
public:
    virtual ~SdlEventListener() = default;
    // One event read from the window, in the order SDL delivered them.
    virtual void onSdlEvent(const SDL_Event& event) = 0;
    // Every event read this frame has been handed over; called once per frame, with or without events.
    virtual void onSdlEventsDone() {}
};

}  // namespace arbook
