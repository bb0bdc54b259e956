#include "shell/PlaySFX.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/media/AudioSource.h"
#include "shell/SoundManager.h"

namespace arbook {

ARBOOK_REGISTER(PlaySFX) { type.op("Play", &PlaySFX::Play); }

void PlaySFX::Play(std::string sfx) {
    Node* sound = app().find(SoundManager::kSoundObjectName);
    AudioSource* source = sound ? sound->getComponent<AudioSource>() : nullptr;
    if (!source) {
        log().error("PlaySFX on " + node().path() + ": no " + SoundManager::kSoundObjectName +
                    " with an AudioSource; " + sfx + " not played");
        return;
    }
    source->playOneShot(AssetPath{std::move(sfx)});
}

}  // namespace arbook
