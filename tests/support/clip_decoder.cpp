/*
 * Turns clips and captured frames into plain RGBA so that a test can compare them pixel by pixel.
 * DecodeClip chooses between two routes, a Python script whose output file is parsed here and a
 * demux and decode loop over FFmpeg, and both fill the same frames, start times and length.
 * ReadCapturedFrame expands an indexed PNG through its palette, and its indices and colours are
 * what Psnr takes as the wanted picture.
 */
#include "support/clip_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace quibtest {
namespace {

// The sizes are compared first because the subtraction is unsigned and would wrap for a short
// text. Case counts: ".GIF" is not ".gif".
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Debian's own interpreter, where python3-pil is installed, before whatever else
// PATH names python3.
std::string Python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

// The script's file starts with width, height and frame count as text. Each frame follows as its
// duration in milliseconds, one separator byte and the raw RGBA bytes.
bool DecodeWithPil(const std::string& path, DecodedClip* clip, std::string* error) {
  const std::string out = path + ".frames";
  const std::string command =
      Python() + " " + QUIB_SOURCE_DIR "/tests/support/clip_frames.py '" + path + "' '" + out + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out, std::ios::binary);
  int frames = 0;
  if (status != 0 || !(in >> clip->width >> clip->height >> frames)) {
    *error = "PIL could not read " + path + " (" + command + ")";
    return false;
  }
  in.get();
  const size_t bytes = static_cast<size_t>(clip->width) * clip->height * 4;
  // Starts are running sums of the durations: two frames of 40 ms start at 0 and 0.04, and the
  // length is 0.08.
  double at = 0;
  for (int i = 0; i < frames; ++i) {
    double duration_ms = 0;
    in >> duration_ms;
    // Takes exactly one byte. Skipping all white space would also eat pixel bytes that happen to
    // look like it, and taking none would shift the frame by one.
    in.get();
    std::vector<uint8_t> frame(bytes);
    in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(bytes));
    if (!in) {
      *error = "PIL's frames of " + path + " end early";
      return false;
    }
    clip->frames.push_back(std::move(frame));
    clip->starts.push_back(at);
    at += duration_ms / 1000;
  }
  clip->length = at;
  std::remove(out.c_str());
  return true;
}

// One deleter for every FFmpeg type, chosen by overload. The calls that want the address of a
// pointer get that of the parameter, a local copy.
struct Closer {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
  void operator()(AVFrame* f) const { av_frame_free(&f); }
  void operator()(AVPacket* p) const { av_packet_free(&p); }
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// The frame as RGBA through the matrix and range its stream is tagged with.
bool ToRgba(const AVFrame* frame, std::vector<uint8_t>* rgba) {
  // Both sizes are the same, so this converts colours without scaling the picture; only subsampled
  // chroma is brought up to full width and height.
  std::unique_ptr<SwsContext, Closer> sws(sws_getContext(
      frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
      AV_PIX_FMT_RGBA, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
  if (!sws) return false;
  // swscale numbers its matrices as AVCOL_SPC does, so a tag can be passed on as it is. An
  // untagged stream gets the default matrix.
  const int matrix = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
  const int* coefficients = sws_getCoefficients(matrix);
  // The output is always full range (the 1). Brightness 0 and contrast and saturation of 1 << 16,
  // which is 1.0 in 16.16 fixed point, change nothing.
  sws_setColorspaceDetails(sws.get(), coefficients, frame->color_range == AVCOL_RANGE_JPEG, coefficients, 1, 0, 1 << 16,
                           1 << 16);
  rgba->assign(static_cast<size_t>(frame->width) * frame->height * 4, 0);
  uint8_t* planes[1] = {rgba->data()};
  const int pitches[1] = {frame->width * 4};
  return sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, planes, pitches) == frame->height;
}

// The clip's file with its one stream found; null with the reason.
std::unique_ptr<AVFormatContext, Closer> OpenClip(const std::string& path, std::string* error) {
  // Stays a raw pointer until the open succeeds, as a failed avformat_open_input frees the context
  // itself.
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
    *error = "FFmpeg can't open " + path;
    return nullptr;
  }
  std::unique_ptr<AVFormatContext, Closer> format(opened);
  // Callers read streams[0] without looking, and rely on this test for it.
  if (avformat_find_stream_info(format.get(), nullptr) < 0 || format->nb_streams != 1) {
    *error = path + " is not a clip of one stream";
    return nullptr;
  }
  return format;
}

bool DecodeWithFfmpeg(const std::string& path, DecodedClip* clip, std::string* error) {
  const std::unique_ptr<AVFormatContext, Closer> format = OpenClip(path, error);
  if (!format) return false;
  const AVStream* stream = format->streams[0];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  std::unique_ptr<AVCodecContext, Closer> decoder(avcodec_alloc_context3(codec));
  if (!codec || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0) {
    *error = "FFmpeg can't decode " + path;
    return false;
  }
  clip->frame_rate = av_q2d(stream->avg_frame_rate);
  std::unique_ptr<AVPacket, Closer> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, Closer> frame(av_frame_alloc());
  // A packet can yield no frame or several, so this takes frames until the decoder gives no more.
  // It returns false only when a conversion fails.
  const auto drain = [&]() {
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      std::vector<uint8_t> rgba;
      if (!ToRgba(frame.get(), &rgba)) return false;
      clip->width = frame->width;
      clip->height = frame->height;
      clip->frames.push_back(std::move(rgba));
      // Timestamps count units of the time base: 40 at 1/1000 is 0.04 s.
      const double start = static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base);
      clip->starts.push_back(start);
      // Each frame overwrites the length, so the last one shown decides it: a start of 0.96 s at
      // 25 frames a second gives 1 s.
      clip->length = start + (clip->frame_rate > 0 ? 1 / clip->frame_rate : 0);
    }
    return true;
  };
  while (av_read_frame(format.get(), packet.get()) >= 0) {
    const int sent = avcodec_send_packet(decoder.get(), packet.get());
    // Released before the result is looked at, so the packet is free for the next read on every
    // path.
    av_packet_unref(packet.get());
    if (sent < 0 || !drain()) {
      *error = "FFmpeg failed decoding " + path;
      return false;
    }
  }
  // A null packet marks the end and makes the decoder hand out the frames it was holding back.
  // Without it the clip could lose its last ones.
  avcodec_send_packet(decoder.get(), nullptr);
  if (!drain()) {
    *error = "FFmpeg failed decoding the end of " + path;
    return false;
  }
  return true;
}

}  // namespace

bool ProbeClip(const std::string& path, ClipStream* stream, std::string* error) {
  const std::unique_ptr<AVFormatContext, Closer> format = OpenClip(path, error);
  if (!format) return false;
  const AVCodecParameters* codec = format->streams[0]->codecpar;
  *stream = {format->iformat->name, avcodec_get_name(codec->codec_id), codec->width, codec->height};
  return true;
}

// ProbeClip names codecs through the same avcodec_get_name, so the two strings can be compared
// directly.
std::string CodecOfEncoder(const std::string& encoder) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
  return codec ? avcodec_get_name(codec->id) : "";
}

bool ReadCapturedFrame(const std::string& path, CapturedFrame* frame, std::string* error) {
  if (!ReadIndexedPng(path, &frame->image, error)) return false;
  // Filled up to 256 black entries, so an index past the end of a shorter palette reads as black.
  frame->palette_rgb.assign(256 * 3, 0);
  for (size_t i = 0; i < frame->image.palette.size(); ++i) {
    frame->palette_rgb[3 * i] = frame->image.palette[i].peRed;
    frame->palette_rgb[3 * i + 1] = frame->image.palette[i].peGreen;
    frame->palette_rgb[3 * i + 2] = frame->image.palette[i].peBlue;
  }
  frame->rgba.resize(frame->image.pixels.size() * 4);
  for (size_t i = 0; i < frame->image.pixels.size(); ++i) {
    const uint8_t* colour = &frame->palette_rgb[3 * frame->image.pixels[i]];
    frame->rgba[4 * i] = colour[0];
    frame->rgba[4 * i + 1] = colour[1];
    frame->rgba[4 * i + 2] = colour[2];
    frame->rgba[4 * i + 3] = 255;
  }
  return true;
}

// The clip is emptied first, since both decoders append. After a failure it may hold the frames
// decoded so far.
bool DecodeClip(const std::string& path, DecodedClip* clip, std::string* error) {
  *clip = {};
  if (EndsWith(path, ".apng") || EndsWith(path, ".png") || EndsWith(path, ".gif")) {
    return DecodeWithPil(path, clip, error);
  }
  return DecodeWithFfmpeg(path, clip, error);
}

double Psnr(const std::vector<uint8_t>& rgba, int width, int height, const uint8_t* indices,
            const std::vector<uint8_t>& palette_rgb, int scale) {
  double squared = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each index covers a block of scale by scale pixels. At width 1280 and scale 2, pixel (5,
      // 3) reads index 1 * 640 + 2 = 642. The width must be a multiple of scale, or the rows
      // drift.
      const uint8_t* want = &palette_rgb[3 * indices[(y / scale) * (width / scale) + x / scale]];
      const uint8_t* got = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        const double d = static_cast<double>(got[c]) - want[c];
        squared += d * d;
      }
    }
  }
  const double mean = squared / (3.0 * width * height);
  // Equal frames would divide by zero, so they score 99. A mean squared error of 65.025 gives a
  // ratio of 1000, or 30 dB.
  return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

}  // namespace quibtest
