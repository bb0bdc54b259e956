/*
 * Drives the page's audio, video and camera elements from C++ through integer ids. Each id names
 * an item in Module.arbookMedia that holds the element, its pending error and two picture
 * counters; ids start at 1, leaving 0 for a failed open. Elements work asynchronously, so playback
 * errors and camera states are stored in the item and fetched later by polling. A closed or
 * unknown id is tolerated by every call. Pictures are copied only when frames differs from taken.
 */
#include "backends/web/MediaElements.h"

#include <emscripten.h>

#include <cstdlib>
#include <limits>

namespace arbook::media {

namespace {

// clang-format off
// Counts the pictures a <video> element shows, so that each is taken once.
EM_JS(void, webMediaDefineCounter, (), {
    Module.arbookCountPictures = (item) => {
        const el = item.el;
        if (el.requestVideoFrameCallback) {
            // The browser calls a registered callback for one picture only, so each call registers
            // the next.
            const count = () => { item.frames++; el.requestVideoFrameCallback(count); };
            el.requestVideoFrameCallback(count);
        } else {
            // Without per-picture callbacks, progress in playing time stands in for new pictures;
            // "seeked" covers a jump made while the video is paused.
            el.addEventListener("timeupdate", () => { item.frames++; });
            el.addEventListener("seeked", () => { item.frames++; });
        }
    };
});

// The file is read whole from Emscripten's file system into a Blob, whose type follows the
// extension: "clip.MP4" gives "video/mp4", an unlisted one an empty type. Only a failed read
// returns 0; a file that cannot be decoded still gets an id and sets item.error later.
EM_JS(int, webMediaOpen, (const char* path, int video), {
    const m = Module.arbookMedia = Module.arbookMedia || {next: 1, items: {}};
    const file = UTF8ToString(path);
    let bytes;
    try { bytes = FS.readFile(file); } catch (e) { return 0; }
    const ext = file.slice(file.lastIndexOf(".") + 1).toLowerCase();
    const types = {mp4: "video/mp4", m4v: "video/mp4", webm: "video/webm", ogv: "video/ogg", mov: "video/quicktime",
                   wav: "audio/wav", mp3: "audio/mpeg", ogg: "audio/ogg", m4a: "audio/mp4", aac: "audio/aac"};
    const url = URL.createObjectURL(new Blob([bytes], {type: types[ext] || ""}));
    const el = document.createElement(video ? "video" : "audio");
    el.preload = "auto";
    if (video) { el.playsInline = true; el.setAttribute("playsinline", ""); }
    const item = {el: el, url: url, error: "", frames: 0, taken: 0, canvas: null};
    el.addEventListener("error", () => {
        item.error = "the browser cannot play " + file + (el.error && el.error.message ? ": " + el.error.message : "");
    });
    // A sound that does not loop rewinds to its start when it ends.
    if (!video) el.addEventListener("ended", () => { if (!el.loop) el.currentTime = 0; });
    if (video) Module.arbookCountPictures(item);
    el.src = url;
    const id = m.next++;
    m.items[id] = item;
    return id;
});

// Returns an id at once, whatever the browser decides later. State begins at 0 (asking) and
// becomes 1 when pictures play, 2 when the camera is refused or cannot start, and 3 when its track
// ends. If the item was closed before permission came, the new stream is stopped at once, or the
// camera would stay on with no owner. The "playing" handler changes only state 0, so a late event
// cannot undo 2 or 3.
EM_JS(int, webMediaOpenCamera, (int width, int height), {
    const m = Module.arbookMedia = Module.arbookMedia || {next: 1, items: {}};
    const el = document.createElement("video");
    el.muted = true;
    el.playsInline = true;
    const item = {el: el, url: null, error: "", frames: 0, taken: 0, canvas: null, state: 0};
    const id = m.next++;
    m.items[id] = item;
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
        item.state = 2;
        item.error = "this browser gives no camera to this page (it needs https or localhost)";
        return id;
    }
    navigator.mediaDevices.getUserMedia({audio: false, video: {width: {ideal: width}, height: {ideal: height},
                                                              facingMode: {ideal: "environment"}}})
        .then((stream) => {
            if (!m.items[id]) { stream.getTracks().forEach((t) => t.stop()); return; }
            el.srcObject = stream;
            const tracks = stream.getVideoTracks();
            if (tracks.length) tracks[0].addEventListener("ended", () => { item.state = 3; });
            Module.arbookCountPictures(item);
            el.addEventListener("playing", () => { if (item.state === 0) item.state = 1; });
            return el.play();
        })
        .catch((e) => { item.state = 2; item.error = (e && (e.name + ": " + e.message)) || String(e); });
    return id;
});

EM_JS(int, webMediaCameraState, (int id), {
    const item = Module.arbookMedia && Module.arbookMedia.items[id];
    return item ? item.state : 2;
});

EM_JS(void, webMediaClose, (int id), {
    const item = Module.arbookMedia && Module.arbookMedia.items[id];
    if (!item) return;
    item.el.pause();
    if (item.el.srcObject) {
        // Stopping the tracks is what releases the camera; pausing the element alone would leave
        // it running.
        item.el.srcObject.getTracks().forEach((t) => t.stop());
        item.el.srcObject = null;
    } else {
        // Removing the source and loading again makes the element let go of its file before the
        // object URL is revoked.
        item.el.removeAttribute("src");
        item.el.load();
    }
    if (item.url) URL.revokeObjectURL(item.url);
    delete Module.arbookMedia.items[id];
});

// The codes for what must match those passed by the wrappers at the end of the file.
EM_JS(double, webMediaNumber, (int id, int what), {
    const item = Module.arbookMedia && Module.arbookMedia.items[id];
    if (!item) return 0;
    const el = item.el;
    switch (what) {
        case 0: return el.readyState >= 3 ? 1 : 0;
        case 1: return !el.paused && !el.ended ? 1 : 0;
        case 2: return el.currentTime;
        // The duration is NaN until the metadata is loaded and infinite for an unbounded stream;
        // both become -1, which length() turns into infinity.
        case 3: return isFinite(el.duration) ? el.duration : -1;
    }
    return 0;
});

EM_JS(void, webMediaDo, (int id, int what, double value), {
    const item = Module.arbookMedia && Module.arbookMedia.items[id];
    if (!item) return;
    const el = item.el;
    switch (what) {
        // Starting is answered later through a promise, so play() itself cannot report a refusal;
        // the text waits in item.error for takeError().
        case 0: {
            const started = el.play();
            if (started && started.catch) started.catch((e) => {
                if (e && e.name === "AbortError") return;  // paused before it could start
                item.error = "the browser would not start " + (e && e.name === "NotAllowedError"
                    ? "the sound before the first tap on the page" : "playing: " + e);
            });
            break;
        }
        case 1: el.pause(); break;
        // With a duration of 10, seeking to 12 goes to 10 and seeking to -3 goes to 0. While the
        // duration is unknown, only the lower bound applies.
        case 2: el.currentTime = Math.max(0, isFinite(el.duration) ? Math.min(value, el.duration) : value); break;
        case 3: el.loop = value !== 0; break;
        case 4: el.volume = Math.max(0, Math.min(1, value)); break;
    }
});

// Clears the error as it hands it over, so each is reported once; the caller must free the
// returned buffer.
EM_JS(char*, webMediaTakeError, (int id), {
    const item = Module.arbookMedia && Module.arbookMedia.items[id];
    if (!item || !item.error) return 0;
    const text = item.error;
    item.error = "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Writes 0 x 0 unless an uncounted picture is there and the element has data for its current
// position. HEAP32 is indexed by ints, hence the shift: address 1000 is index 250.
EM_JS(void, webMediaNewPictureSize, (int id, int* width, int* height), {
    const item = Module.arbookMedia && Module.arbookMedia.items[id];
    const ok = item && item.frames !== item.taken && item.el.videoWidth > 0 && item.el.readyState >= 2;
    HEAP32[width >> 2] = ok ? item.el.videoWidth : 0;
    HEAP32[height >> 2] = ok ? item.el.videoHeight : 0;
});

// The size must still be the one out was allocated for. Setting taken to frames skips pictures
// that were missed: with frames 7 and taken 4, one copy is made and the next waits for frame 8.
EM_JS(int, webMediaTakePicture, (int id, unsigned char* out, int width, int height), {
    const item = Module.arbookMedia && Module.arbookMedia.items[id];
    if (!item || item.el.videoWidth !== width || item.el.videoHeight !== height) return 0;
    if (!item.canvas || item.canvas.width !== width || item.canvas.height !== height) {
        // The canvas is kept between pictures and replaced only when the size changes.
        item.canvas = document.createElement("canvas");
        item.canvas.width = width;
        item.canvas.height = height;
        item.context = item.canvas.getContext("2d", {willReadFrequently: true});
    }
    item.context.drawImage(item.el, 0, 0, width, height);
    HEAPU8.set(item.context.getImageData(0, 0, width, height).data, out);
    item.taken = item.frames;
    return 1;
});
// clang-format on

void defineCounter() {
    // The static's initializer runs once, on the first open, before either open function calls the
    // counter that it defines.
    static const bool defined = (webMediaDefineCounter(), true);
    (void)defined;
}

}  // namespace

int open(const std::filesystem::path& file, bool video) {
    defineCounter();
    return webMediaOpen(file.c_str(), video ? 1 : 0);
}

int openCamera(int width, int height) {
    defineCounter();
    return webMediaOpenCamera(width, height);
}

// The cast relies on CameraState's values agreeing with the state numbers set in the script.
CameraState cameraState(int id) { return static_cast<CameraState>(webMediaCameraState(id)); }
void close(int id) { webMediaClose(id); }
bool canPlay(int id) { return webMediaNumber(id, 0) != 0; }
bool playing(int id) { return webMediaNumber(id, 1) != 0; }
double position(int id) { return webMediaNumber(id, 2); }
double length(int id) {
    const double s = webMediaNumber(id, 3);
    return s < 0 ? std::numeric_limits<double>::infinity() : s;
}
void play(int id) { webMediaDo(id, 0, 0); }
void pause(int id) { webMediaDo(id, 1, 0); }
void seek(int id, double seconds) { webMediaDo(id, 2, seconds); }
void setLoop(int id, bool loop) { webMediaDo(id, 3, loop ? 1 : 0); }
void setVolume(int id, double volume) { webMediaDo(id, 4, volume); }

std::string takeError(int id) {
    char* text = webMediaTakeError(id);
    if (!text) return {};
    std::string s(text);
    std::free(text);
    return s;
}

bool takePicture(int id, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    webMediaNewPictureSize(id, &width, &height);
    if (width <= 0 || height <= 0) return false;
    // Four bytes per pixel: 640 x 480 needs 1228800. The vector keeps its capacity, so pictures of
    // one size reuse the same memory.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return webMediaTakePicture(id, rgba.data(), width, height) != 0;
}

}  // namespace arbook::media
