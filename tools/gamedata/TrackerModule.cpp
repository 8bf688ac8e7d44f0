#include "TrackerModule.h"

#include <algorithm>
#include <tuple>

namespace gamedata {

namespace {

// Little- and big-endian fields appended to a file, and fixed-size texts padded with zeros.
struct Bytes {
    std::vector<uint8_t> v;
    void u8(uint32_t x) { v.push_back(uint8_t(x)); }
    void u16(uint32_t x) { u8(x), u8(x >> 8); }
    void u32(uint32_t x) { u16(x), u16(x >> 16); }
    void u16be(uint32_t x) { u8(x >> 8), u8(x); }
    void text(const std::string& s, size_t size) {
        for (size_t i = 0; i < size; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void zeros(size_t n) { v.insert(v.end(), n, 0); }
    void put32(size_t at, uint32_t x) {
        for (int k = 0; k < 4; ++k) v[at + size_t(k)] = uint8_t(x >> (8 * k));
    }
    void put16(size_t at, uint32_t x) { v[at] = uint8_t(x), v[at + 1] = uint8_t(x >> 8); }
};

struct Limits {
    int channels, samples, patterns, orders, minRows, maxRows, lowKey, highKey;
};

// What every format needs of the song, and what this one can hold.
bool Check(const TrackerSong& s, const Limits& l, const char* format, std::string* error) {
    const auto fail = [&](const std::string& why) {
        *error = s.title + ": " + format + " " + why;
        return false;
    };
    if (s.channels < 1 || s.channels > l.channels) return fail("holds 1 to " + std::to_string(l.channels) + " channels");
    if (s.samples.empty() || int(s.samples.size()) > l.samples) return fail("holds 1 to " + std::to_string(l.samples) + " samples");
    if (s.patterns.empty() || int(s.patterns.size()) > l.patterns) return fail("holds 1 to " + std::to_string(l.patterns) + " patterns");
    if (s.order.empty() || int(s.order.size()) > l.orders) return fail("plays 1 to " + std::to_string(l.orders) + " patterns in order");
    if (s.speed < 1 || s.speed > 31 || s.tempo < 32 || s.tempo > 255) return fail("takes a speed of 1 to 31 and a tempo of 32 to 255");
    for (uint8_t p : s.order)
        if (p >= s.patterns.size()) return fail("order names no pattern");
    for (const TrackerSample& sample : s.samples)
        if (sample.data.size() % 2 || sample.data.size() > 0x1FFFE || sample.loopStart % 2 || sample.loopLength % 2 ||
            sample.loopStart + sample.loopLength > sample.data.size() || sample.volume > 64)
            return fail("sample " + sample.name + " is not even or its loop lies outside it");
    for (const TrackerPattern& p : s.patterns) {
        if (p.rows < l.minRows || p.rows > l.maxRows || p.cells.size() != size_t(p.rows) * size_t(s.channels))
            return fail("pattern is not " + std::to_string(l.minRows) + " to " + std::to_string(l.maxRows) + " rows of every channel");
        for (const TrackerCell& c : p.cells)
            if (c.sample > s.samples.size() || (c.sample && (c.key < l.lowKey || c.key > l.highKey)) || c.volume > 64)
                return fail("cell's sample, key or volume is out of range");
    }
    return true;
}

// The cycle-by-cycle frames of a sample's data: 8-bit two's complement, as every format stores them.
uint8_t Frame(int8_t f) { return uint8_t(f); }

// ---- MOD ----------------------------------------------------------------------------------

// The periods of the three octaves a MOD plays, finetune 0: key 0 (the sample at 8,363 frames a
// second) is period 428, 12 keys above the table's first.
constexpr uint16_t kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
constexpr int kModKeyOffset = 12;
constexpr uint8_t kModArpeggio = 0x0, kModVolume = 0xC, kModSpeed = 0xF;

}  // namespace

std::vector<uint8_t> WriteMod(const TrackerSong& s, std::string* error) {
    if (!Check(s, {4, 31, 64, 128, 64, 64, -kModKeyOffset, 36 - kModKeyOffset - 1}, "MOD", error)) return {};
    Bytes b;
    b.text(s.title, 20);
    for (size_t i = 0; i < 31; ++i) {
        const TrackerSample* sample = i < s.samples.size() ? &s.samples[i] : nullptr;
        b.text(sample ? sample->name : "", 22);
        b.u16be(sample ? uint32_t(sample->data.size() / 2) : 0);
        b.u8(0);  // finetune
        b.u8(sample ? sample->volume : 0);
        // Without a loop the repeat is the first word, one word long.
        const bool loops = sample && sample->loopLength > 0;
        b.u16be(loops ? sample->loopStart / 2 : 0);
        b.u16be(loops ? sample->loopLength / 2 : 1);
    }
    b.u8(uint32_t(s.order.size()));
    b.u8(127);
    for (size_t i = 0; i < 128; ++i) b.u8(i < s.order.size() ? s.order[i] : 0);
    b.text("M.K.", 4);
    // The speed and the tempo are effects on the first row the song plays, in channels with none.
    std::vector<std::pair<uint8_t, uint8_t>> opening = {{kModSpeed, uint8_t(s.speed)}, {kModSpeed, uint8_t(s.tempo)}};
    const int highest = *std::max_element(s.order.begin(), s.order.end());
    for (int p = 0; p <= highest; ++p) {
        const TrackerPattern& pattern = s.patterns[size_t(p)];
        for (int row = 0; row < 64; ++row)
            for (int ch = 0; ch < 4; ++ch) {
                const TrackerCell& c = pattern.cells[size_t(row * 4 + ch)];
                const uint32_t period = c.sample ? kPeriods[c.key + kModKeyOffset] : 0;
                uint8_t effect = 0, param = 0;
                if (c.arpeggio && c.volume >= 0) {
                    *error = s.title + ": MOD cell takes an arpeggio or a volume, not both";
                    return {};
                }
                if (c.arpeggio) effect = kModArpeggio, param = c.arpeggio;
                else if (c.volume >= 0) effect = kModVolume, param = uint8_t(c.volume);
                else if (p == s.order[0] && row == 0 && !opening.empty()) {
                    std::tie(effect, param) = opening.front();
                    opening.erase(opening.begin());
                }
                b.u8((c.sample & 0xF0) | (period >> 8));
                b.u8(period & 0xFF);
                b.u8(uint32_t(c.sample & 0x0F) << 4 | effect);
                b.u8(param);
            }
    }
    if (!opening.empty()) {
        *error = s.title + ": MOD needs two channels free on its first row for the speed and tempo";
        return {};
    }
    for (const TrackerSample& sample : s.samples)
        for (int8_t f : sample.data) b.u8(Frame(f));
    return b.v;
}

// ---- XM -----------------------------------------------------------------------------------

namespace {
constexpr int kXmKeyOffset = 49;  // note C-4: the sample at 8,363 frames a second
constexpr uint32_t kXmInstrumentHeader = 263, kXmSampleHeader = 40, kXmHeader = 276;
}  // namespace

std::vector<uint8_t> WriteXm(const TrackerSong& s, std::string* error) {
    if (!Check(s, {32, 128, 256, 256, 1, 256, 1 - kXmKeyOffset, 96 - kXmKeyOffset}, "XM", error)) return {};
    // An even channel count, as the format's tracker keeps them.
    const int channels = s.channels + s.channels % 2;
    Bytes b;
    b.text("Extended Module: ", 17);
    b.text(s.title, 20);
    b.u8(0x1A);
    b.text("Tolvane data tool", 20);
    b.u16(0x0104);
    b.u32(kXmHeader);
    b.u16(uint32_t(s.order.size()));
    b.u16(0);  // restart position
    b.u16(uint32_t(channels));
    b.u16(uint32_t(s.patterns.size()));
    b.u16(uint32_t(s.samples.size()));
    b.u16(1);  // linear frequencies
    b.u16(uint32_t(s.speed));
    b.u16(uint32_t(s.tempo));
    for (size_t i = 0; i < 256; ++i) b.u8(i < s.order.size() ? s.order[i] : 0);
    for (const TrackerPattern& p : s.patterns) {
        b.u32(9);
        b.u8(0);
        b.u16(uint32_t(p.rows));
        const size_t size = b.v.size();
        b.u16(0);
        // Packed: a leading byte with bit 7 set says which of note, sample, volume, effect and
        // parameter follow.
        for (int row = 0; row < p.rows; ++row)
            for (int ch = 0; ch < channels; ++ch) {
                const TrackerCell c = ch < s.channels ? p.cells[size_t(row * s.channels + ch)] : TrackerCell{};
                const uint8_t flags = uint8_t(0x80 | (c.sample ? 0x03 : 0) | (c.volume >= 0 ? 0x04 : 0) |
                                              (c.arpeggio ? 0x10 : 0));
                b.u8(flags);
                if (c.sample) b.u8(uint32_t(c.key + kXmKeyOffset)), b.u8(c.sample);
                if (c.volume >= 0) b.u8(0x10 + uint32_t(c.volume));
                if (c.arpeggio) b.u8(c.arpeggio);  // effect 0 (arpeggio) is left out: only its parameter
            }
        b.put16(size, uint32_t(b.v.size() - size - 2));
    }
    for (const TrackerSample& sample : s.samples) {
        const size_t start = b.v.size();
        b.u32(kXmInstrumentHeader);
        b.text(sample.name, 22);
        b.u8(0);
        b.u16(1);
        b.u32(kXmSampleHeader);
        b.zeros(96);       // every note plays the one sample
        b.zeros(48 + 48);  // no envelopes
        b.zeros(2 + 6 + 2 + 4 + 2);
        b.zeros(kXmInstrumentHeader - (b.v.size() - start));
        b.u32(uint32_t(sample.data.size()));
        b.u32(sample.loopStart);
        b.u32(sample.loopLength);
        b.u8(sample.volume);
        b.u8(0);                                // finetune
        b.u8(sample.loopLength ? 1 : 0);        // forward loop, 8-bit
        b.u8(128);                              // centred
        b.u8(0);                                // relative note
        b.u8(0);
        b.text(sample.name, 22);
        // The frames as differences, each from the one before.
        int8_t last = 0;
        for (int8_t f : sample.data) {
            b.u8(uint8_t(f - last));
            last = f;
        }
    }
    return b.v;
}

// ---- IT -----------------------------------------------------------------------------------

namespace {
constexpr int kItKeyOffset = 60;  // note C-5, played at the sample's C5 speed
constexpr uint32_t kC5Speed = 8363;
constexpr uint8_t kItArpeggio = 10;  // command J
}  // namespace

std::vector<uint8_t> WriteIt(const TrackerSong& s, std::string* error) {
    if (!Check(s, {64, 99, 199, 255, 32, 200, -kItKeyOffset, 119 - kItKeyOffset}, "IT", error)) return {};
    Bytes b;
    b.text("IMPM", 4);
    b.text(s.title, 26);
    b.u8(4), b.u8(16);  // a beat of 4 rows, a bar of 16, for the tracker's display
    const uint32_t orders = uint32_t(s.order.size()) + 1, samples = uint32_t(s.samples.size()),
                   patterns = uint32_t(s.patterns.size());
    b.u16(orders);
    b.u16(0);  // no instruments: the samples play as they are
    b.u16(samples);
    b.u16(patterns);
    b.u16(0x0214), b.u16(0x0214);  // the format's version the file keeps to
    b.u16(0x01 | 0x08);            // stereo, linear slides
    b.u16(0);
    b.u8(128), b.u8(48);  // global and mix volume
    b.u8(uint32_t(s.speed)), b.u8(uint32_t(s.tempo));
    b.u8(128), b.u8(0);  // full separation, no pitch wheel depth
    b.u16(0), b.u32(0), b.u32(0);  // no message
    // Channels a little apart round the centre (0 left, 32 centre, 64 right); the rest off.
    for (int ch = 0; ch < 64; ++ch) b.u8(ch < s.channels ? uint32_t(32 + (ch % 2 ? 8 : -8) * (ch % 4 < 2 ? 1 : -1)) : 32 | 128);
    for (int ch = 0; ch < 64; ++ch) b.u8(64);
    for (uint8_t p : s.order) b.u8(p);
    b.u8(255);  // the end of the song
    const size_t offsets = b.v.size();
    b.zeros(4 * (samples + patterns));
    std::vector<size_t> dataPointers;
    for (uint32_t i = 0; i < samples; ++i) {
        const TrackerSample& sample = s.samples[i];
        b.put32(offsets + 4 * i, uint32_t(b.v.size()));
        b.text("IMPS", 4);
        b.text("", 12);
        b.u8(0);
        b.u8(64);  // global volume
        b.u8(0x01 | (sample.loopLength ? 0x10 : 0));  // its data follows; a forward loop
        b.u8(sample.volume);
        b.text(sample.name, 26);
        b.u8(0x01);  // signed frames
        b.u8(32);    // centred, the channel's own pan used
        b.u32(uint32_t(sample.data.size()));
        b.u32(sample.loopStart);
        b.u32(sample.loopStart + sample.loopLength);
        b.u32(kC5Speed);
        b.u32(0), b.u32(0);  // no sustain loop
        dataPointers.push_back(b.v.size());
        b.u32(0);
        b.zeros(4);  // no vibrato
    }
    for (uint32_t i = 0; i < patterns; ++i) {
        const TrackerPattern& p = s.patterns[i];
        b.put32(offsets + 4 * (samples + i), uint32_t(b.v.size()));
        const size_t header = b.v.size();
        b.u16(0);
        b.u16(uint32_t(p.rows));
        b.zeros(4);
        // Each row: per channel with something to say, its number (+1, bit 7: a mask follows),
        // the mask (1 note, 2 sample, 4 volume, 8 command) and those fields; a 0 ends the row.
        for (int row = 0; row < p.rows; ++row) {
            for (int ch = 0; ch < s.channels; ++ch) {
                const TrackerCell& c = p.cells[size_t(row * s.channels + ch)];
                const uint8_t mask = uint8_t((c.sample ? 0x03 : 0) | (c.volume >= 0 ? 0x04 : 0) | (c.arpeggio ? 0x08 : 0));
                if (!mask) continue;
                b.u8(uint32_t(ch + 1) | 0x80);
                b.u8(mask);
                if (c.sample) b.u8(uint32_t(c.key + kItKeyOffset)), b.u8(c.sample);
                if (c.volume >= 0) b.u8(uint32_t(c.volume));
                if (c.arpeggio) b.u8(kItArpeggio), b.u8(c.arpeggio);
            }
            b.u8(0);
        }
        b.put16(header, uint32_t(b.v.size() - header - 8));
    }
    for (uint32_t i = 0; i < samples; ++i) {
        b.put32(dataPointers[i], uint32_t(b.v.size()));
        for (int8_t f : s.samples[i].data) b.u8(Frame(f));
    }
    return b.v;
}

}  // namespace gamedata
