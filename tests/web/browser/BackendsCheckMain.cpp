// The browser backends in a real browser, against `arbook serve-web`: each check runs its work over
// the app's frames and reports what it saw to the page (Module.arbookChecks), which
// backends-test.mjs reads. The page's address says which half runs: ?phase=write stores preferences,
// ?phase=read (after a reload) reads them back.

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backends/keyvalue/ItemDeviceIdentity.h"
#include "backends/keyvalue/ItemPreferenceStore.h"
#include "backends/web/BrowserCameraSource.h"
#include "backends/web/BrowserFrameLoop.h"
#include "backends/web/FetchHttpClient.h"
#include "backends/web/HtmlAudioBackend.h"
#include "backends/web/HtmlVideoBackend.h"
#include "backends/web/LocalStorageItems.h"
#include "platform/App.h"
#include "platform/Log.h"

using namespace arbook;
using nlohmann::json;

namespace {

// clang-format off
EM_JS(char*, webPhase, (), {
    const value = new URLSearchParams(window.location.search).get("phase") || "";
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// The text is copied and parsed before the call returns, so a caller may pass the buffer of a
// temporary string.
EM_JS(void, webReport, (const char* text), { Module.arbookChecks = JSON.parse(UTF8ToString(text)); });
// clang-format on

// One check: polled every frame until it says it is done.
struct Check {
    std::string name;
    std::function<bool(App&, json&)> poll;  // true when done; writes what it saw
    // Kept from one poll to the next, so a poll can also store its own progress here, as the media
    // check does with "started".
    json seen = json::object();
    bool done = false;
};

// Filled before the frame loop starts. A poll must not add to it, because the frame callback is
// iterating over it by reference.
std::vector<Check> checks;
int framesLeft = 60 * 60;  // every check has ended within a minute of frames, or is reported as not done

// Sends the results of all checks as one object. When the frames ran out, finished is false and
// each entry's "done" tells which check was still waiting. That key is written last, so a check
// cannot use it for its own data.
void report(bool finished) {
    json all = {{"finished", finished}, {"checks", json::object()}};
    for (const Check& c : checks) {
        json entry = c.seen;
        entry["done"] = c.done;
        all["checks"][c.name] = entry;
    }
    webReport(all.dump().c_str());
}

std::string origin() {
    // The returned pointer is a buffer that Emscripten reuses on later calls, so it is copied into
    // a string at once.
    return emscripten_run_script_string("window.location.origin");
}

void addPreferenceChecks(App& app, const std::string& phase) {
    auto store = std::make_shared<ItemPreferenceStore>(std::make_unique<LocalStorageItems>(), "arbook.check.", app.log());
    // Any phase other than "write", an empty one included, takes the reading branch. Writing
    // clears the store first, so that values left by an earlier run cannot pass for new ones, and
    // the && chain stops at the first setter that fails.
    checks.push_back({"preferences", [store, phase](App&, json& seen) {
        if (phase == "write") {
            store->removeAll();
            seen["wrote"] = store->setInt("Poll", 7) && store->setFloat("third", 1.0f / 3.0f) &&
                            store->setString("Language", "\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2") &&
                            store->setString(std::string("odd\n%key", 8), "v");
        } else {
            seen["Poll"] = store->getInt("Poll", -1);
            // One third has no exact decimal form, so this equality holds only if the stored value
            // comes back to the very same float.
            seen["thirdExact"] = store->getFloat("third", 0) == 1.0f / 3.0f;
            seen["Language"] = store->getString("Language");
            seen["odd"] = store->getString(std::string("odd\n%key", 8));
            seen["PollAsText"] = store->getString("Poll", "none");
        }
        return true;
    }});
    // Runs in both phases, so the ids from before and after the reload can be compared. The
    // reference to app stays good when main moves the unique_ptr into the frame loop, since the
    // App itself does not move.
    checks.push_back({"deviceId", [&app](App&, json& seen) {
        LocalStorageItems items;
        seen["id"] = ItemDeviceIdentity(items, "arbook.check.device-id", app.log()).deviceId();
        return true;
    }});
}

// Creates the requests once, up front; the poll then pumps both clients and looks at the results.
// The second client has a reply limit of 1024 bytes for the "tooLong" case.
void addFetchChecks(App& app) {
    FetchHttpOptions small;
    small.maxReplyBytes = 1024;
    auto client = std::make_shared<FetchHttpClient>(app.log());
    auto capped = std::make_shared<FetchHttpClient>(app.log(), small);
    const std::string base = origin();
    struct Case {
        const char* name;
        HttpRequestPtr request;
        std::shared_ptr<FetchHttpClient> by;
    };
    // Shared, because the list must outlive this function and the std::function that holds the
    // lambda needs copyable captures.
    auto cases = std::make_shared<std::vector<Case>>(std::vector<Case>{
        {"get", client->get(base + "/book/book.json"), client},
        {"missing", client->get(base + "/book/nosuch.json"), client},
        {"post", client->postForm(base + "/book/book.json", {{"a", "1 2"}}), client},
        {"refused", client->get("http://127.0.0.1:9/"), client},
        {"tooLong", capped->get(base + "/arbook.wasm"), capped},
        {"notHttp", client->get("file:///etc/passwd"), client},
    });
    checks.push_back({"fetch", [cases, client, capped](App&, json& seen) {
        client->pump();
        capped->pump();
        bool all = true;
        for (const Case& c : *cases) {
            if (!c.request->finished()) {
                // Goes on to the other cases instead of stopping, so replies that did arrive are
                // in the report even if one request never finishes.
                all = false;
                continue;
            }
            json r = {{"completed", c.request->completed()}, {"status", c.request->status()},
                      {"error", c.request->error()}, {"bodyStart", c.request->body().substr(0, 12)}};
            for (const char* name : {"Content-Type", "Allow", "Cross-Origin-Embedder-Policy"}) {
                // A header the reply lacks gives a null pointer and is left out of the entry.
                if (const std::string* v = c.request->header(name)) r[name] = *v;
            }
            seen[c.name] = r;
        }
        // Overwritten on each poll, so the final value is the count from the frame in which all
        // requests were finished.
        seen["inFlight"] = client->inFlight() + capped->inFlight();
        return all;
    }});
}

void addMediaChecks(App& app) {
    auto video = std::make_shared<HtmlVideoBackend>(app);
    auto audio = std::make_shared<HtmlAudioBackend>(app);
    std::string error;
    // H.264, which browsers play: the camera video and a lesson video; MPEG-4 Part 2, which they do not.
    std::shared_ptr<VideoStream> stream = video->open("/book/media/camera/demo-camera.mp4", error);
    std::shared_ptr<VideoStream> lesson = video->open("/book/media/globe.mp4", error);
    std::shared_ptr<VideoStream> unplayable = video->open("/book/media/part2.mp4", error);
    std::shared_ptr<AudioVoice> voice = audio->open("/book/media/machine_tap.wav", error);
    std::string missingError;
    const bool missingRefused = !audio->open("/book/media/nosuch.wav", missingError);
    // The captures keep the backends and streams alive between frames. The body never reads
    // unplayable; it is only held while the log is awaited.
    checks.push_back({"media", [video, audio, stream, lesson, unplayable, voice, missingRefused, missingError](App& a, json& seen) {
        seen["missingRefused"] = missingRefused;
        seen["missingError"] = missingError;
        // If one of these could not be opened, the check ends here without a "started" entry,
        // instead of waiting for frames that cannot come.
        if (!stream || !lesson || !voice) return true;
        if (!seen.contains("started")) {
            stream->play();
            lesson->play();
            voice->play();
            seen["started"] = true;
        }
        const PixelFrame* f = stream->currentFrame();
        seen["videoLength"] = stream->length();
        // JSON has no infinity or NaN, so -1 stands for a length that is not finite.
        seen["soundLength"] = std::isfinite(voice->length()) ? voice->length() : -1;
        if (f) seen["picture"] = {f->width, f->height, f->rgba.size()};
        seen["videoPlaying"] = stream->isPlaying();
        const PixelFrame* l = lesson->currentFrame();
        seen["lessonLength"] = std::isfinite(lesson->length()) ? lesson->length() : -1;
        if (l) seen["lessonPicture"] = {l->width, l->height, l->rgba.size()};
        const bool reported = a.log().contains("video: the browser cannot play /book/media/part2.mp4", LogLevel::Error);
        seen["unplayableReported"] = reported;
        seen["lessonReported"] = a.log().contains("video: the browser cannot play /book/media/globe.mp4", LogLevel::Error);
        // Waits for a picture from both videos, a finite sound length and the logged error for the
        // unplayable file. The other values are only reported and do not hold the check back.
        return f != nullptr && l != nullptr && std::isfinite(voice->length()) && reported;
    }});
}

void addCameraCheck(App& app) {
    auto camera = std::make_shared<BrowserCameraSource>(app.log());
    checks.push_back({"camera", [camera](App& a, json& seen) {
        const cv::Mat picture = camera->poll(a.time());
        seen["ended"] = camera->ended();
        // An empty picture means either that none has come yet, so the check polls again, or that
        // the source has ended, which finishes the check without a "picture" entry.
        if (picture.empty()) return camera->ended();
        seen["picture"] = {picture.cols, picture.rows, picture.channels()};
        return true;
    }});
}

}  // namespace

int main() {
    auto app = std::make_unique<App>();
    char* phase = webPhase();
    const std::string which(phase);
    // webPhase allocates its result with _malloc, so it is freed here, after the copy into which.
    std::free(phase);
    addPreferenceChecks(*app, which);
    if (which == "write") {
        addFetchChecks(*app);
        addMediaChecks(*app);
        addCameraCheck(*app);
    }
    BrowserFrameLoop::start(std::move(app), [](std::uint64_t, App& a) {
        bool all = true;
        for (Check& c : checks) {
            // A finished check is not polled again, so its results stay as they were. The others
            // still get their turn in the same frame.
            if (!c.done) c.done = c.poll(a, c.seen);
            all = all && c.done;
        }
        // The frame budget goes down only while some check is unfinished. If the last check ends
        // on the last frame, the report still says finished.
        if (all || --framesLeft == 0) {
            report(all);
            BrowserFrameLoop::hold(true);
        }
    });
    return 0;
}
