/*
 * Looks up the sound object by name for each effect and plays the file on that object's audio
 * source, not on a source of its own node. It relies on SoundManager having made the object
 * earlier; otherwise the effect is logged and dropped.
 */
#include "shell/PlaySFX.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/media/AudioSource.h"
#include "shell/SoundManager.h"

namespace arbook {

ARBOOK_REGISTER(PlaySFX) {
    type.about(
        "plays short sound effects on the persistent sound object, so that an effect goes on across a change "
        "of scene");
    type.op(
        "Play", &PlaySFX::Play, {"sfx"},
        "plays the book's sound file `sfx` once on the sound object's audio source, over whatever it plays");
}

void PlaySFX::Play(std::string sfx) {
    Node* sound = app().find(SoundManager::kSoundObjectName);
    // A missing object and an object without an AudioSource both end as a null source, so one
    // check covers both.
    AudioSource* source = sound ? sound->getComponent<AudioSource>() : nullptr;
    if (!source) {
        log().error("PlaySFX on " + node().path() + ": no " + SoundManager::kSoundObjectName +
                    " with an AudioSource; " + sfx + " not played");
        return;
    }
    // sfx is moved from only here, after the error path that still needs its text.
    source->playOneShot(AssetPath{std::move(sfx)});
}

}  // namespace arbook
