/*
 * Gives the node's audio source the clip for the current language, then forwards playback calls to
 * that source. The choice is made in onCreate, so a later language change does not swap the clip.
 */
#include "marker/ChangeSound.h"

#include "common/SystemLanguage.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/media/AudioSource.h"

namespace arbook {

ARBOOK_REGISTER(ChangeSound) {
    type.field("clip", &ChangeSound::clip)
        .field("audio", &ChangeSound::audio)
        .op("Play", &ChangeSound::Play)
        .op("Stop", &ChangeSound::Stop)
        .op("Pause", &ChangeSound::Pause)
        .op("SetSeek", &ChangeSound::SetSeek);
}

namespace {
// An index outside the known names is returned as its number, so the error line below can still
// say which value was met.
std::string languageName(int index) {
    const auto& names = EnumNames<Language>::names();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                 : std::to_string(index);
}
}  // namespace

void ChangeSound::onCreate() {
    // Replaces whatever the field held; with no source on the node, the four playback calls do
    // nothing.
    audio = node().getComponent<AudioSource>();
    if (!present(*this, audio, "audio")) return;
    const int index = static_cast<int>(SystemLanguage::language);
    // With the two default entries, 0 and 1 pass, while 2 is logged and sets no clip.
    if (index < 0 || index >= static_cast<int>(clip.size())) {
        // No clip for this language: the source keeps what it had rather than a wrong language's.
        log().error("ChangeSound on " + node().path() + ": no clip for language " +
                    languageName(index) + " (" +
                    std::to_string(clip.size()) + " clips)");
        return;
    }
    audio->setClip(clip[static_cast<std::size_t>(index)]);
}

void ChangeSound::Play() {
    if (audio) audio->play();
}

void ChangeSound::Stop() {
    if (audio) audio->stop();
}

void ChangeSound::Pause() {
    if (audio) audio->pause();
}

void ChangeSound::SetSeek(float seek) {
    if (audio) audio->setTime(seek);
}

}  // namespace arbook
