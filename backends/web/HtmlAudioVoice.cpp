/*
 * Forwards each voice operation to the media functions under the element's id. The voice owns that
 * id: destroying it closes the element, which is why copying is disabled, as a second owner would
 * close the same element again.
 */
#include "backends/web/HtmlAudioVoice.h"

#include "backends/web/MediaElements.h"

namespace arbook {

HtmlAudioVoice::~HtmlAudioVoice() { media::close(element_); }

void HtmlAudioVoice::play() { media::play(element_); }
void HtmlAudioVoice::pause() { media::pause(element_); }
bool HtmlAudioVoice::isPlaying() const { return media::playing(element_); }
double HtmlAudioVoice::position() const { return media::position(element_); }
void HtmlAudioVoice::seek(double seconds) { media::seek(element_, seconds); }
double HtmlAudioVoice::length() const { return media::length(element_); }
void HtmlAudioVoice::setLoop(bool loop) { media::setLoop(element_, loop); }
void HtmlAudioVoice::setVolume(float volume) { media::setVolume(element_, volume); }
std::string HtmlAudioVoice::takeError() { return media::takeError(element_); }

}  // namespace arbook
