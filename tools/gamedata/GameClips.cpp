#include "GameClips.h"

#include "ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace gamedata {

namespace {

constexpr int kDefaultWidth = 128, kDefaultHeight = 96, kDefaultFrames = 24, kDefaultRate = 12;
constexpr int kBarWidth = 12;
constexpr int kSoundRate = 48000;

struct Yuv {
    uint8_t y, u, v;
};

uint8_t Clamp(double value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value + 0.5); }

// Studio-range BT.601, as the player converts back.
Yuv FromRgb(double r, double g, double b) {
    return {Clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b), Clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b),
            Clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b)};
}

// "#RRGGBB" as its three channels; a dark blue without one.
void Colour(const std::string& text, double rgb[3]) {
    const unsigned long packed = text.size() == 7 && text[0] == '#' ? std::strtoul(text.c_str() + 1, nullptr, 16) : 0x283C78;
    rgb[0] = double((packed >> 16) & 0xFF);
    rgb[1] = double((packed >> 8) & 0xFF);
    rgb[2] = double(packed & 0xFF);
}

int Positive(const Row& r, const char* key, int fallback, int most) {
    const int n = r.has(key) ? std::atoi(r.get(key).c_str()) : fallback;
    return n < 1 ? fallback : n > most ? most : n;
}

struct ClipPlan {
    int width = kDefaultWidth, height = kDefaultHeight, frames = kDefaultFrames, rate = kDefaultRate;
    Yuv field{}, bar{};
    std::string name;     // the row's: a clip with a picture of its own draws it
    uint32_t colour = 0;  // the row's, 0xRRGGBB: the picture's key colour
    double pitch = 1;  // the jingle's notes, scaled (each clip its own key)
};

// The jingle's sample at frame n of the clip's sound: four rising notes, each faded in and out.
float Jingle(const ClipPlan& plan, int64_t n, int64_t total) {
    static constexpr double kNotes[] = {523.25, 659.25, 783.99, 1046.5};
    const int64_t noteLength = total / 4 > 0 ? total / 4 : 1;
    const int64_t note = std::min<int64_t>(n / noteLength, 3);
    const double t = double(n - note * noteLength) / kSoundRate, length = double(noteLength) / kSoundRate;
    const double envelope = std::min({1.0, t / 0.01, (length - t) / 0.05});
    return float(0.3 * std::max(envelope, 0.0) * std::sin(2 * M_PI * kNotes[note] * plan.pitch * t));
}

// Everything one clip's writing holds; freed whatever way the writing ends.
struct Muxer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Muxer() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
    // Sends one frame (null: the end) and writes every packet the encoder has.
    bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* in) {
        if (avcodec_send_frame(codec, in) < 0) return false;
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            // A picture lasts one frame (the container counts the last one's length too).
            if (packet->duration <= 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

AVCodecContext* OpenVideo(const ClipPlan& plan, const AVOutputFormat* container) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c) return nullptr;
    c->width = plan.width;
    c->height = plan.height;
    c->time_base = AVRational{1, plan.rate};
    c->framerate = AVRational{plan.rate, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = plan.rate;
    c->max_b_frames = 0;
    c->thread_count = 1;  // the same bytes on every build
    c->color_range = AVCOL_RANGE_MPEG;
    if (codec->id == AV_CODEC_ID_H264) {
        av_opt_set(c->priv_data, "preset", "medium", 0);
        av_opt_set(c->priv_data, "crf", "18", 0);
    } else {
        c->bit_rate = 400000;
    }
    if (container->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

AVCodecContext* OpenSound(const AVOutputFormat* container) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c) return nullptr;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = kSoundRate;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&c->ch_layout, &stereo);
    c->bit_rate = 96000;
    c->time_base = AVRational{1, kSoundRate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (container->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

// The clip's own picture at frame f, drawn at the art's size and scaled to the clip's; false
// when the row has none.
bool PaintPicture(const ClipPlan& plan, int f, AVFrame* frame) {
    art::ArtSpec s;
    s.what = plan.name;
    s.w = art::kClipArtWidth, s.h = art::kClipArtHeight;
    s.frame = f, s.frames = plan.frames;
    s.colour = plan.colour, s.coloured = true;
    art::Canvas c(s.w, s.h);
    if (!art::DrawClip(s, c)) return false;
    const auto rgb = [&](int x, int y, int channel) {
        return double(c.at(x * s.w / plan.width, y * s.h / plan.height) >> (16 - 8 * channel) & 0xFF);
    };
    for (int y = 0; y < plan.height; ++y)
        for (int x = 0; x < plan.width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = FromRgb(rgb(x, y, 0), rgb(x, y, 1), rgb(x, y, 2)).y;
    // Each colour sample from the four pixels it covers.
    for (int y = 0; y < plan.height / 2; ++y)
        for (int x = 0; x < plan.width / 2; ++x) {
            double sum[3] = {};
            for (int k = 0; k < 4; ++k)
                for (int channel = 0; channel < 3; ++channel) sum[channel] += rgb(2 * x + k % 2, 2 * y + k / 2, channel) / 4;
            const Yuv yuv = FromRgb(sum[0], sum[1], sum[2]);
            frame->data[1][y * frame->linesize[1] + x] = yuv.u;
            frame->data[2][y * frame->linesize[2] + x] = yuv.v;
        }
    return true;
}

bool PaintFrame(const ClipPlan& plan, int f, AVFrame* frame) {
    if (av_frame_make_writable(frame) < 0) return false;
    frame->pts = f;
    if (PaintPicture(plan, f, frame)) return true;
    // Else a field with a bar whose left edge goes from off the left side to the right side.
    const int barX = -kBarWidth + (plan.width + kBarWidth) * f / (plan.frames > 1 ? plan.frames - 1 : 1);
    const auto inBar = [&](int x) { return x >= barX && x < barX + kBarWidth; };
    for (int y = 0; y < plan.height; ++y)
        for (int x = 0; x < plan.width; ++x) frame->data[0][y * frame->linesize[0] + x] = inBar(x) ? plan.bar.y : plan.field.y;
    for (int y = 0; y < plan.height / 2; ++y)
        for (int x = 0; x < plan.width / 2; ++x) {
            const bool lit = inBar(2 * x);
            frame->data[1][y * frame->linesize[1] + x] = lit ? plan.bar.u : plan.field.u;
            frame->data[2][y * frame->linesize[2] + x] = lit ? plan.bar.v : plan.field.v;
        }
    return true;
}

bool FillSound(const ClipPlan& plan, int64_t first, int64_t total, AVFrame* frame) {
    if (av_frame_make_writable(frame) < 0) return false;
    for (int i = 0; i < frame->nb_samples; ++i) {
        const float v = first + i < total ? Jingle(plan, first + i, total) : 0.0f;
        reinterpret_cast<float*>(frame->data[0])[i] = v;
        reinterpret_cast<float*>(frame->data[1])[i] = v;
    }
    frame->pts = first;
    return true;
}

// Writes the clip; the reason when it cannot.
std::string WriteClip(const ClipPlan& plan, const std::filesystem::path& path) {
    Muxer m;
    const std::string file = path.string();
    if (avformat_alloc_output_context2(&m.format, nullptr, "mp4", file.c_str()) < 0 || !m.format) return "no MP4 writer";
    m.video = OpenVideo(plan, m.format->oformat);
    m.sound = OpenSound(m.format->oformat);
    if (!m.video || !m.sound) return "no video or AAC encoder";
    m.videoStream = avformat_new_stream(m.format, nullptr);
    m.soundStream = avformat_new_stream(m.format, nullptr);
    m.frame = av_frame_alloc();
    m.packet = av_packet_alloc();
    if (!m.videoStream || !m.soundStream || !m.frame || !m.packet ||
        avcodec_parameters_from_context(m.videoStream->codecpar, m.video) < 0 ||
        avcodec_parameters_from_context(m.soundStream->codecpar, m.sound) < 0)
        return "the streams cannot be set up";
    m.videoStream->time_base = m.video->time_base;
    m.soundStream->time_base = m.sound->time_base;
    // No writer's name in the file, so that the same table makes the same bytes.
    m.format->flags |= AVFMT_FLAG_BITEXACT;
    // The index before the data: a file cut short still opens and plays as far as it goes.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const bool opened = avio_open(&m.format->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0 &&
                        avformat_write_header(m.format, &options) >= 0;
    av_dict_free(&options);
    if (!opened) return "cannot be written";

    m.frame->format = AV_PIX_FMT_YUV420P;
    m.frame->width = plan.width;
    m.frame->height = plan.height;
    if (av_frame_get_buffer(m.frame, 0) < 0) return "out of memory";
    AVFrame* sound = av_frame_alloc();
    if (!sound) return "out of memory";
    sound->format = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = kSoundRate;
    sound->nb_samples = m.sound->frame_size > 0 ? m.sound->frame_size : 1024;
    av_channel_layout_copy(&sound->ch_layout, &m.sound->ch_layout);
    bool ok = av_frame_get_buffer(sound, 0) >= 0;
    // Whole blocks of the encoder, none past the pictures: the clip is as long as its pictures.
    const int64_t soundTotal = int64_t(plan.frames) * kSoundRate / plan.rate / sound->nb_samples * sound->nb_samples;
    int64_t soundAt = 0;
    // Pictures and sound in the order of their times, so that the file interleaves them closely.
    for (int f = 0; ok && f < plan.frames; ++f) {
        ok = PaintFrame(plan, f, m.frame) && m.Send(m.video, m.videoStream, m.frame);
        const int64_t until = int64_t(f + 1) * kSoundRate / plan.rate;
        while (ok && soundAt < std::min(until, soundTotal)) {
            ok = FillSound(plan, soundAt, soundTotal, sound) && m.Send(m.sound, m.soundStream, sound);
            soundAt += sound->nb_samples;
        }
    }
    av_frame_free(&sound);
    if (!ok || !m.Send(m.video, m.videoStream, nullptr) || !m.Send(m.sound, m.soundStream, nullptr) ||
        av_write_trailer(m.format) < 0)
        return "cannot be encoded";
    return "";
}

}  // namespace

bool WriteClips(const Table& table, const std::string& folder, std::string* error) {
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);  // no encoder chatter
    for (const Row& r : table.rows("clips")) {
        ClipPlan plan;
        if (r.has("size")) {
            const std::string size = r.get("size");
            const size_t x = size.find('x');
            if (x != std::string::npos) {
                plan.width = std::atoi(size.substr(0, x).c_str());
                plan.height = std::atoi(size.substr(x + 1).c_str());
            }
        }
        // Even sides keep the half-size colour planes whole; clips stay small.
        if (plan.width < 2 || plan.height < 2 || plan.width > 640 || plan.height > 480 || plan.width % 2 ||
            plan.height % 2) {
            *error = "clips.txt: " + r.name + ": size is two even numbers up to 640x480\n";
            return false;
        }
        plan.frames = Positive(r, "frames", kDefaultFrames, 600);
        plan.rate = Positive(r, "fps", kDefaultRate, 60);
        plan.pitch = std::pow(2.0, double(r.index % 5) / 12);
        const std::string file = r.get("file", r.name + ".mp4");  // the table holds it to a plain name
        const std::filesystem::path path = std::filesystem::path(folder) / "Clips" / file;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        double rgb[3];
        Colour(r.get("colour", ""), rgb);
        plan.name = r.name;
        plan.colour = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]);
        plan.field = FromRgb(rgb[0], rgb[1], rgb[2]);
        plan.bar = FromRgb(255 - (255 - rgb[0]) / 4, 255 - (255 - rgb[1]) / 4, 255 - (255 - rgb[2]) / 4);
        const std::string failed = WriteClip(plan, path);
        if (!failed.empty()) {
            std::filesystem::remove(path, ec);  // no half-written clip is left
            *error = path.string() + ": the clip " + failed + "\n";
            return false;
        }
    }
    return true;
}

}  // namespace gamedata
