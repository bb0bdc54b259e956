#pragma once
// The headless media backends: videos and sounds that keep their state and advance with the app's
// clock, without decoding anything.
//
// Lengths. A sim clip or video has the length written in a sidecar text file beside it, the file
// name plus ".length" ("intro.mp4.length" holding "12.5", in seconds); without one, the setting
// "sim.video.length" or "sim.audio.length" (seconds) when set; otherwise its length is unknown and
// taken as infinite (it never ends). The media file itself must exist; its contents are not read.
//
// Videos can play "sim.video.loadFrames" frames (default 2) after they were opened; tests can hold
// a video (SimVideoBackend::hold) to keep it unable to play.

#include <filesystem>
#include <string_view>

namespace arbook {

class App;
class Settings;

// Provides the sim VideoBackend and AudioBackend to `app` (replacing earlier ones).
void installSimMedia(App& app);

// The sim length of `file` in seconds (see above); `settingKey` is the fallback setting.
double simMediaLength(const std::filesystem::path& file, const Settings& settings,
                      std::string_view settingKey);

}  // namespace arbook
