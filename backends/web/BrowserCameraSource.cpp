#include "backends/web/BrowserCameraSource.h"

#include <emscripten.h>

#include <cstdlib>
#include <opencv2/imgproc.hpp>

#include "platform/Log.h"

namespace arbook {

namespace {

// The page's side: one camera per page, its state in Module.arbookCamera.
// clang-format off
EM_JS(void, webCameraStart, (int width, int height), {
    const cam = Module.arbookCamera = {state: 0, error: "", frames: 0, taken: 0, video: null, canvas: null};
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
        cam.state = 2;
        cam.error = "this browser gives no camera to this page (it needs https or localhost)";
        return;
    }
    navigator.mediaDevices.getUserMedia({audio: false, video: {width: {ideal: width}, height: {ideal: height},
                                                              facingMode: {ideal: "environment"}}})
        .then((stream) => {
            const video = document.createElement("video");
            video.muted = true;
            video.playsInline = true;
            video.srcObject = stream;
            cam.video = video;
            const tracks = stream.getVideoTracks();
            if (tracks.length) tracks[0].addEventListener("ended", () => { cam.state = 3; });
            // A new picture is counted when the element shows it: each one is handed out once.
            const count = () => { cam.frames++; video.requestVideoFrameCallback(count); };
            if (video.requestVideoFrameCallback) video.requestVideoFrameCallback(count);
            else video.addEventListener("timeupdate", () => { cam.frames++; });
            video.addEventListener("playing", () => { if (cam.state === 0) cam.state = 1; });
            return video.play();
        })
        .catch((e) => { cam.state = 2; cam.error = (e && (e.name + ": " + e.message)) || String(e); });
});

// 0 asking, 1 delivering, 2 refused (see webCameraError), 3 gone.
EM_JS(int, webCameraState, (), { return Module.arbookCamera ? Module.arbookCamera.state : 2; });

EM_JS(char*, webCameraError, (), {
    const text = (Module.arbookCamera && Module.arbookCamera.error) || "unknown reason";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// The size of the newest picture, when there is one not handed out yet; else 0 x 0.
EM_JS(void, webCameraNewSize, (int* width, int* height), {
    const cam = Module.arbookCamera;
    const ok = cam && cam.state === 1 && cam.frames !== cam.taken && cam.video.videoWidth > 0;
    HEAP32[width >> 2] = ok ? cam.video.videoWidth : 0;
    HEAP32[height >> 2] = ok ? cam.video.videoHeight : 0;
});

// Copies the newest picture (RGBA rows from the top) into `out`, which holds width * height * 4 bytes.
EM_JS(int, webCameraTake, (unsigned char* out, int width, int height), {
    const cam = Module.arbookCamera;
    if (!cam || !cam.video || cam.video.videoWidth !== width || cam.video.videoHeight !== height) return 0;
    if (!cam.canvas || cam.canvas.width !== width || cam.canvas.height !== height) {
        cam.canvas = document.createElement("canvas");
        cam.canvas.width = width;
        cam.canvas.height = height;
        cam.context = cam.canvas.getContext("2d", {willReadFrequently: true});
    }
    cam.context.drawImage(cam.video, 0, 0, width, height);
    const pixels = cam.context.getImageData(0, 0, width, height).data;
    HEAPU8.set(pixels, out);
    cam.taken = cam.frames;
    return 1;
});

EM_JS(void, webCameraStop, (), {
    const cam = Module.arbookCamera;
    if (cam && cam.video && cam.video.srcObject) cam.video.srcObject.getTracks().forEach((t) => t.stop());
    Module.arbookCamera = null;
});
// clang-format on

}  // namespace

BrowserCameraSource::BrowserCameraSource(Log& log, int width, int height) : log_(log) {
    webCameraStart(width, height);
}

BrowserCameraSource::~BrowserCameraSource() { webCameraStop(); }

cv::Mat BrowserCameraSource::poll(double) {
    if (ended_) return {};
    const int state = webCameraState();
    if (state == 2 || state == 3) {
        ended_ = true;
        if (state == 2) {
            char* why = webCameraError();
            log_.error(std::string("camera: the browser gives no camera: ") + why);
            std::free(why);
        } else {
            log_.warning("camera: the browser's camera has gone");
        }
        return {};
    }
    int width = 0, height = 0;
    webCameraNewSize(&width, &height);
    if (width <= 0 || height <= 0) return {};
    rgba_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (!webCameraTake(rgba_.data(), width, height)) return {};
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(height, width, CV_8UC4, rgba_.data()), bgr, cv::COLOR_RGBA2BGR);
    return bgr;
}

}  // namespace arbook
