/*
 * Decodes the best sound stream of a file with FFmpeg and resamples it to interleaved stereo
 * floats. The work runs as a pipeline: the demuxer yields packets, the decoder turns them into
 * frames, and the resampler appends its output to one growing vector. At the end of the input the
 * decoder is drained first and the resampler after it, since each may still hold samples. The
 * caller's clip is touched only once the outcome is known, and its status is set last because that
 * store hands the other fields to the reading threads.
 */
#include "backends/ffmpeg/AudioClip.h"

#include <memory>

#include "backends/ffmpeg/FfmpegLimits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace arbook {

namespace {

// Owns every FFmpeg object of one decode, so each early return frees them. The free functions
// accept null pointers, which covers a decode that stopped halfway through its setup.
struct Contexts {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Contexts() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
};

// FFmpeg calls this during blocking reads; a nonzero result aborts the read, so a stop request
// need not wait for slow input.
int interrupted(void* stop) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// Decodes into `out`; returns an empty string or what went wrong.
std::string decode(const std::filesystem::path& file, int rate, const std::atomic<bool>& stop,
                   std::vector<float>& out) {
    Contexts c;
    // The context is allocated here, not by avformat_open_input, so that the interrupt callback
    // already covers the opening. When opening fails, FFmpeg frees the context and nulls the
    // pointer, so Contexts does not free it twice.
    c.format = avformat_alloc_context();
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    if (!c.format || !c.packet || !c.frame) return "out of memory";
    c.format->interrupt_callback = {&interrupted, const_cast<std::atomic<bool>*>(&stop)};
    AVDictionary* options = nullptr;
    addDemuxerLimits(&options);
    int r = avformat_open_input(&c.format, file.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed before the result
    // is looked at, on success and failure alike.
    av_dict_free(&options);
    if (r < 0) return "cannot be read as a sound: " + ffmpegErrorText(r);
    if ((r = avformat_find_stream_info(c.format, nullptr)) < 0)
        return "has no readable streams: " + ffmpegErrorText(r);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(c.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) return "has no sound stream this build can decode";
    // Discarding the other streams, such as cover art or video, lets the demuxer drop their
    // packets early.
    for (unsigned i = 0; i < c.format->nb_streams; ++i) {
        if (static_cast<int>(i) != stream) c.format->streams[i]->discard = AVDISCARD_ALL;
    }
    c.decoder = avcodec_alloc_context3(codec);
    if (!c.decoder || avcodec_parameters_to_context(c.decoder, c.format->streams[stream]->codecpar) < 0)
        return "decoder cannot be set up";
    if ((r = avcodec_open2(c.decoder, codec, nullptr)) < 0)
        return "decoder cannot be opened: " + ffmpegErrorText(r);
    if (c.decoder->sample_rate <= 0 || c.decoder->ch_layout.nb_channels <= 0)
        return "has no sample rate or channels";

    // Some files give a channel count but no speaker order. The default layout for that count
    // stands in, since the resampler needs a known layout to mix down to stereo.
    AVChannelLayout inLayout{};
    if (c.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, c.decoder->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &c.decoder->ch_layout);
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    r = swr_alloc_set_opts2(&c.resampler, &outLayout, AV_SAMPLE_FMT_FLT, rate, &inLayout,
                            c.decoder->sample_fmt, c.decoder->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (r < 0 || swr_init(c.resampler) < 0) return "cannot be converted to the output format";

    const auto maxFrames = static_cast<std::size_t>(FfmpegLimits::kMaxClipSeconds * rate);
    // Appends one converted block. `room` is an upper estimate that includes samples the resampler
    // still holds, so the vector is grown by it and then cut back to what arrived. With 1000
    // frames held, room 1100 and 1024 received, it goes to 4200 floats and back to 4048. The
    // length check uses the estimate, hence the 4096 frames of slack.
    auto convert = [&](const std::uint8_t** in, int inFrames) -> bool {
        const int room = swr_get_out_samples(c.resampler, inFrames);
        if (room <= 0) return true;
        const std::size_t have = out.size() / AudioClip::kChannels;
        if (have + static_cast<std::size_t>(room) > maxFrames + 4096) return false;
        out.resize((have + room) * AudioClip::kChannels);
        std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(out.data() + have * AudioClip::kChannels);
        const int got = swr_convert(c.resampler, &dst, room, in, inFrames);
        out.resize((have + std::max(got, 0)) * AudioClip::kChannels);
        return got >= 0;
    };
    bool draining = false;
    bool anyFrame = false;
    // Each pass first takes a frame if one is ready; a packet is read only when the decoder
    // answers EAGAIN, meaning it needs more input. One packet may give several frames or none.
    for (;;) {
        if (stop) return "stopped";
        r = avcodec_receive_frame(c.decoder, c.frame);
        if (r == 0) {
            anyFrame = true;
            if (!convert(const_cast<const std::uint8_t**>(c.frame->extended_data), c.frame->nb_samples)) {
                return "is longer than the " +
                       std::to_string(static_cast<int>(FfmpegLimits::kMaxClipSeconds)) +
                       " s a sound may last";
            }
            av_frame_unref(c.frame);
            continue;
        }
        if (r == AVERROR_EOF) break;
        if (r != AVERROR(EAGAIN)) {
            if (anyFrame) break;  // a damaged tail: what was decoded stands
            return "cannot be decoded: " + ffmpegErrorText(r);
        }
        if (draining) break;
        r = av_read_frame(c.format, c.packet);
        if (r == AVERROR(EAGAIN)) continue;
        // A stop request also surfaces as a read error, so it is told apart first. Any other error
        // is taken as the end of the input, and the null packet makes the decoder hand out its
        // delayed frames, then AVERROR_EOF.
        if (r < 0) {
            if (stop) return "stopped";
            draining = true;
            avcodec_send_packet(c.decoder, nullptr);
            continue;
        }
        if (c.packet->stream_index == stream) {
            r = avcodec_send_packet(c.decoder, c.packet);
            // A corrupt packet (AVERROR_INVALIDDATA) is skipped and decoding goes on with the next
            // one. Other errors end the loop, keeping the frames decoded so far.
            if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA) {
                av_packet_unref(c.packet);
                if (!anyFrame) return "cannot be decoded: " + ffmpegErrorText(r);
                break;
            }
        }
        av_packet_unref(c.packet);
    }
    // Null input flushes the samples the resampler held back; without this the last moments of the
    // sound would be cut off.
    if (!convert(nullptr, 0)) return "is too long";
    if (!anyFrame || out.empty()) return "holds no sound that can be decoded";
    return {};
}

}  // namespace

// Samples gather in a local vector, so a failed or stopped decode leaves no partial sound in the
// clip.
void decodeAudioClip(AudioClip& clip, int rate, const std::atomic<bool>& stop) {
    std::vector<float> samples;
    std::string error = decode(clip.file, rate, stop, samples);
    if (error.empty()) {
        clip.samples = std::move(samples);
        clip.status = AudioClip::Status::Ready;
    } else {
        clip.error = std::move(error);
        clip.status = AudioClip::Status::Failed;
    }
}

}  // namespace arbook
