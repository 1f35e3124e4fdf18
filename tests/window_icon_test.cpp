// The icon the window shows: the group its class names, else the executable's first;
// the largest image that decodes, bitmaps turned top down, PNG images read whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/resource.h"
#include "user/host.h"
#include "video/output.h"
#include "video/png/png.h"

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

void Put16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// An icon image as a bitmap: the header, rows bottom up (pixel (x, y) is
// 0xAA000000 | y << 8 | x, alpha a), then the mask. bits other than 32 make the
// header say so, with the pixels left out.
std::vector<uint8_t> BitmapImage(int size, uint16_t bits = 32) {
  std::vector<uint8_t> out;
  for (uint32_t v : {40u, static_cast<uint32_t>(size), static_cast<uint32_t>(2 * size)}) Put32(&out, v);
  Put16(&out, 1);
  Put16(&out, bits);
  for (int i = 0; i < 6; ++i) Put32(&out, 0);
  for (int y = size - 1; y >= 0 && bits == 32; --y) {
    for (int x = 0; x < size; ++x) Put32(&out, 0xAA000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x));
  }
  out.resize(out.size() + static_cast<size_t>(4 * size));  // the AND mask, 32-bit rows
  return out;
}

// A group listing images of these sizes, with these RT_ICON identifiers.
std::vector<uint8_t> Group(const std::vector<std::pair<int, uint16_t>>& images) {
  std::vector<uint8_t> out;
  Put16(&out, 0);
  Put16(&out, 1);
  Put16(&out, static_cast<uint32_t>(images.size()));
  for (const auto& [size, id] : images) {
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(0);
    out.push_back(0);
    Put16(&out, 1);
    Put16(&out, 32);
    Put32(&out, 0);
    Put16(&out, id);
  }
  return out;
}

class WindowIcon : public testing::Test {
 protected:
  void TearDown() override {
    kernel::ResourceTableForTesting(nullptr, 0);
    user::ResetWindowManager();
  }
  // The process window, of a class whose icon is LoadIconA(instance, group).
  void MakeWindow(uint16_t group) {
    user::ResetWindowManager();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(group));
    wc.lpszClassName = "Surface";
    ASSERT_NE(RegisterClassA(&wc), 0);
    ASSERT_NE(CreateWindowExA(0, "Surface", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  }
  void UseResources() {
    table_ = {
        {14, nullptr, 9, nullptr, group_nine_.data(), static_cast<uint32_t>(group_nine_.size())},
        {14, nullptr, 5, nullptr, group_five_.data(), static_cast<uint32_t>(group_five_.size())},
        {3, nullptr, 1, nullptr, one_.data(), static_cast<uint32_t>(one_.size())},
        {3, nullptr, 2, nullptr, two_.data(), static_cast<uint32_t>(two_.size())},
        {3, nullptr, 3, nullptr, deep_.data(), static_cast<uint32_t>(deep_.size())},
    };
    kernel::ResourceTableForTesting(table_.data(), table_.size());
  }

  std::vector<uint8_t> one_ = BitmapImage(1), two_ = BitmapImage(2), deep_ = BitmapImage(4, 24);
  std::vector<uint8_t> group_nine_ = Group({{1, 1}, {2, 2}});  // the 2x2 image is the larger
  std::vector<uint8_t> group_five_ = Group({{4, 3}, {1, 1}});  // the 4x4 one is 24-bit
  std::vector<kernel::ResourceRecord> table_;
};

TEST_F(WindowIcon, TheClasssGroupsLargestImageTopDown) {
  UseResources();
  MakeWindow(9);
  video::Icon icon;
  ASSERT_TRUE(user::ProcessWindowIcon(&icon));
  EXPECT_EQ(icon.width, 2);
  EXPECT_EQ(icon.height, 2);
  EXPECT_EQ(icon.argb, (std::vector<uint32_t>{0xAA000000, 0xAA000001, 0xAA000100, 0xAA000101}));
}

TEST_F(WindowIcon, WithoutOneOfTheClasssTheFirstGroupAndWhatOfItDecodes) {
  UseResources();
  MakeWindow(32512);  // as the demo asks: IDI_APPLICATION's number, which it doesn't hold
  video::Icon icon;
  ASSERT_TRUE(user::ProcessWindowIcon(&icon));
  // Group 5, the lowest identifier; its 4x4 image is 24-bit, so the 1x1 one.
  EXPECT_EQ(icon.width, 1);
  EXPECT_EQ(icon.argb, std::vector<uint32_t>{0xAA000000});
}

TEST_F(WindowIcon, NoneWithoutAGroup) {
  const kernel::ResourceRecord none[] = {{3, nullptr, 1, nullptr, one_.data(), static_cast<uint32_t>(one_.size())}};
  kernel::ResourceTableForTesting(none, 1);
  MakeWindow(1);
  video::Icon icon;
  EXPECT_FALSE(user::ProcessWindowIcon(&icon));
}

// The executable's own: group 124's largest image is the 256x256 PNG, a round
// shape on a transparent square.
TEST_F(WindowIcon, TheDemosIconIsItsLargestImage) {
  MakeWindow(32512);
  video::Icon icon;
  ASSERT_TRUE(user::ProcessWindowIcon(&icon));
  ASSERT_EQ(icon.width, 256);
  ASSERT_EQ(icon.height, 256);
  EXPECT_EQ(icon.argb[0] >> 24, 0u) << "a corner is transparent";
  EXPECT_EQ(icon.argb[128 * 256 + 128] >> 24, 0xFFu) << "the middle is opaque";
}

// A real PNG of size x size, as the capture writes them.
std::vector<uint8_t> PngImage(int size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size, 7);
  PALETTEENTRY palette[256] = {};
  FILE* file = tmpfile();
  std::string error;
  EXPECT_TRUE(video::WriteIndexedPng(fileno(file), pixels.data(), size, size, size, palette, &error)) << error;
  std::vector<uint8_t> out(static_cast<size_t>(lseek(fileno(file), 0, SEEK_END)));
  EXPECT_EQ(pread(fileno(file), out.data(), out.size(), 0), static_cast<ssize_t>(out.size()));
  fclose(file);
  return out;
}

// A PNG whose header claims width x height, and nothing after it: a few bytes that
// would ask for gigabytes if believed.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  }
  for (int b : {8, 6, 0, 0, 0}) out.push_back(static_cast<uint8_t>(b));  // 8-bit RGBA
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 12; i < out.size(); ++i) {
    crc ^= out[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc = ~crc;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
  return out;
}

// A PNG image is held to its directory entry and to 256x256, refused from its header
// before anything is allocated for it; a bitmap to its entry too.
TEST_F(WindowIcon, AnImageLargerThanItsEntryOr256IsRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int listed;  // the entry's size; 256 is listed as 0
    bool shown;
  };
  const Case cases[] = {
      {"as listed", PngImage(2), 2, true},
      {"larger than listed", PngImage(2), 1, false},
      {"65536 square in a 256 entry", PngClaiming(65536, 65536), 256, false},
      {"a million wide, one high", PngClaiming(1000000, 1), 256, false},
      {"100000 square", PngClaiming(100000, 100000), 256, false},
      {"a bitmap as listed", BitmapImage(2), 2, true},
      {"a bitmap larger than listed", BitmapImage(2), 1, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> group = Group({{c.listed == 256 ? 0 : c.listed, 1}});
    table_ = {
        {14, nullptr, 9, nullptr, group.data(), static_cast<uint32_t>(group.size())},
        {3, nullptr, 1, nullptr, c.image.data(), static_cast<uint32_t>(c.image.size())},
    };
    kernel::ResourceTableForTesting(table_.data(), table_.size());
    MakeWindow(9);
    video::Icon icon;
    EXPECT_EQ(user::ProcessWindowIcon(&icon), c.shown) << c.what;
    if (c.shown) {
      EXPECT_EQ(icon.width, 2) << c.what;
    }
  }
}

}  // namespace
