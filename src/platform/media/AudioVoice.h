#pragma once
// One sound being played from a clip, as an audio backend plays it. The backend advances it with
// the app's clock; an AudioSource drives it.

namespace arbook {

class AudioVoice {
public:
    virtual ~AudioVoice() = default;

    // Plays from the current position.
    virtual void play() = 0;
    // Stops where it is; play() goes on from there.
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Seconds from the start of the clip.
    virtual double position() const = 0;
    // Moves to `seconds` (clamped to the clip), playing or not.
    virtual void seek(double seconds) = 0;
    // Seconds; infinity when unknown. At the end of a clip that does not loop the voice stops and
    // rewinds to 0.
    virtual double length() const = 0;
    virtual void setLoop(bool loop) = 0;
    // 0 (silent) to 1.
    virtual void setVolume(float volume) = 0;
};

}  // namespace arbook
