#pragma once
// Plays short sound effects on the persistent sound object (see SoundManager), so that an effect
// started just before a change of scene plays to its end.

#include <string>

#include "platform/Component.h"

namespace arbook {

class PlaySFX : public Component {
public:
    // Plays the book's sound file `sfx` once on the sound object's audio source, over whatever it plays.
    void Play(std::string sfx);
};

}  // namespace arbook
