// The APNG clip over zlib. A frame holds the rectangle of pixels that differ from the
// frame before, drawn over it as it is (no disposal, no blending): one pass over the
// picture finds the rectangle and one deflate codes it, where a general encoder
// tries each disposal and blending and deflates every try. The indices go into the
// file as they are, under the first frame's palette, so the picture is exact at any
// colour count and needs no transparent entry.
#include "video/record/apng_encoder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "video/record/clip_timing.h"
#include "video/record/zlib_library.h"

namespace video {
namespace {

// Deflate's level for the frames' rectangles. At 6 the demo's 600 frames come to the
// size FFmpeg's APNG encoder reaches, in a fifth of its processor time; 3 costs half
// as much for 29% more bytes, 9 four times as much for 11% fewer.
constexpr int kLevel = 6;

void PutU32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

// The first and one past the last index where two rows differ, a word at a time;
// equal rows give first == count.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t count) {
  size_t x = 0;
  for (; x + 8 <= count; x += 8) {
    uint64_t wa, wb;
    std::memcpy(&wa, a + x, 8);
    std::memcpy(&wb, b + x, 8);
    if (wa != wb) break;
  }
  while (x < count && a[x] == b[x]) ++x;
  return x;
}

size_t EndOfDifference(const uint8_t* a, const uint8_t* b, size_t count) {
  size_t end = count;
  for (; end >= 8; end -= 8) {
    uint64_t wa, wb;
    std::memcpy(&wa, a + end - 8, 8);
    std::memcpy(&wb, b + end - 8, 8);
    if (wa != wb) break;
  }
  while (end > 0 && a[end - 1] == b[end - 1]) --end;
  return end;
}

struct Rect {
  int x, y, width, height;
};

class ApngEncoder final : public ClipEncoder {
 public:
  ApngEncoder(const Zlib& zlib, const ClipParams& params, int fd) : z_(zlib), params_(params), fd_(fd) {}
  ~ApngEncoder() override {
    if (stream_open_) z_.deflateEnd(&stream_);
  }

  bool Open(std::string* error);
  bool Add(const ClipFrame& frame, std::string* error) override;
  bool Finish(const std::function<bool()>& in_time, std::string* error) override;
  using ClipEncoder::Finish;
  uint64_t FramesWritten() const override { return frames_written_; }

 private:
  // A frame coded and waiting for the next one, which gives its length.
  struct Pending {
    std::vector<uint8_t> data;  // its IDAT or fdAT chunk, whole
    Rect rect{};
    uint32_t control_sequence = 0;  // its fcTL's number
    uint64_t index = 0;
  };

  Rect Changed(const ClipFrame& frame) const;
  bool Code(const ClipFrame& frame, const Rect& rect, std::string* error);
  bool WritePending(uint64_t refreshes, std::string* error);
  bool Write(const uint8_t* data, size_t size, std::string* error);
  bool Chunk(const char* type, const uint8_t* body, uint32_t size, std::string* error);
  uint32_t Crc(const uint8_t* type_and_body, size_t size) const {
    return static_cast<uint32_t>(z_.crc32(0, type_and_body, static_cast<uInt>(size)));
  }
  bool SamePalette(const PALETTEENTRY* palette) const;

  const Zlib& z_;
  ClipParams params_;
  int fd_;
  z_stream stream_{};
  bool stream_open_ = false;
  std::vector<uint8_t> last_;  // the last frame's indices, width x height
  std::vector<uint8_t> row_;   // a row of the rectangle behind its filter byte
  PALETTEENTRY palette_[256] = {};
  Pending pending_, coding_;
  bool has_pending_ = false;
  uint32_t sequence_ = 0;
  uint64_t frames_coded_ = 0, frames_written_ = 0;
};

bool ApngEncoder::Write(const uint8_t* data, size_t size, std::string* error) {
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      *error = std::string("the clip can't be written: ") + (written < 0 ? std::strerror(errno) : "nothing written");
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool ApngEncoder::Chunk(const char* type, const uint8_t* body, uint32_t size, std::string* error) {
  std::vector<uint8_t> chunk(12 + size);
  PutU32(chunk.data(), size);
  std::memcpy(chunk.data() + 4, type, 4);
  if (size > 0) std::memcpy(chunk.data() + 8, body, size);
  PutU32(chunk.data() + 8 + size, Crc(chunk.data() + 4, 4 + size));
  return Write(chunk.data(), chunk.size(), error);
}

// Where the animation's frame count is, patched when the clip ends: after the
// signature, IHDR's 25 bytes and acTL's length and type.
constexpr off_t kFrameCountAt = 8 + 25 + 8;

bool ApngEncoder::Open(std::string* error) {
  const int opened =
      z_.deflateInit2_(&stream_, kLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY, ZLIB_VERSION, sizeof stream_);
  if (opened != Z_OK) {
    *error = opened == Z_MEM_ERROR ? "no memory for the encoder" : "zlib can't be started";
    return false;
  }
  stream_open_ = true;
  try {
    last_.resize(static_cast<size_t>(params_.width) * params_.height);
    row_.resize(static_cast<size_t>(params_.width) + 1);
  } catch (const std::bad_alloc&) {
    *error = "no memory for the encoder";
    return false;
  }
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t header[13] = {};
  PutU32(header, static_cast<uint32_t>(params_.width));
  PutU32(header + 4, static_cast<uint32_t>(params_.height));
  header[8] = 8;            // bits an index
  header[9] = 3;            // indexed colour; deflate, adaptive filters and no interlace are 0
  uint8_t control[8] = {};  // the frame count, patched at the end; plays 0: it loops
  return Write(kSignature, sizeof kSignature, error) && Chunk("IHDR", header, sizeof header, error) &&
         Chunk("acTL", control, sizeof control, error);
}

bool ApngEncoder::SamePalette(const PALETTEENTRY* palette) const {
  for (int i = 0; i < 256; ++i) {
    if (palette[i].peRed != palette_[i].peRed || palette[i].peGreen != palette_[i].peGreen ||
        palette[i].peBlue != palette_[i].peBlue) {
      return false;
    }
  }
  return true;
}

Rect ApngEncoder::Changed(const ClipFrame& frame) const {
  const size_t width = static_cast<size_t>(params_.width);
  size_t left = width, right = 0;
  int top = params_.height, bottom = 0;
  for (int y = 0; y < params_.height; ++y) {
    const uint8_t* now = frame.pixels + static_cast<ptrdiff_t>(y) * frame.pitch;
    const uint8_t* before = last_.data() + static_cast<size_t>(y) * width;
    if (std::memcmp(now, before, width) == 0) continue;
    // Only what lies outside the rectangle so far can widen it.
    const size_t first = FirstDifference(now, before, left);
    const size_t end = right + EndOfDifference(now + right, before + right, width - right);
    if (first < left) left = first;
    if (end > right) right = end;
    if (top > y) top = y;
    bottom = y + 1;
  }
  // An unchanged frame is still a frame: one pixel, drawn as it was.
  if (bottom == 0) return {0, 0, 1, 1};
  return {static_cast<int>(left), top, static_cast<int>(right - left), bottom - top};
}

bool ApngEncoder::Add(const ClipFrame& frame, std::string* error) {
  Rect rect{0, 0, params_.width, params_.height};
  if (frames_coded_ == 0) {
    std::memcpy(palette_, frame.palette, sizeof palette_);
    uint8_t colours[256 * 3];
    for (int i = 0; i < 256; ++i) {
      colours[3 * i] = palette_[i].peRed;
      colours[3 * i + 1] = palette_[i].peGreen;
      colours[3 * i + 2] = palette_[i].peBlue;
    }
    if (!Chunk("PLTE", colours, sizeof colours, error)) return false;
  } else if (!SamePalette(frame.palette)) {
    *error = "the display's palette changed, and an APNG file holds one palette";
    return false;
  } else {
    rect = Changed(frame);
  }
  if (!Code(frame, rect, error)) return false;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    std::memcpy(last_.data() + static_cast<size_t>(y) * params_.width + rect.x,
                frame.pixels + static_cast<ptrdiff_t>(y) * frame.pitch + rect.x, static_cast<size_t>(rect.width));
  }
  if (has_pending_ && !WritePending(coding_.index - pending_.index, error)) return false;
  std::swap(pending_, coding_);
  has_pending_ = true;
  ++frames_coded_;
  return true;
}

// Deflates the rectangle's rows, each behind filter 0 (none): an index is a name,
// not a level, and predicting it from its neighbours only scatters the runs that
// deflate finds in flat areas.
bool ApngEncoder::Code(const ClipFrame& frame, const Rect& rect, std::string* error) {
  const bool first = frames_coded_ == 0;
  coding_.index = frame.index;
  coding_.rect = rect;
  coding_.control_sequence = sequence_++;
  // The chunk's length, type and (for fdAT) its sequence number come first.
  const size_t head = first ? 8 : 12;
  std::vector<uint8_t>& data = coding_.data;
  data.resize(head + 1024 + static_cast<size_t>(rect.width + 1) * rect.height / 4);
  z_.deflateReset(&stream_);
  stream_.next_out = data.data() + head;
  stream_.avail_out = static_cast<uInt>(data.size() - head);
  for (int y = 0; y <= rect.height; ++y) {
    const bool last_row = y == rect.height;
    if (!last_row) {
      row_[0] = 0;
      std::memcpy(row_.data() + 1, frame.pixels + static_cast<ptrdiff_t>(rect.y + y) * frame.pitch + rect.x,
                  static_cast<size_t>(rect.width));
      stream_.next_in = row_.data();
      stream_.avail_in = static_cast<uInt>(rect.width + 1);
    }
    while (true) {
      if (stream_.avail_out == 0) {
        const size_t used = data.size();
        data.resize(used * 2);
        stream_.next_out = data.data() + used;
        stream_.avail_out = static_cast<uInt>(data.size() - used);
      }
      const int done = z_.deflate(&stream_, last_row ? Z_FINISH : Z_NO_FLUSH);
      if (done == Z_STREAM_END) break;
      if (done != Z_OK && done != Z_BUF_ERROR) {
        *error = "the frame can't be compressed";
        return false;
      }
      if (!last_row && stream_.avail_in == 0) break;
    }
  }
  const size_t body = stream_.total_out + (first ? 0 : 4);
  data.resize(head + stream_.total_out + 4);
  PutU32(data.data(), static_cast<uint32_t>(body));
  std::memcpy(data.data() + 4, first ? "IDAT" : "fdAT", 4);
  if (!first) PutU32(data.data() + 8, sequence_++);
  PutU32(data.data() + 8 + body, Crc(data.data() + 4, 4 + body));
  return true;
}

bool ApngEncoder::WritePending(uint64_t refreshes, std::string* error) {
  uint8_t control[26] = {};
  PutU32(control, pending_.control_sequence);
  PutU32(control + 4, static_cast<uint32_t>(pending_.rect.width));
  PutU32(control + 8, static_cast<uint32_t>(pending_.rect.height));
  PutU32(control + 12, static_cast<uint32_t>(pending_.rect.x));
  PutU32(control + 16, static_cast<uint32_t>(pending_.rect.y));
  const FrameDelay delay = ApngDelay(refreshes, params_.refresh_hz);
  PutU16(control + 20, delay.num);
  PutU16(control + 22, delay.den);
  // Disposal 0 (none) and blending 0 (source): the rectangle replaces what was there.
  if (!Chunk("fcTL", control, sizeof control, error) || !Write(pending_.data.data(), pending_.data.size(), error)) {
    return false;
  }
  ++frames_written_;
  return true;
}

bool ApngEncoder::Finish(const std::function<bool()>& in_time, std::string* error) {
  // The last frame lasts one refresh, as a clip's frames do.
  if (has_pending_ && in_time() && !WritePending(1, error)) return false;
  has_pending_ = false;
  if (!Chunk("IEND", nullptr, 0, error)) return false;
  uint8_t count[4 + 8 + 4] = {'a', 'c', 'T', 'L'};  // acTL's type and body, then its CRC
  PutU32(count + 4, static_cast<uint32_t>(frames_written_));
  PutU32(count + 8, 0);
  PutU32(count + 12, Crc(count, 12));
  if (pwrite(fd_, count + 4, 12, kFrameCountAt) != 12) {
    *error = std::string("the clip can't be written: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool ApngAvailable(std::string* why_not) { return LoadZlib(why_not) != nullptr; }

std::unique_ptr<ClipEncoder> OpenApngEncoder(const ClipParams& params, int fd, std::string* error) {
  const Zlib* zlib = LoadZlib(error);
  if (!zlib) return nullptr;
  auto encoder = std::make_unique<ApngEncoder>(*zlib, params, fd);
  if (!encoder->Open(error)) return nullptr;
  return encoder;
}

}  // namespace video
