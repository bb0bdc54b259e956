#pragma once
// A narration player: one clip per language, picked once, when the component is created, by the
// app's current language (SystemLanguage.language).

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/Object.h"

namespace arbook {

class AudioSource;

class ChangeSound : public Component {
public:
    // One clip per language, indexed by the Language value; two empty entries until scene data sets it.
    std::vector<AssetPath> clip{AssetPath{}, AssetPath{}};
    // The audio source on the component's own node; set when created.
    Ref<AudioSource> audio;

    // Takes the node's audio source and puts the current language's clip on it.
    void onCreate() override;

    // Plays, stops or pauses the narration.
    void Play();
    void Stop();
    void Pause();
    // Moves the narration to `seek` seconds.
    void SetSeek(float seek);
};

}  // namespace arbook
