// The media libraries' calls the video source makes, opened when the first clip is: linked into
// the program, those libraries and every codec library they bring in cost a game that plays no
// clip about 16 MB and the time to load them at start-up. Each pointer here bears the name of the
// call it stands for, so the source's code (in this namespace) reads as the libraries' own.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// X(library, call) for every call, the libraries in the order they depend on one another.
#define HOST_MEDIA_CALLS(X)                                                                          \
    X(avutil, av_log_set_level) X(avutil, av_malloc) X(avutil, av_free) X(avutil, av_freep)         \
    X(avutil, av_strerror) X(avutil, av_dict_set) X(avutil, av_dict_free) X(avutil, av_rescale)     \
    X(avutil, av_rescale_q) X(avutil, av_rescale_q_rnd) X(avutil, av_frame_alloc)                   \
    X(avutil, av_frame_free) X(avutil, av_frame_unref) X(avutil, av_channel_layout_copy)            \
    X(avutil, av_channel_layout_compare) X(avutil, av_channel_layout_uninit)                        \
    X(swresample, swr_alloc_set_opts2) X(swresample, swr_init) X(swresample, swr_free)              \
    X(swresample, swr_get_out_samples) X(swresample, swr_convert)                                   \
    X(swscale, sws_getCachedContext) X(swscale, sws_scale) X(swscale, sws_freeContext)              \
    X(avcodec, av_packet_alloc) X(avcodec, av_packet_free) X(avcodec, avcodec_find_decoder)         \
    X(avcodec, avcodec_get_name) X(avcodec, avcodec_alloc_context3) X(avcodec, avcodec_free_context) \
    X(avcodec, avcodec_parameters_to_context) X(avcodec, avcodec_open2)                             \
    X(avcodec, avcodec_send_packet) X(avcodec, avcodec_receive_frame)                               \
    X(avcodec, avcodec_flush_buffers)                                                               \
    X(avformat, avformat_alloc_context) X(avformat, avio_alloc_context) X(avformat, avio_context_free) \
    X(avformat, avformat_open_input) X(avformat, avformat_find_stream_info)                         \
    X(avformat, avformat_close_input) X(avformat, av_find_best_stream) X(avformat, av_read_frame)   \
    X(avformat, av_seek_frame)

namespace host_media {

#define HOST_MEDIA_DECLARE(library, call) extern decltype(&::call) call;
HOST_MEDIA_CALLS(HOST_MEDIA_DECLARE)
#undef HOST_MEDIA_DECLARE

// The libraries' file names, those the headers built against were made for.
struct MediaLibraryNames {
    const char* avutil;
    const char* swresample;
    const char* swscale;
    const char* avcodec;
    const char* avformat;
};
MediaLibraryNames InstalledMediaLibraries();

// Opens the libraries (once; later calls give the first one's answer) and sets every pointer.
// False with the reason when one of them, or one of their calls, is not there.
bool LoadMediaCalls(std::string* why);

// Whether the libraries named and every call are there, setting no pointer: what the first load
// does, for names other than the installed ones (the reason, say, where one is missing).
bool FindMediaCalls(const MediaLibraryNames& names, std::string* why);

}  // namespace host_media
