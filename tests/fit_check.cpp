// quib-fit-check FRAME.png PICTURE.rgb WIDTH HEIGHT: whether a picture taken from the
// screen (raw 8-bit RGB, WIDTH x HEIGHT, as ImageMagick's rgb: writes it) is a
// captured frame scaled by area (support/area_model.h): within 2 of the exact average
// in every channel. Prints the worst difference; exit 0 when every pixel is within,
// 1 otherwise, 2 for bad arguments or unreadable files.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/area_model.h"
#include "support/indexed_png.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: quib-fit-check FRAME.png PICTURE.rgb WIDTH HEIGHT\n");
    return 2;
  }
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  quibtest::IndexedImage frame;
  std::string error;
  if (!quibtest::ReadIndexedPng(argv[1], &frame, &error) || width <= 0 || height <= 0) {
    std::fprintf(stderr, "quib-fit-check: %s\n", error.empty() ? "bad picture size" : error.c_str());
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.size() != static_cast<size_t>(width) * height * 3) {
    std::fprintf(stderr, "quib-fit-check: %s holds %zu bytes, not %dx%d RGB\n", argv[2], bytes.size(), width, height);
    return 2;
  }
  std::vector<uint32_t> source, picture;
  for (uint8_t index : frame.pixels) {
    const PALETTEENTRY e = index < frame.palette.size() ? frame.palette[index] : PALETTEENTRY{0, 0, 0, 0};
    source.push_back(uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue);
  }
  for (size_t i = 0; i < bytes.size(); i += 3) {
    picture.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
  }
  const area_model::Comparison c = area_model::Compare(source, frame.width, frame.height, picture, width, height, 2.0);
  std::printf("worst %d, %lld pixels beyond 2", c.worst, static_cast<long long>(c.beyond));
  if (c.beyond > 0) std::printf(", the first at %d,%d", c.first_x, c.first_y);
  std::printf("\n");
  return c.beyond == 0 ? 0 : 1;
}
