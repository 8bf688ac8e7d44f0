/*
 * Builds a short media file from a fixed plan, giving each part of a stream a fresh encoder while
 * the muxer and its streams stay the same. ChangingClip_Write picks the plan, opens the encoders
 * of the first parts to describe the streams, writes the header, then encodes the pictures before
 * the sound. Each part goes through EncodePictures or EncodeSound, which refill one frame and let
 * Drain move the packets to the muxer. Time runs on across parts through two counters, the picture
 * index and Writer::soundAt. The trailer comes last, after the encoders are flushed.
 */
#include "ChangingClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

constexpr int kPictureRate = 10;
constexpr int kSoundRate = 44100;

// One part of a stream, encoded on its own.
struct PicturePart {
    int width, height;
    AVPixelFormat format;
    int frames;
};
struct SoundPart {
    int channels;
    int blocks;  // encoder blocks
};

// The codec names decide which streams exist. A named codec needs at least one part, since the
// first part is opened to describe the stream.
struct Plan {
    const char* container;
    const char* pictureCodec;  // null: no pictures
    std::vector<PicturePart> pictures;
    const char* soundCodec;  // null: no sound
    std::vector<SoundPart> sounds;
};

// AAC frames each under a header of their own that names their channels, as in a broadcast stream.
bool WithAdtsHeader(AVPacket* packet, int channels) {
    const int length = packet->size + 7;
    // The header has 13 bits for the length, which counts its own 7 bytes too, so a frame of 8192
    // bytes or more in all cannot be written.
    if (length >= (1 << 13)) return false;
    // The channel count and the length are split across bytes. Mono gives 0x50 and then 0x40 in
    // the top bits of the fourth byte, stereo 0x80 there; a length of 207 is stored as 0, 25 and
    // 7.
    const uint8_t header[7] = {0xFF, 0xF1, uint8_t((1 << 6) | (4 << 2) | (channels >> 2)),  // LC, 44100 Hz
                               uint8_t(((channels & 3) << 6) | (length >> 11)), uint8_t(length >> 3),
                               uint8_t(((length & 7) << 5) | 0x1F), 0xFC};
    std::vector<uint8_t> framed(header, header + 7);
    framed.insert(framed.end(), packet->data, packet->data + packet->size);
    // Growing may move the packet's data, so the framed bytes are gathered in a vector first and
    // copied to wherever the data lies afterwards.
    if (av_grow_packet(packet, 7) < 0) return false;
    std::copy(framed.begin(), framed.end(), packet->data);
    return true;
}

Plan PlanOf(ChangingClip kind) {
    switch (kind) {
    case ChangingClip::Mp3MonoAmongStereo:
        return {"mpegts", "mpeg2video", {{32, 16, AV_PIX_FMT_YUV420P, 8}}, "libmp3lame", {{2, 3}, {1, 3}, {2, 3}}};
    case ChangingClip::AacMonoAmongStereo:
        return {"mpegts", "mpeg2video", {{32, 16, AV_PIX_FMT_YUV420P, 8}}, "aac", {{2, 6}, {1, 6}, {2, 6}}};
    case ChangingClip::PicturesChangeSize:
        // At ten pictures a second the size changes after 0.2 and 0.4 seconds: pictures 0 and 1
        // are 32x16, 2 and 3 are 48x32, 4 and 5 are 16x8.
        return {"matroska",
                "mjpeg",
                {{32, 16, AV_PIX_FMT_YUVJ420P, 2}, {48, 32, AV_PIX_FMT_YUVJ444P, 2}, {16, 8, AV_PIX_FMT_YUVJ422P, 2}},
                nullptr,
                {}};
    case ChangingClip::SoundOnly: return {"mpegts", nullptr, {}, "libmp3lame", {{2, 3}, {1, 3}}};
    }
    return {};
}

struct Writer {
    AVFormatContext* format = nullptr;
    AVStream* pictures = nullptr;
    AVStream* sound = nullptr;
    AVPacket* packet = nullptr;
    int64_t soundAt = 0;  // samples written
    // Runs on every way out, including early failures with members still null. The file is closed
    // before the context is freed, because pb is a field of that context.
    ~Writer() {
        av_packet_free(&packet);
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

struct Codec {
    AVCodecContext* c = nullptr;
    ~Codec() { avcodec_free_context(&c); }
};

bool OpenPictures(const Plan& plan, const PicturePart& part, const AVOutputFormat* container, Codec* codec) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.pictureCodec);
    codec->c = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    if (!codec->c) return false;
    AVCodecContext* c = codec->c;
    c->width = part.width;
    c->height = part.height;
    c->pix_fmt = part.format;
    c->time_base = AVRational{1, kPictureRate};
    c->framerate = AVRational{kPictureRate, 1};
    // Every picture is a key picture and none is reordered, so a part never refers to pictures
    // made by an earlier encoder.
    c->gop_size = 1;
    c->max_b_frames = 0;
    c->bit_rate = 200000;
    c->thread_count = 1;
    c->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    if (container->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return avcodec_open2(c, encoder, nullptr) >= 0;
}

bool OpenSound(const Plan& plan, const SoundPart& part, const AVOutputFormat* container, Codec* codec) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.soundCodec);
    codec->c = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    if (!codec->c) return false;
    AVCodecContext* c = codec->c;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = kSoundRate;
    av_channel_layout_default(&c->ch_layout, part.channels);
    c->bit_rate = 64000 * part.channels;
    c->time_base = AVRational{1, kSoundRate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (container->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return avcodec_open2(c, encoder, nullptr) >= 0;
}

// Every packet the encoder has goes to the stream; sound packets at the running sample count, as
// one stream's, whatever encoder made them.
bool Drain(Writer& w, AVCodecContext* c, AVStream* stream) {
    for (;;) {
        const int got = avcodec_receive_packet(c, w.packet);
        // EAGAIN means the encoder wants another frame, and EOF that it has been flushed; either
        // way nothing is left to take for now.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        if (stream == w.sound) {
            // The count comes from this part's own encoder, so the header changes with the part
            // although the stream's description does not.
            if (c->codec_id == AV_CODEC_ID_AAC && !WithAdtsHeader(w.packet, c->ch_layout.nb_channels)) return false;
            w.packet->pts = w.packet->dts = w.soundAt;
            w.packet->duration = c->frame_size > 0 ? c->frame_size : 1024;
            // Counted in samples, so it must come before the rescale below, which converts the
            // duration as well. After one MP3 packet of 1152 samples the next starts at 1152, or
            // 2351 in MPEG-TS ticks of 1/90000 second.
            w.soundAt += w.packet->duration;
        } else if (w.packet->duration <= 0) {
            w.packet->duration = 1;
        }
        av_packet_rescale_ts(w.packet, c->time_base, stream->time_base);
        w.packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one
        // serves the next round.
        if (av_interleaved_write_frame(w.format, w.packet) < 0) return false;
    }
}

bool HalfHeightColour(AVPixelFormat format) { return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P; }

bool EncodePictures(Writer& w, Codec& codec, const PicturePart& part, int64_t* index) {
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    if (ok) {
        frame->format = part.format;
        frame->width = part.width;
        frame->height = part.height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int f = 0; ok && f < part.frames; ++f, ++*index) {
        // The encoder may still hold the buffer of the last picture; this gives the frame a buffer
        // of its own before it is overwritten.
        ok = av_frame_make_writable(frame) >= 0;
        // A grey ramp that moves on with each picture, colour planes at their middle.
        for (int plane = 0; ok && plane < 3 && frame->data[plane]; ++plane) {
            // Only the 4:2:0 formats halve the colour rows: a 16 row picture has 8 there, while
            // 4:2:2 and 4:4:4 keep the full height.
            const int rows = plane == 0 ? part.height : AV_CEIL_RSHIFT(part.height, HalfHeightColour(part.format) ? 1 : 0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < frame->linesize[plane]; ++x)
                    frame->data[plane][y * frame->linesize[plane] + x] = plane == 0 ? uint8_t(40 + 10 * *index + x) : 128;
        }
        frame->pts = *index;
        ok = ok && avcodec_send_frame(codec.c, frame) >= 0 && Drain(w, codec.c, w.pictures);
    }
    av_frame_free(&frame);
    // The null frame makes the encoder give up what it still holds. It takes no more frames after
    // that, so each later part needs a new one.
    return ok && avcodec_send_frame(codec.c, nullptr) >= 0 && Drain(w, codec.c, w.pictures);
}

bool EncodeSound(Writer& w, Codec& codec, const SoundPart& part) {
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    if (ok) {
        frame->format = codec.c->sample_fmt;
        frame->sample_rate = kSoundRate;
        frame->nb_samples = codec.c->frame_size > 0 ? codec.c->frame_size : 1024;
        ok = av_channel_layout_copy(&frame->ch_layout, &codec.c->ch_layout) >= 0 && av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int b = 0; ok && b < part.blocks; ++b) {
        ok = av_frame_make_writable(frame) >= 0;
        // The tone on the first channel only: a stereo part sounds on the left, a mono one in the middle.
        for (int ch = 0; ok && ch < part.channels; ++ch)
            for (int i = 0; i < frame->nb_samples; ++i)
                reinterpret_cast<float*>(frame->data[ch])[i] =
                    ch > 0 ? 0.0f : float(0.25 * std::sin(2 * M_PI * 440 * double(b * frame->nb_samples + i) / kSoundRate));
        // Starts at 0 for each part, as each encoder is new; Drain puts the stream's running time
        // on the packets instead.
        frame->pts = int64_t(b) * frame->nb_samples;
        ok = ok && avcodec_send_frame(codec.c, frame) >= 0 && Drain(w, codec.c, w.sound);
    }
    av_frame_free(&frame);
    return ok && avcodec_send_frame(codec.c, nullptr) >= 0 && Drain(w, codec.c, w.sound);
}

}  // namespace

bool ChangingClip_Write(ChangingClip kind, const std::string& path, std::string* error) {
    const Plan plan = PlanOf(kind);
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, plan.container, path.c_str()) < 0 || !w.format) {
        *error = std::string("no ") + plan.container + " writer";
        return false;
    }
    // The first part of each stream names the stream's form in the file's header.
    Codec firstPictures, firstSound;
    // Either encoder may be the one that failed, so the message names both when the plan has both.
    if ((plan.pictureCodec && !OpenPictures(plan, plan.pictures[0], w.format->oformat, &firstPictures)) ||
        (plan.soundCodec && !OpenSound(plan, plan.sounds[0], w.format->oformat, &firstSound))) {
        *error = std::string("no ") + (plan.pictureCodec ? plan.pictureCodec : "") +
                 (plan.pictureCodec && plan.soundCodec ? " or " : "") + (plan.soundCodec ? plan.soundCodec : "") + " encoder";
        return false;
    }
    w.pictures = plan.pictureCodec ? avformat_new_stream(w.format, nullptr) : nullptr;
    w.sound = plan.soundCodec ? avformat_new_stream(w.format, nullptr) : nullptr;
    w.packet = av_packet_alloc();
    if ((plan.pictureCodec && !w.pictures) || (plan.soundCodec && !w.sound) || !w.packet ||
        (w.pictures && avcodec_parameters_from_context(w.pictures->codecpar, firstPictures.c) < 0) ||
        (w.sound && avcodec_parameters_from_context(w.sound->codecpar, firstSound.c) < 0)) {
        *error = "the streams cannot be set up";
        return false;
    }
    // This is only a wish: writing the header may settle on another time base, which is why Drain
    // rescales with the stream's value at that moment.
    if (w.pictures) w.pictures->time_base = firstPictures.c->time_base;
    if (w.sound) w.sound->time_base = firstSound.c->time_base;
    w.format->flags |= AVFMT_FLAG_BITEXACT;
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(w.format, nullptr) < 0) {
        *error = "cannot be written";
        return false;
    }
    bool ok = true;
    int64_t index = 0;
    for (size_t p = 0; ok && p < plan.pictures.size(); ++p) {
        Codec later;
        // The first part uses the encoder already opened for the header; each later one gets its
        // own, freed at the end of its round.
        Codec& codec = p == 0 ? firstPictures : later;
        ok = (p == 0 || OpenPictures(plan, plan.pictures[p], w.format->oformat, &later)) &&
             EncodePictures(w, codec, plan.pictures[p], &index);
    }
    for (size_t s = 0; ok && s < plan.sounds.size(); ++s) {
        Codec later;
        Codec& codec = s == 0 ? firstSound : later;
        ok = (s == 0 || OpenSound(plan, plan.sounds[s], w.format->oformat, &later)) && EncodeSound(w, codec, plan.sounds[s]);
    }
    // The trailer also writes out packets still queued for interleaving, so it is tried only when
    // every part was encoded.
    if (!ok || av_write_trailer(w.format) < 0) {
        *error = "cannot be encoded";
        return false;
    }
    return true;
}
