/*
 * Turns 16-bit PCM into a complete Ogg Vorbis file in memory. Samples are scaled to floats and
 * handed to the Vorbis analyser, its packets are gathered into Ogg pages, and each finished page
 * is appended to the result. The mono entry forwards to the interleaved one, so both share one
 * encoding path.
 */
#include "OggEncode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace gamedata {

namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, uint32_t rate) {
    return EncodeOggChannels(samples, 1, rate);
}

std::vector<uint8_t> EncodeOggChannels(const std::vector<int16_t>& interleaved, int channels, uint32_t rate) {
    std::vector<uint8_t> out;
    if (channels < 1) return out;
    // Whole frames only: 7 samples in 2 channels give 3 frames, and the last sample is dropped.
    const size_t frames = interleaved.size() / size_t(channels);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, long(rate), 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);  // a fixed serial number: the same table makes the same file
    ogg_packet header, comments, codes;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codes);
    // Flushed before any audio goes in, since Vorbis in Ogg needs the first audio packet to begin
    // a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) Append(out, page);
    size_t done = 0;
    for (bool eos = false; !eos;) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass finds n at 0 and ends the stream,
        // as empty input does at once.
        const size_t n = std::min<size_t>(frames - done, 1024);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float(interleaved[(done + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // the end of the stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // Dependents go first: the block refers to the dsp state, and that to the info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace gamedata
