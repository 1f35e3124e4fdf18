// The executable's resources: the two bitmaps, the icon group and the version block
// as res/ holds them, found through FindResourceA, LoadResource, LockResource and
// SizeofResource; and what those refuse.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault/fault.h"
#include "kernel/resource.h"
#include "support/bitmap_fixtures.h"
#include "support/param_name.h"
#include "windows.h"

namespace {

// The defaults, null data and size 0, are what a lookup that finds nothing gives.
struct Found {
  const uint8_t* data = nullptr;
  DWORD size = 0;
};

// Takes a resource through the whole chain: find, load, lock. The size comes from the find handle,
// not from the locked pointer.
Found Load(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC info = FindResourceA(module, name, type);
  if (!info) return {};
  return {static_cast<const uint8_t*>(LockResource(LoadResource(module, info))), SizeofResource(module, info)};
}

// Joins the bytes low one first, so p needs no alignment: 28 00 in hex reads as 40.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return U16(p) | (static_cast<uint32_t>(U16(p + 2)) << 16); }

class ResourceTest : public testing::Test {
 protected:
  // Disarms the faults after each test of this fixture, even one that ended early on a failed
  // ASSERT, so they can't reach the next.
  void TearDown() override { fault::Arm(nullptr, 0); }
};

struct BitmapCase {
  int id;
  const char* file;
  DWORD size;  // the packed bitmap: the file without its 14-byte header
};

class BitmapResourceTest : public ResourceTest, public testing::WithParamInterface<BitmapCase> {};

// The file's length is asserted first, which keeps the comparison from byte 14 on inside the
// buffer: for bitmap 122, 65064 + 14 = 65078 bytes. A null module and the handle of the running
// executable must both lead to the same resource.
TEST_P(BitmapResourceTest, IsTheFileBehindItsFileHeader) {
  const BitmapCase& c = GetParam();
  const std::vector<uint8_t> file = fixtures::ReadSourceFile(c.file);
  ASSERT_EQ(file.size(), c.size + 14u) << c.file;
  for (HMODULE module : {static_cast<HMODULE>(nullptr), GetModuleHandleA(nullptr)}) {
    const Found r = Load(module, MAKEINTRESOURCEA(c.id), RT_BITMAP);
    ASSERT_NE(r.data, nullptr);
    ASSERT_EQ(r.size, c.size);
    EXPECT_EQ(std::memcmp(r.data, file.data() + 14, c.size), 0);
    EXPECT_EQ(U32(r.data), 40u);  // starts with its info header
  }
  // "#123" is identifier 123, as the published lookup reads it.
  char text[8];
  std::snprintf(text, sizeof text, "#%d", c.id);
  // The loop has already shown that the identifier is found, so two equal handles here can't be
  // two nulls.
  EXPECT_EQ(FindResourceA(nullptr, text, RT_BITMAP), FindResourceA(nullptr, MAKEINTRESOURCEA(c.id), RT_BITMAP));
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, BitmapResourceTest,
                         testing::Values(BitmapCase{122, "res/glyphs.bmp", 65064},
                                         BitmapCase{123, "res/logo.bmp", 38952}),
                         [](const testing::TestParamInfo<BitmapCase>& p) {
                           return "bitmap_" + std::to_string(p.param.id);
                         });

// The file and the group describe the same images with entries of different sizes. A file entry
// has 16 bytes and ends in a 4-byte offset; a group entry has 14 and ends in a 2-byte resource
// number. The first 12 bytes are common to both.
TEST_F(ResourceTest, IconGroupListsEveryImageOfTheIconFile) {
  const std::vector<uint8_t> ico = fixtures::ReadSourceFile("res/quib.ico");
  ASSERT_GE(ico.size(), 6u);
  const Found group = Load(nullptr, MAKEINTRESOURCEA(124), RT_GROUP_ICON);
  ASSERT_NE(group.data, nullptr);
  const uint16_t count = U16(ico.data() + 4);
  ASSERT_GT(count, 0);
  // A 6-byte header and one entry for each image: three images would make 6 + 42 = 48 bytes.
  ASSERT_EQ(group.size, 6u + 14u * count);
  EXPECT_EQ(U16(group.data), 0);
  EXPECT_EQ(U16(group.data + 2), 1);  // icons, not cursors
  EXPECT_EQ(U16(group.data + 4), count);
  for (int k = 0; k < count; ++k) {
    const uint8_t* file_entry = ico.data() + 6 + 16 * k;
    const uint8_t* entry = group.data + 6 + 14 * k;
    // Size, colours, planes, bits and length as the file gives them; then the number
    // of the icon resource that holds the image.
    EXPECT_EQ(std::memcmp(entry, file_entry, 12), 0) << "entry " << k;
    const Found image = Load(nullptr, MAKEINTRESOURCEA(U16(entry + 12)), RT_ICON);
    ASSERT_NE(image.data, nullptr) << "entry " << k;
    const uint32_t length = U32(file_entry + 8);
    const uint32_t offset = U32(file_entry + 12);
    ASSERT_EQ(image.size, length);
    // Checked before the comparison, which would otherwise read past the end of the file's bytes.
    ASSERT_LE(offset + length, ico.size());
    EXPECT_EQ(std::memcmp(image.data, ico.data() + offset, length), 0) << "entry " << k;
  }
}

// One node of a version block: key, value and children.
struct VersionNode {
  std::string key;
  std::vector<uint8_t> value;
  std::vector<VersionNode> children;
};

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// Reads the node at `at`, checking that it and its children lie inside the block.
bool ReadNode(const uint8_t* block, size_t size, size_t at, VersionNode* out) {
  // The three 16-bit header fields must lie inside the block before they are read.
  if (at + 6 > size) return false;
  const size_t length = U16(block + at);
  const size_t value_length = U16(block + at + 2);
  const uint16_t type = U16(block + at + 4);
  const size_t end = at + length;
  // A length under 6 could not cover the header. Refusing it also ensures that the child loop
  // below moves forward, since it steps by the child's length.
  if (end > size || length < 6) return false;
  size_t p = at + 6;
  while (p + 2 <= end && U16(block + p) != 0) out->key += static_cast<char>(block[p]), p += 2;
  // Skips the key's terminator and the padding. For the root, the 15 characters of VS_VERSION_INFO
  // run from 6 to 36, the terminator ends at 38, and the value starts at 40. A key with no
  // terminator leaves p beyond the end, and the next check refuses it.
  p = Align4(p + 2);
  const size_t value_bytes = type == 1 ? 2 * value_length : value_length;  // text counts characters
  if (p + value_bytes > end) return false;
  out->value.assign(block + p, block + p + value_bytes);
  // Children start on 4-byte boundaries, and the padding between them is in no child's length: one
  // of 50 bytes at 92 ends at 142, and the next starts at 144. Padding after the last child takes
  // p to the end or past it and is not read as another node.
  for (p = Align4(p + value_bytes); p < end; p = Align4(p)) {
    VersionNode child;
    if (!ReadNode(block, size, p, &child)) return false;
    p += U16(block + p);
    out->children.push_back(child);
  }
  return true;
}

// Keeps the low byte of each UTF-16 unit, which is enough for ASCII text, and stops at the first
// low byte that is zero. An odd byte at the end is ignored.
std::string Utf16Text(const std::vector<uint8_t>& value) {
  std::string text;
  for (size_t i = 0; i + 1 < value.size() && value[i]; i += 2) text += static_cast<char>(value[i]);
  return text;
}

TEST_F(ResourceTest, VersionBlockCarriesTheProjectsVersion) {
  const Found block = Load(nullptr, MAKEINTRESOURCEA(1), RT_VERSION);
  ASSERT_NE(block.data, nullptr);
  VersionNode root;
  ASSERT_TRUE(ReadNode(block.data, block.size, 0, &root));
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  // The root's own length has to account for the whole resource, with nothing after it.
  EXPECT_EQ(U16(block.data), block.size);
  ASSERT_EQ(root.value.size(), 52u);
  const uint8_t* fixed = root.value.data();
  EXPECT_EQ(U32(fixed), 0xFEEF04BDu);

  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(QUIB_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  // Each version takes two 32-bit words, with major and minor in the first and patch in the high
  // half of the second. Version 1.2.3 would give 0x00010002 and 0x00030000.
  EXPECT_EQ(U32(fixed + 8), (major << 16) | minor);  // file version
  EXPECT_EQ(U32(fixed + 12), patch << 16);
  EXPECT_EQ(U32(fixed + 16), (major << 16) | minor);  // product version
  EXPECT_EQ(U32(fixed + 20), patch << 16);

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  EXPECT_EQ(strings.key, "StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  EXPECT_EQ(strings.children[0].key, "040904b0");
  std::map<std::string, std::string> texts;
  // A string missing from the block reads back from the map as empty, so the checks below fail on
  // it.
  for (const VersionNode& s : strings.children[0].children) texts[s.key] = Utf16Text(s.value);
  EXPECT_EQ(texts["FileVersion"], QUIB_VERSION);
  EXPECT_EQ(texts["ProductVersion"], QUIB_VERSION);
  EXPECT_EQ(texts["ProductName"], "quib");
  EXPECT_FALSE(texts["FileDescription"].empty());

  const VersionNode& vars = root.children[1];
  EXPECT_EQ(vars.key, "VarFileInfo");
  ASSERT_EQ(vars.children.size(), 1u);
  EXPECT_EQ(vars.children[0].key, "Translation");
  // The language and code page of the key 040904b0 again, now as two little-endian words: 0x0409
  // and 0x04B0.
  EXPECT_EQ(vars.children[0].value, (std::vector<uint8_t>{0x09, 0x04, 0xB0, 0x04}));
}

TEST_F(ResourceTest, RefusesWhatIsNotThere) {
  // Its address serves as a module handle and as a resource handle that no lookup gave out.
  int foreign = 0;
  const HMODULE other = reinterpret_cast<HMODULE>(&foreign);
  struct Case {
    const char* what;
    HMODULE module;
    LPCSTR name;
    LPCSTR type;
  } cases[] = {
      {"bitmap 123 as an icon", nullptr, MAKEINTRESOURCEA(123), RT_ICON},
      {"no bitmap 121", nullptr, MAKEINTRESOURCEA(121), RT_BITMAP},
      {"identifier 0", nullptr, nullptr, RT_BITMAP},
      {"no type", nullptr, MAKEINTRESOURCEA(123), nullptr},
      {"no such name", nullptr, "LOGO", RT_BITMAP},
      {"'#' alone", nullptr, "#", RT_BITMAP},
      {"'#12x'", nullptr, "#12x", RT_BITMAP},
      {"'#65659' (123 past 16 bits)", nullptr, "#65659", RT_BITMAP},
      {"another module", other, MAKEINTRESOURCEA(123), RT_BITMAP},
  };
  // Several rows ask for 123, which does exist as a bitmap, so only the part named in the row can
  // cause the refusal. 65659 is 65536 + 123: a parser that kept just the low 16 bits would find
  // the logo.
  for (const Case& c : cases) EXPECT_EQ(FindResourceA(c.module, c.name, c.type), nullptr) << c.what;

  // Handles that FindResourceA didn't give are refused, not followed.
  const HRSRC bogus = reinterpret_cast<HRSRC>(&foreign);
  EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
  EXPECT_EQ(LockResource(bogus), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  const HRSRC logo = FindResourceA(nullptr, MAKEINTRESOURCEA(123), RT_BITMAP);
  ASSERT_NE(logo, nullptr);
  // A genuine resource handle is still refused when it comes with the wrong module.
  EXPECT_EQ(LoadResource(other, logo), nullptr);
  EXPECT_EQ(SizeofResource(other, logo), 0u);
}

TEST_F(ResourceTest, NamedResourcesAndNamedTypesMatchWithoutCase) {
  // Both records share these bytes, so the sizes 5 and 3 tell which one was found. The buffer has
  // to outlive the lookups made through the table.
  std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  const kernel::ResourceRecord table[] = {
      {0, "Tune", 0, "Title", bytes.data(), 5},
      {2, nullptr, 7, nullptr, bytes.data(), 3},
  };
  // Replaces the executable's own table until the call with null below brings it back. The checks
  // in between are EXPECTs, so a failure can't leave the test before the table is restored.
  kernel::ResourceTableForTesting(table, 2);
  EXPECT_EQ(Load(nullptr, "TITLE", "tune").data, bytes.data());
  EXPECT_EQ(Load(nullptr, "title", "TUNE").size, 5u);
  EXPECT_EQ(FindResourceA(nullptr, "Title", RT_BITMAP), nullptr);                // a named type is no integer one
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(123), RT_BITMAP), nullptr);  // the real table is away
  EXPECT_EQ(Load(nullptr, "#7", "#2").size, 3u);
  kernel::ResourceTableForTesting(nullptr, 0);
  EXPECT_EQ(FindResourceA(nullptr, "Title", "Tune"), nullptr);
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(123), RT_BITMAP), nullptr);
}

TEST_F(ResourceTest, FaultPointsFailTheirCallOnly) {
  // The number picks which call of that operation fails: the second FindResourceA and the first
  // LockResource. The calls around them must succeed, so adding a lookup or a lock to this test
  // shifts which one is hit.
  const fault::Fault faults[] = {{FaultOp::FindResourceA, 2, E_FAIL}, {FaultOp::LockResource, 1, E_FAIL}};
  fault::Arm(faults, 2);
  const HRSRC first = FindResourceA(nullptr, MAKEINTRESOURCEA(123), RT_BITMAP);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(123), RT_BITMAP), nullptr);
  // The failure is used up, and the same lookup gives the same handle as before it.
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(123), RT_BITMAP), first);
  const HGLOBAL loaded = LoadResource(nullptr, first);
  EXPECT_EQ(LockResource(loaded), nullptr);
  EXPECT_NE(LockResource(loaded), nullptr);
}

}  // namespace
