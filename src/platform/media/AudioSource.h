#pragma once
// `AudioSource`: plays sounds on its node through the app's AudioBackend, in the manner of the
// usual engines' audio source. It has one clip of its own, played, paused, resumed, stopped and
// positioned, and any number of one-shot sounds laid over it.
//
//   play()        from the current position; a clip that is already playing starts over at 0;
//                 after pause() it resumes where it was (so does every paused one-shot)
//   pause()       everything on the source holds its position; unPause() resumes exactly that
//   stop()        the clip stops and goes back to 0; one-shots end
//   playOneShot() another sound over whatever plays; the clip, its position and other one-shots
//                 go on undisturbed (at most kMaxOneShots at a time: the oldest gives way)
//
// Deactivating the node stops the source; activating it plays the clip again if playOnAwake.
// Failures (no backend, a clip file that cannot be opened) are logged errors, once per clip.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/media/AudioVoice.h"

namespace arbook {

class AudioSource : public Component {
public:
    // The source's own clip, a file of the book. Changing it (here or by setClip) stops the source.
    AssetPath clip;
    // Plays the clip whenever the node becomes active (the first time too).
    bool playOnAwake = false;
    // loop and volume (0 to 1) take effect with the next operation on the source.
    bool loop = false;
    float volume = 1;

    static constexpr std::size_t kMaxOneShots = 16;

    // Puts `newClip` on the source; the same clip again changes nothing, another stops the source
    // and goes to 0.
    void setClip(const AssetPath& newClip);
    void play();
    void pause();
    // Resumes what pause() held; nothing otherwise.
    void unPause();
    void stop();
    // Plays `sfx` once over whatever plays, at volume × volumeScale.
    void playOneShot(const AssetPath& sfx, float volumeScale = 1);

    // The clip's playback position in seconds.
    double time();
    // Moves the clip's position (before or while it plays).
    void setTime(double seconds);
    // Whether the clip or any one-shot is playing.
    bool isPlaying();
    // Whether the source's own clip is playing.
    bool isClipPlaying();
    // How many one-shot sounds are playing or paused.
    std::size_t oneShotCount();

    // Bound operations.
    void Play() { play(); }
    void Pause() { pause(); }
    void UnPause() { unPause(); }
    void Stop() { stop(); }
    void PlayOneShot(std::string sfx) { playOneShot(AssetPath{std::move(sfx)}); }
    void SetTime(float seconds) { setTime(seconds); }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct OneShot {
        std::unique_ptr<AudioVoice> voice;
        bool paused = false;
    };
    // Follows a change of `clip`; opens the clip's voice when `open` and it is not open yet.
    AudioVoice* voice(bool open);
    std::unique_ptr<AudioVoice> openVoice(const std::string& file);
    void pruneOneShots();
    float clampedVolume() const;
    std::string where() const;

    std::unique_ptr<AudioVoice> voice_;
    std::string voiceClip_;   // the clip that voice_ plays, or would play once opened
    double pendingTime_ = 0;  // a position set before the voice was opened
    bool clipPaused_ = false;
    std::vector<OneShot> oneShots_;
    std::set<std::string> failed_;  // clips already reported
};

}  // namespace arbook
