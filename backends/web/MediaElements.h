#pragma once
// The page's <video> and <audio> elements, one per opened file or camera, by number: what
// HtmlVideoStream, HtmlAudioVoice and BrowserCameraSource play through. A file of the book (in the
// page's file system) is handed to its element as a blob, so the browser's own decoders play it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace arbook::media {

// A new element playing `file` (paused, at 0); 0 when the file cannot be read.
int open(const std::filesystem::path& file, bool video);
// A new <video> element showing the browser's camera (getUserMedia) of about `width` x `height`,
// the back camera of a phone if there is one. The browser asks the user first.
int openCamera(int width, int height);
enum class CameraState { Asking = 0, Delivering = 1, Refused = 2, Gone = 3 };
// Where the camera stands; the reason it was refused is in takeError().
CameraState cameraState(int id);
// Stops the element (and a camera's stream) and lets it go.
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

// A video's (or the camera's) newest picture, if the element shows one not taken yet: its size, then its RGBA rows
// from the top into `rgba` (resized). False when there is none.
bool takePicture(int id, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace arbook::media
