// A corpus of malformed bitmaps for the loaders: a sound bitmap, copies of it each
// broken in one way, and random damage.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fixtures {

// A 16 x 4 8-bit packed bitmap with its 256 colours, rows right behind them.
std::vector<uint8_t> SoundDib();
// Where the sound bitmap's rows start in its file.
constexpr uint32_t kSoundRowsAt = 14 + 40 + 1024;

struct Malformed {
  std::string what;
  std::vector<uint8_t> dib;
};
// The sound bitmap broken in each of the ways a header can be wrong: sizes, planes,
// depths, compressions, colour counts and masks that don't fit together or with the
// bytes there.
std::vector<Malformed> MalformedDibs();

// A packed bitmap behind a file header whose offset puts the rows at rows_at.
std::vector<uint8_t> AsBmpFile(const std::vector<uint8_t>& dib, uint32_t rows_at = kSoundRowsAt);

// A packed bitmap with a few random bytes of its headers and table changed and, now
// and then, cut short.
std::vector<uint8_t> Damaged(std::vector<uint8_t> dib, std::mt19937& random);

}  // namespace fixtures
