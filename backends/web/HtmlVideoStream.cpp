/*
 * Plays a video through its page element and keeps a copy of the newest picture for the renderer.
 * The controls forward to the media functions, while update() refreshes frame_.
 */
#include "backends/web/HtmlVideoStream.h"

#include "backends/web/MediaElements.h"
#include "platform/Log.h"

namespace arbook {

HtmlVideoStream::~HtmlVideoStream() { media::close(element_); }

bool HtmlVideoStream::canPlay() const { return media::canPlay(element_); }
void HtmlVideoStream::play() { media::play(element_); }
void HtmlVideoStream::pause() { media::pause(element_); }
bool HtmlVideoStream::isPlaying() const { return media::playing(element_); }
double HtmlVideoStream::position() const { return media::position(element_); }
void HtmlVideoStream::seek(double seconds) { media::seek(element_, seconds); }
double HtmlVideoStream::length() const { return media::length(element_); }
void HtmlVideoStream::setLoop(bool loop) { media::setLoop(element_, loop); }

void HtmlVideoStream::update() {
    if (const std::string error = media::takeError(element_); !error.empty()) log_.error("video: " + error);
    int width = 0, height = 0;
    // Without a new picture, size and serial stay as they were; serial therefore rises by one
    // exactly when new pixels were copied.
    if (!media::takePicture(element_, width, height, frame_.rgba)) return;
    frame_.width = width;
    frame_.height = height;
    ++frame_.serial;
}

}  // namespace arbook
