/*
 * Keeps the decoder threads of closed streams until run() is done and joining costs no real wait;
 * the destructor alone may block.
 */
#include "backends/ffmpeg/FfmpegVideoShared.h"

#include "backends/ffmpeg/FfmpegVideoDecoder.h"

namespace arbook {

FfmpegVideoShared::~FfmpegVideoShared() {
    for (auto& r : retired) {
        r.decoder->stop();
        if (r.thread.joinable()) r.thread.join();
    }
}

void FfmpegVideoShared::retire(std::thread thread, std::shared_ptr<FfmpegVideoDecoder> decoder) {
    // Asks again even if already stopped, since an unstopped decoder would stay in the list.
    decoder->stop();
    retired.push_back({std::move(thread), std::move(decoder)});
    reap();
}

void FfmpegVideoShared::reap() {
    std::erase_if(retired, [](Retired& r) {
        if (!r.decoder->finished()) return false;
        if (r.thread.joinable()) r.thread.join();
        return true;
    });
}

}  // namespace arbook
