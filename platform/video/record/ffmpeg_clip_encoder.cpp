// The clip encoder over FFmpeg: one stream, one encoder, the muxer writing through
// callbacks into the caller's file, so the file is created and named by the layer's
// own safe writer and never by FFmpeg.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <thread>

#include "settings/clip_formats.h"
#include "video/record/clip_timing.h"
#include "video/record/ffmpeg_clip_encoder.h"
#include "video/record/ffmpeg_library.h"
#include "video/record/yuv_picture.h"

namespace video {
namespace {

// 1/60 at 60 Hz; a rate with a fraction in thousandths (59.94: 1000/59940).
AVRational RefreshTick(double hz) {
  const int whole = static_cast<int>(std::lround(hz));
  if (std::fabs(hz - whole) < 1e-9) return {1, whole};
  return {1000, static_cast<int>(std::lround(hz * 1000))};
}

// A window's clip: four threads keep 60 frames a second at 2x; more only add frames
// in flight and the memory they hold.
int LiveThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)); }

// A row's options with a value in this mode, up to the first without a key.
void SetOptions(const Ffmpeg& lib, std::span<const settings::ClipOption> options, bool live, AVDictionary** into) {
  for (const settings::ClipOption& option : options) {
    if (!option.key) break;
    const char* value = live ? option.live : option.headless;
    if (value) lib.av_dict_set(into, option.key, value, 0);
  }
}

std::string Said(const Ffmpeg& lib, const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  lib.av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

// The muxer's writes and seeks, on the caller's descriptor. A short write is carried
// on; a failing one (a full disk) ends the clip through the muxer's error.
int WriteToFile(void* opaque, uint8_t* data, int size) {
  const int fd = *static_cast<int*>(opaque);
  int left = size;
  while (left > 0) {
    const ssize_t written = write(fd, data, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? AVERROR(errno) : AVERROR(EIO);
    data += written;
    left -= static_cast<int>(written);
  }
  return size;
}

int64_t SeekInFile(void* opaque, int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat info;
    return fstat(fd, &info) == 0 ? info.st_size : AVERROR(errno);
  }
  const off_t at = lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

class FfmpegClipEncoder final : public ClipEncoder {
 public:
  FfmpegClipEncoder(const Ffmpeg& lib, const ClipParams& params, int fd) : lib_(lib), params_(params), fd_(fd) {}

  ~FfmpegClipEncoder() override {
    lib_.av_packet_free(&packet_);
    lib_.av_frame_free(&frame_);
    lib_.avcodec_free_context(&codec_);
    if (io_) lib_.av_freep(static_cast<void*>(&io_->buffer));
    lib_.avio_context_free(&io_);
    if (muxer_) lib_.avformat_free_context(muxer_);
  }

  bool Open(std::string* error);
  bool Add(const ClipFrame& frame, std::string* error) override;
  bool Finish(const std::function<bool()>& in_time, std::string* error) override;
  using ClipEncoder::Finish;
  uint64_t FramesWritten() const override { return frames_written_; }

 private:
  bool OpenEncoder(std::string* error);
  bool Fill(const ClipFrame& frame, std::string* error);
  void MapPalette(const PALETTEENTRY* palette);
  // Sends a frame (null: the end) and writes every packet the encoder gives back, or
  // at the end those it gives back while in_time() holds.
  bool Encode(AVFrame* frame, std::string* error, const std::function<bool()>& in_time = nullptr);
  bool WriteFailed(std::string* error) const;

  const Ffmpeg& lib_;
  ClipParams params_;
  int fd_;
  AVRational time_base_{};
  AVFormatContext* muxer_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int64_t last_gif_step_ = -1;
  uint64_t frames_written_ = 0;
  // The indexed formats' palette and the map from the frame's indices into it.
  bool palette_mapped_ = false;
  PALETTEENTRY frame_palette_[256] = {};
  uint8_t index_map_[256] = {};
  uint32_t clip_palette_[256] = {};
};

// PAL8's palette entries: 0xAARRGGBB in native order.
uint32_t Argb(const PALETTEENTRY& entry, uint32_t alpha) {
  return alpha << 24 | static_cast<uint32_t>(entry.peRed) << 16 | static_cast<uint32_t>(entry.peGreen) << 8 |
         entry.peBlue;
}

bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// Every colour under one index, the first that holds it: FFmpeg's GIF encoder shrinks
// a palette by colour and sends an index whose colour came earlier to index 0, and
// it tells an unchanged pixel by its index.
void BuildIndexMap(const PALETTEENTRY* palette, uint8_t* map, uint32_t* out) {
  for (int i = 0; i < 256; ++i) {
    map[i] = static_cast<uint8_t>(i);
    for (int j = 0; j < i; ++j) {
      if (SameColour(palette[i], palette[j])) {
        map[i] = static_cast<uint8_t>(j);
        break;
      }
    }
    out[i] = Argb(palette[i], 0xff);
  }
}

bool FfmpegClipEncoder::Open(std::string* error) {
  const settings::ClipFormatRow& row = settings::ClipFormatOf(params_.format);
  if (lib_.avformat_alloc_output_context2(&muxer_, nullptr, row.muxer, nullptr) < 0 || !muxer_) {
    *error = std::string("FFmpeg has no ") + row.muxer + " muxer";
    return false;
  }
  constexpr int kBufferBytes = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(lib_.av_malloc(kBufferBytes));
  io_ = buffer ? lib_.avio_alloc_context(buffer, kBufferBytes, 1, &fd_, nullptr, WriteToFile, SeekInFile) : nullptr;
  if (!io_) {
    lib_.av_freep(static_cast<void*>(&buffer));
    *error = "out of memory";
    return false;
  }
  muxer_->pb = io_;
  muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
  // One refresh a tick; GIF ticks at its own rate.
  time_base_ = params_.format == ClipFormat::Gif ? AVRational{1, kGifRate} : RefreshTick(params_.refresh_hz);
  if (!OpenEncoder(error)) return false;
  stream_ = lib_.avformat_new_stream(muxer_, nullptr);
  if (!stream_ || lib_.avcodec_parameters_from_context(stream_->codecpar, codec_) < 0) {
    *error = "the clip's stream can't be made";
    return false;
  }
  stream_->time_base = time_base_;
  stream_->avg_frame_rate = AVRational{time_base_.den, time_base_.num};
  AVDictionary* options = nullptr;
  SetOptions(lib_, row.muxer_options, params_.live, &options);
  const int written = lib_.avformat_write_header(muxer_, &options);
  lib_.av_dict_free(&options);
  if (written < 0) {
    *error = Said(lib_, "the clip's header can't be written", written);
    return false;
  }
  return !WriteFailed(error);
}

bool FfmpegClipEncoder::OpenEncoder(std::string* error) {
  const settings::ClipFormatRow& row = settings::ClipFormatOf(params_.format);
  const AVCodec* codec = lib_.avcodec_find_encoder_by_name(row.encoder);
  if (!codec) {
    *error = std::string("FFmpeg has no ") + row.encoder + " encoder";
    return false;
  }
  codec_ = lib_.avcodec_alloc_context3(codec);
  frame_ = lib_.av_frame_alloc();
  packet_ = lib_.av_packet_alloc();
  if (!codec_ || !frame_ || !packet_) {
    *error = "out of memory";
    return false;
  }
  const bool indexed = row.indexed;
  const int scale = indexed ? 1 : params_.scale;
  codec_->width = params_.width * scale;
  codec_->height = params_.height * scale;
  codec_->pix_fmt = indexed ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
  codec_->time_base = time_base_;
  codec_->framerate = AVRational{time_base_.den, time_base_.num};
  if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (!indexed) {
    // What IndexedToYuv420 writes, said in the stream so players convert it back.
    codec_->color_range = AVCOL_RANGE_MPEG;
    codec_->colorspace = AVCOL_SPC_BT709;
    codec_->color_primaries = AVCOL_PRI_BT709;
    codec_->color_trc = AVCOL_TRC_BT709;
    codec_->gop_size = 4 * static_cast<int>(std::lround(params_.refresh_hz));  // a key frame every 4 s to seek to
    // Headless, as many threads as the encoder likes; a window's clip shares the
    // machine with the demo, and each encoder thread holds frames of its own.
    codec_->thread_count = params_.live ? LiveThreads() : 0;
  }
  SetOptions(lib_, row.encoder_options, params_.live, &options);
  const int opened = lib_.avcodec_open2(codec_, codec, &options);
  lib_.av_dict_free(&options);
  if (opened < 0) {
    *error = Said(lib_, (std::string("the ") + row.encoder + " encoder can't be started").c_str(), opened);
    return false;
  }
  frame_->format = codec_->pix_fmt;
  frame_->width = codec_->width;
  frame_->height = codec_->height;
  const int allocated = lib_.av_frame_get_buffer(frame_, 0);
  if (allocated < 0) {
    *error = Said(lib_, "the clip's frame can't be made", allocated);
    return false;
  }
  return true;
}

bool FfmpegClipEncoder::Fill(const ClipFrame& frame, std::string* error) {
  // The encoder may still hold the last picture: a fresh buffer then.
  const int writable = lib_.av_frame_make_writable(frame_);
  if (writable < 0) {
    *error = Said(lib_, "the clip's frame can't be written", writable);
    return false;
  }
  if (settings::ClipFormatOf(params_.format).indexed) {
    MapPalette(frame.palette);
    for (int y = 0; y < params_.height; ++y) {
      const uint8_t* source = frame.pixels + static_cast<ptrdiff_t>(y) * frame.pitch;
      uint8_t* target = frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
      for (int x = 0; x < params_.width; ++x) target[x] = index_map_[source[x]];
    }
    std::memcpy(frame_->data[1], clip_palette_, sizeof clip_palette_);
  } else {
    IndexedToYuv420(frame.pixels, frame.pitch, params_.width, params_.height, frame.palette, params_.scale,
                    {frame_->data[0], frame_->linesize[0], frame_->data[1], frame_->linesize[1], frame_->data[2],
                     frame_->linesize[2]});
  }
  return true;
}

void FfmpegClipEncoder::MapPalette(const PALETTEENTRY* palette) {
  if (palette_mapped_ && std::memcmp(palette, frame_palette_, sizeof frame_palette_) == 0) return;
  BuildIndexMap(palette, index_map_, clip_palette_);
  std::memcpy(frame_palette_, palette, sizeof frame_palette_);
  palette_mapped_ = true;
}

bool FfmpegClipEncoder::Add(const ClipFrame& frame, std::string* error) {
  int64_t pts = static_cast<int64_t>(frame.index);
  if (params_.format == ClipFormat::Gif) {
    if (!GifKeeps(frame.index, params_.refresh_hz, last_gif_step_)) return true;
    pts = last_gif_step_ = GifStep(frame.index, params_.refresh_hz);
  }
  if (!Fill(frame, error)) return false;
  frame_->pts = pts;
  return Encode(frame_, error);
}

bool FfmpegClipEncoder::Encode(AVFrame* frame, std::string* error, const std::function<bool()>& in_time) {
  const int sent = lib_.avcodec_send_frame(codec_, frame);
  if (sent < 0) {
    *error = Said(lib_, "the encoder failed", sent);
    return false;
  }
  while (!in_time || in_time()) {
    const int received = lib_.avcodec_receive_packet(codec_, packet_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) {
      *error = Said(lib_, "the encoder failed", received);
      return false;
    }
    lib_.av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    const int written = lib_.av_interleaved_write_frame(muxer_, packet_);
    if (written < 0) {
      *error = Said(lib_, "the clip can't be written", written);
      return false;
    }
    if (WriteFailed(error)) return false;
    ++frames_written_;
  }
  return true;  // out of time: the frames the encoder still holds are left out
}

bool FfmpegClipEncoder::Finish(const std::function<bool()>& in_time, std::string* error) {
  if (!Encode(nullptr, error, in_time)) return false;
  const int ended = lib_.av_write_trailer(muxer_);
  if (ended < 0) {
    *error = Said(lib_, "the clip's end can't be written", ended);
    return false;
  }
  lib_.avio_flush(io_);
  return !WriteFailed(error);
}

bool FfmpegClipEncoder::WriteFailed(std::string* error) const {
  if (io_->error >= 0) return false;
  *error = Said(lib_, "the clip can't be written", io_->error);
  return true;
}

}  // namespace

bool FfmpegFormatAvailable(ClipFormat format, std::string* why_not) {
  const Ffmpeg* lib = LoadFfmpeg(why_not);
  if (!lib) return false;
  const settings::ClipFormatRow& row = settings::ClipFormatOf(format);
  if (!lib->avcodec_find_encoder_by_name(row.encoder)) {
    *why_not = std::string("the FFmpeg installed has no ") + row.encoder + " encoder";
    return false;
  }
  return true;
}

std::unique_ptr<ClipEncoder> OpenFfmpegClipEncoder(const ClipParams& params, int fd, std::string* error) {
  const Ffmpeg* lib = LoadFfmpeg(error);
  if (!lib) return nullptr;
  auto encoder = std::make_unique<FfmpegClipEncoder>(*lib, params, fd);
  if (!encoder->Open(error)) return nullptr;
  return encoder;
}

}  // namespace video
