// _lopen, _lread and _lclose: reading a file through a handle, and the handles,
// modes and files they refuse.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault/fault.h"
#include "kernel/file.h"
#include "support/bitmap_fixtures.h"
#include "windows.h"

namespace {

// _lread returns an unsigned count, so its failure value is HFILE_ERROR, -1, converted to
// 0xFFFFFFFF.
const UINT kReadError = static_cast<UINT>(HFILE_ERROR);

class FileTest : public testing::Test {
 protected:
  // Every test must close what it opened, even a handle it needs no further, or the count here
  // fails it.
  void TearDown() override {
    fault::Arm(nullptr, 0);
    EXPECT_EQ(kernel::OpenFileCount(), 0) << "a handle was left open";
  }
};

// Gives 1, 8, 15 and so on, modulo 256: byte 36 is 253 and byte 37 wraps to 4. The values repeat
// only after 256 bytes, so a piece read from a slightly wrong offset shows up in a comparison.
std::vector<uint8_t> Numbered(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

TEST_F(FileTest, ReadsInPiecesUpToTheEnd) {
  const std::vector<uint8_t> bytes = Numbered(1000);
  fixtures::ScratchFile file(bytes);
  const HFILE f = _lopen(file.path(), OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(kernel::OpenFileCount(), 1);
  // Twice the file's size and filled with 0xEE, so a write past the last byte read can be seen at
  // index 1000. The pieces add up as 14 + 40 = 54, then 946 of the 1024 bytes asked for.
  std::vector<uint8_t> got(2000, 0xEE);
  EXPECT_EQ(_lread(f, got.data(), 14), 14u);
  EXPECT_EQ(_lread(f, got.data() + 14, 40), 40u);
  EXPECT_EQ(_lread(f, got.data() + 54, 1024), 1000u - 54u);  // the rest, short
  EXPECT_EQ(_lread(f, got.data(), 10), 0u);                  // at the end
  EXPECT_EQ(_lread(f, nullptr, 0), 0u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got.begin()));
  EXPECT_EQ(got[1000], 0xEE) << "wrote past what it read";
  EXPECT_EQ(_lclose(f), 0);
}

TEST_F(FileTest, HandlesOnlyLiveBetweenOpenAndClose) {
  fixtures::ScratchFile file(Numbered(10));
  const HFILE f = _lopen(file.path(), OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  uint8_t byte = 0;
  // A null buffer is refused once a byte is asked for, though a count of 0 accepts it. The refusal
  // leaves the handle open, as the close after it shows.
  EXPECT_EQ(_lread(f, nullptr, 1), kReadError);
  ASSERT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lread(f, &byte, 1), kReadError);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);

  // Descriptors the layer didn't open through _lopen, standard input among them,
  // are no handles: neither read nor closed.
  for (HFILE other : {HFILE_ERROR, 0, 1, 2, 1000}) {
    EXPECT_EQ(_lread(other, &byte, 1), kReadError) << other;
    EXPECT_EQ(_lclose(other), HFILE_ERROR) << other;
  }
  EXPECT_NE(fcntl(0, F_GETFD), -1) << "standard input was closed";
}

TEST_F(FileTest, OpensRegularFilesForReadingOnly) {
  fixtures::ScratchFile file(Numbered(10));
  EXPECT_EQ(_lopen(file.path(), OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(_lopen(file.path(), OF_READWRITE), HFILE_ERROR);
  EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen("", OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen((std::string(file.path()) + ".missing").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen(testing::TempDir().c_str(), OF_READ), HFILE_ERROR) << "a folder";
  EXPECT_EQ(_lopen("/dev/zero", OF_READ), HFILE_ERROR) << "a device";

  // A pipe nobody writes to would block a reader for ever: refused at once.
  const std::string fifo = std::string(file.path()) + ".fifo";
  // The pipe is made beside the scratch file and removed by hand below; the check between is an
  // EXPECT, so the removal runs even when it fails.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(_lopen(fifo.c_str(), OF_READ), HFILE_ERROR);
  std::remove(fifo.c_str());
}

TEST_F(FileTest, OpenHandlesAreBounded) {
  fixtures::ScratchFile file(Numbered(10));
  std::vector<HFILE> open;
  // The limit of 100 only ends the loop should no open be refused. Sixteen opens succeed and the
  // seventeenth breaks out.
  for (int i = 0; i < 100; ++i) {
    const HFILE f = _lopen(file.path(), OF_READ);
    if (f == HFILE_ERROR) break;
    open.push_back(f);
  }
  EXPECT_EQ(open.size(), 16u);
  for (HFILE f : open) EXPECT_EQ(_lclose(f), 0);
  const HFILE again = _lopen(file.path(), OF_READ);
  EXPECT_NE(again, HFILE_ERROR) << "closing gave the handles back";
  _lclose(again);
}

TEST_F(FileTest, FaultPointFailsTheNamedOpen) {
  fixtures::ScratchFile file(Numbered(10));
  // Only the first open is named, so the second, of the same file, succeeds. The failed one must
  // not leave a handle counted as open.
  const fault::Fault faults[] = {{FaultOp::lopen, 1, E_FAIL}};
  fault::Arm(faults, 1);
  EXPECT_EQ(_lopen(file.path(), OF_READ), HFILE_ERROR);
  const HFILE f = _lopen(file.path(), OF_READ);
  EXPECT_NE(f, HFILE_ERROR);
  _lclose(f);
}

TEST_F(FileTest, WholeFileReadsStopAtTheirBound) {
  const std::vector<uint8_t> bytes = Numbered(300);
  fixtures::ScratchFile file(bytes);
  std::vector<uint8_t> got;
  // The bound is inclusive: 300 bytes fit a bound of 300, and 299 refuses the file instead of
  // cutting it short. /dev/zero has no end, so reading on until the end would never return.
  ASSERT_TRUE(kernel::ReadWholeFile(file.path(), 300, &got));
  EXPECT_EQ(got, bytes);
  EXPECT_FALSE(kernel::ReadWholeFile(file.path(), 299, &got));
  EXPECT_FALSE(kernel::ReadWholeFile("/dev/zero", 1 << 20, &got));
}

}  // namespace
