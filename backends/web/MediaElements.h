#pragma once
// The page's <video> and <audio> elements, one per opened file, by number: what HtmlVideoStream and
// HtmlAudioVoice play through. A file of the book (in the page's file system) is handed to its
// element as a blob, so the browser's own decoders play it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace arbook::media {

// A new element playing `file` (paused, at 0); 0 when the file cannot be read.
int open(const std::filesystem::path& file, bool video);
void close(int id);

bool canPlay(int id);           // loaded far enough to play now
void play(int id);              // the browser starts it as soon as it can
void pause(int id);             // a start that was waiting is dropped
bool playing(int id);
double position(int id);        // seconds
void seek(int id, double seconds);
double length(int id);          // seconds; infinity while unknown
void setLoop(int id, bool loop);
void setVolume(int id, double volume);
// What went wrong with the element (it cannot decode the file, autoplay was refused ...), once; empty
// when nothing new.
std::string takeError(int id);

// A video's newest picture, if the element shows one not taken yet: its size, then its RGBA rows
// from the top into `rgba` (resized). False when there is none.
bool takePicture(int id, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace arbook::media
