// FFmpeg's libraries (libavutil, libavcodec, libavformat), loaded when a recording
// starts rather than linked: a run that records nothing maps none of them, nor the
// codec libraries they bring. The functions the clip encoder calls, by name.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <string>

namespace video {

// clang-format off
#define QUIB_FFMPEG_FUNCTIONS(X) \
  X(avutil_version) \
  X(av_frame_alloc) \
  X(av_frame_free) \
  X(av_frame_get_buffer) \
  X(av_frame_make_writable) \
  X(av_malloc) \
  X(av_freep) \
  X(av_dict_set) \
  X(av_dict_free) \
  X(av_strerror) \
  X(av_log_set_level) \
  X(avcodec_version) \
  X(avcodec_find_encoder_by_name) \
  X(avcodec_alloc_context3) \
  X(avcodec_open2) \
  X(avcodec_free_context) \
  X(avcodec_send_frame) \
  X(avcodec_receive_packet) \
  X(avcodec_parameters_from_context) \
  X(av_packet_alloc) \
  X(av_packet_free) \
  X(av_packet_rescale_ts) \
  X(avformat_version) \
  X(avformat_alloc_output_context2) \
  X(avformat_free_context) \
  X(avformat_new_stream) \
  X(avformat_write_header) \
  X(av_interleaved_write_frame) \
  X(av_write_trailer) \
  X(avio_alloc_context) \
  X(avio_context_free) \
  X(avio_flush)
// clang-format on

struct Ffmpeg {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a function's name, not an expression
#define QUIB_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  QUIB_FFMPEG_FUNCTIONS(QUIB_FFMPEG_MEMBER)
#undef QUIB_FFMPEG_MEMBER
};

// The libraries, loaded once for the process; null with the reason (not installed,
// another major version than the build's headers, a function missing).
const Ffmpeg* LoadFfmpeg(std::string* why_not);

}  // namespace video
