// YUV4MPEG2: a text header line ("YUV4MPEG2" and space-separated fields, W width, H height,
// F rate as n:d, C chroma layout), then per frame a "FRAME" line and the planes Y, U, V. The
// frames are found once at open by walking their header lines; each is read when shown.
#include "HostVideo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxHeaderLine = 4096;

enum class Chroma { C420, C422, C444, Mono };

// A header number; anything outside 0 to a million reads as -1.
long Number(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    return end == text || errno != 0 || n < 0 || n > 1000000 ? -1 : n;
}

class Y4mSource : public IHostVideoSource {
public:
    ~Y4mSource() override {
        if (m_file) std::fclose(m_file);
    }
    bool Open(const std::string& path) {
        m_file = std::fopen(path.c_str(), "rb");
        if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0) return false;
        const long size = std::ftell(m_file);
        std::rewind(m_file);
        std::string header;
        if (size < 0 || !ReadLine(&header) || header.compare(0, 10, "YUV4MPEG2 ") != 0) return false;
        if (!ParseHeader(header)) return false;
        for (;;) {
            std::string line;
            if (!ReadLine(&line)) break;
            if (line.compare(0, 5, "FRAME") != 0) return false;
            const long start = std::ftell(m_file);
            // A last frame cut short is not a frame.
            if (start < 0 || size - start < long(FrameBytes())) break;
            if (std::fseek(m_file, start + long(FrameBytes()), SEEK_SET) != 0) return false;
            m_frames.push_back(start);
        }
        return !m_frames.empty();
    }
    int32_t Width() const override { return m_width; }
    int32_t Height() const override { return m_height; }
    int64_t Duration() const override { return int64_t(m_frames.size()) * FrameTime(); }
    bool CanSeek() const override { return true; }
    bool FrameAt(int64_t time, std::vector<uint8_t>* yuy2, int32_t* stride) override {
        if (time < 0) time = 0;
        const int64_t index = time / FrameTime();
        if (index >= int64_t(m_frames.size())) return false;
        std::vector<uint8_t> planes(FrameBytes());
        if (std::fseek(m_file, m_frames[size_t(index)], SEEK_SET) != 0 ||
            std::fread(planes.data(), 1, planes.size(), m_file) != planes.size())
            return false;
        ToYuy2(planes, yuy2, stride);
        return true;
    }

private:
    bool ReadLine(std::string* out) {
        out->clear();
        for (int c; (c = std::fgetc(m_file)) != EOF;) {
            if (c == '\n') return true;
            if (out->size() >= kMaxHeaderLine) return false;
            out->push_back(char(c));
        }
        return false;
    }
    bool ParseHeader(const std::string& header) {
        size_t at = 10;
        while (at < header.size()) {
            size_t end = header.find(' ', at);
            if (end == std::string::npos) end = header.size();
            const std::string field = header.substr(at, end - at);
            at = end + 1;
            if (field.empty()) continue;
            const char* value = field.c_str() + 1;
            switch (field[0]) {
            case 'W': m_width = int32_t(Number(value)); break;
            case 'H': m_height = int32_t(Number(value)); break;
            case 'F': {
                const long n = Number(value);
                const char* colon = std::strchr(value, ':');
                const long d = colon ? Number(colon + 1) : 0;
                if (n <= 0 || d <= 0) return false;
                m_rateN = n, m_rateD = d;
                break;
            }
            case 'C':
                if (field.compare(1, 3, "420") == 0) m_chroma = Chroma::C420;
                else if (field == "C422") m_chroma = Chroma::C422;
                else if (field == "C444") m_chroma = Chroma::C444;
                else if (field == "Cmono") m_chroma = Chroma::Mono;
                else return false;  // other layouts (alpha, more than 8 bits) are not read
                break;
            default: break;  // interlacing, aspect, comments: no bearing on the frames
            }
        }
        return m_width > 0 && m_height > 0 && m_width <= kHostVideoMaxSide && m_height <= kHostVideoMaxSide;
    }
    int32_t ChromaWidth() const { return m_chroma == Chroma::C444 ? m_width : (m_width + 1) / 2; }
    int32_t ChromaHeight() const { return m_chroma == Chroma::C420 ? (m_height + 1) / 2 : m_height; }
    size_t LumaBytes() const { return size_t(m_width) * size_t(m_height); }
    size_t ChromaBytes() const { return m_chroma == Chroma::Mono ? 0 : size_t(ChromaWidth()) * size_t(ChromaHeight()); }
    size_t FrameBytes() const { return LumaBytes() + 2 * ChromaBytes(); }
    int64_t FrameTime() const {
        const int64_t t = int64_t(10000000) * m_rateD / m_rateN;
        return t > 0 ? t : 1;
    }
    void ToYuy2(const std::vector<uint8_t>& planes, std::vector<uint8_t>* out, int32_t* stride) const {
        const int32_t pairs = (m_width + 1) / 2;
        *stride = pairs * 4;
        out->assign(size_t(*stride) * size_t(m_height), 0);
        const uint8_t* y = planes.data();
        const uint8_t* u = y + LumaBytes();
        const uint8_t* v = u + ChromaBytes();
        for (int32_t row = 0; row < m_height; ++row) {
            uint8_t* o = out->data() + size_t(row) * size_t(*stride);
            const int32_t chromaRow = m_chroma == Chroma::C420 ? row / 2 : row;
            for (int32_t p = 0; p < pairs; ++p) {
                const int32_t x0 = 2 * p, x1 = std::min(2 * p + 1, m_width - 1);
                const int32_t cx = m_chroma == Chroma::C444 ? x0 : p;
                const size_t c = size_t(chromaRow) * size_t(ChromaWidth()) + size_t(cx);
                o[4 * p] = y[size_t(row) * size_t(m_width) + size_t(x0)];
                o[4 * p + 1] = m_chroma == Chroma::Mono ? 128 : u[c];
                o[4 * p + 2] = y[size_t(row) * size_t(m_width) + size_t(x1)];
                o[4 * p + 3] = m_chroma == Chroma::Mono ? 128 : v[c];
            }
        }
    }

    FILE* m_file = nullptr;
    int32_t m_width = 0, m_height = 0;
    long m_rateN = 25, m_rateD = 1;
    Chroma m_chroma = Chroma::C420;
    std::vector<long> m_frames;  // where each frame's planes start
};

HostVideoOpener s_opener = nullptr;

}  // namespace

std::unique_ptr<IHostVideoSource> HostVideo_Open(const std::string& path) {
    if (s_opener) return s_opener(path);
    auto source = std::make_unique<Y4mSource>();
    if (!source->Open(path)) return nullptr;
    return source;
}

void HostVideo_SetOpener(HostVideoOpener opener) { s_opener = opener; }
