/*
 * Makes the media files the tests play, and reads or writes raw bytes for those that need a
 * damaged file. A video is built by painting each frame in one flat colour, converting it to the
 * encoder's pixel format and passing it through the encoder into the muxer. The order is strict:
 * encoder opened, header written, frames sent, encoder drained, trailer written. A failing FFmpeg
 * call that is checked ends the run with an exception, while the wav and byte helpers report
 * nothing.
 */
#include "MediaFiles.h"

#include <fstream>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace arbook::testing {

// The step is ten frames whatever the video's frame rate, and the colours repeat: frame 25 gives
// 25 / 10 = 2, blue, and frame 30 gives 3 % 3 = 0, red again.
Rgb secondColour(int frame) {
    static const Rgb colours[] = {{230, 20, 20}, {20, 220, 30}, {20, 30, 230}};
    return colours[(frame / 10) % 3];
}

namespace {

// FFmpeg reports errors as negative numbers, so zero and positive results both pass.
void check(int r, const char* what) {
    if (r < 0) throw std::runtime_error(std::string("test video: ") + what + " failed");
}

// Sends `frame` (nullptr: the end) and writes every packet the encoder gives back.
void encode(AVCodecContext* enc, AVFrame* frame, AVFormatContext* out, AVStream* st) {
    check(avcodec_send_frame(enc, frame), "send_frame");
    AVPacket* pkt = av_packet_alloc();
    for (;;) {
        const int r = avcodec_receive_packet(enc, pkt);
        // EAGAIN means the encoder wants another frame before it gives more; EOF comes only once
        // it has been drained. Both end the loop normally, so they are sorted out before the error
        // check.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        check(r, "receive_packet");
        pkt->duration = 1;  // one frame, so the container's length covers the last one
        // Packets are timed in frames, but the muxer may have chosen its own time base when the
        // header was written. At 10 frames a second and a stream base of 1/90000, frame 5 moves to
        // 45000 and its duration of 1 becomes 9000. The duration must therefore be set before this
        // call.
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one can
        // be filled again on the next turn.
        check(av_interleaved_write_frame(out, pkt), "write_frame");
    }
    av_packet_free(&pkt);
}

}  // namespace

void writeVideo(const std::filesystem::path& file, const VideoSpec& spec) {
    AVFormatContext* out = nullptr;
    check(avformat_alloc_output_context2(&out, nullptr, nullptr, file.c_str()), "output context");
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) throw std::runtime_error("test video: no MPEG-4 encoder");
    AVStream* st = avformat_new_stream(out, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = spec.width;
    enc->height = spec.height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, spec.fps};
    enc->framerate = {spec.fps, 1};
    enc->gop_size = spec.keyframeInterval;
    // Without B-frames, packets leave the encoder in the order the pictures are shown.
    enc->max_b_frames = 0;
    enc->bit_rate = 400000;
    enc->thread_count = 1;
    // Some containers keep the codec's setup data in their own header rather than in the stream.
    // The encoder has to know this before it is opened.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(enc, codec, nullptr), "encoder open");
    check(avcodec_parameters_from_context(st->codecpar, enc), "parameters");
    // Only a request: writing the header may replace it, which is why each packet is rescaled.
    st->time_base = enc->time_base;
    if (!(out->oformat->flags & AVFMT_NOFILE))
        check(avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE), "open file");
    check(avformat_write_header(out, nullptr), "header");

    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = spec.width;
    frame->height = spec.height;
    check(av_frame_get_buffer(frame, 0), "frame buffer");
    SwsContext* sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(spec.width) * spec.height * 3);
    for (int i = 0; i < spec.frames; ++i) {
        const Rgb c = spec.colour ? spec.colour(i) : secondColour(i);
        for (std::size_t p = 0; p < rgb.size(); p += 3) {
            rgb[p] = c[0];
            rgb[p + 1] = c[1];
            rgb[p + 2] = c[2];
        }
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame a fresh one in that case, so that painting doesn't alter a picture already sent.
        check(av_frame_make_writable(frame), "writable");
        const std::uint8_t* src[1] = {rgb.data()};
        const int srcStride[1] = {spec.width * 3};
        sws_scale(sws, src, srcStride, 0, spec.height, frame->data, frame->linesize);
        frame->pts = i;
        encode(enc, frame, out, st);
    }
    // Drains the packets the encoder still holds; they must reach the muxer before the trailer
    // closes the file.
    encode(enc, nullptr, out, st);
    check(av_write_trailer(out), "trailer");
    sws_freeContext(sws);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (!(out->oformat->flags & AVFMT_NOFILE)) avio_closep(&out->pb);
    avformat_free_context(out);
}

void writeWav(const std::filesystem::path& file, int rate, int channels,
              const std::vector<std::int16_t>& samples) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The sample count already covers every channel, so only the two bytes of a sample are
    // multiplied in.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes a second, then bytes for one sample of all channels: 44100 Hz stereo gives 176400 and
    // 4.
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// A file that can't be opened gives an empty vector, the same as an empty file.
std::vector<char> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace arbook::testing
