// StartGuarded, the guard around SDL's video start-up in the window module: a crash
// inside it (SDL 2.26's Wayland driver on a compositor with no seat) is a failed call
// with its signal, and quib goes on; outside it, and under the X11 guard while the
// connection stands, a crash is still a crash.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <csignal>
#include <cstdlib>

#include "video/sdl/guard/x11_connection.h"

namespace {

// A write to a page that may not be touched: a real SIGSEGV, and no undefined
// behaviour for the sanitizers to stop first (as a null pointer would be).
void Segfault() {
  static void* const page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  *static_cast<volatile int*>(page) = 1;
}

class StartGuardTest : public testing::Test {
 protected:
  void SetUp() override { video::InstallX11Handlers(); }
};

TEST_F(StartGuardTest, ACallThatReturnsIsKeptAndNamesNoFault) {
  int fault = -1;
  int ran = 0;
  EXPECT_TRUE(video::StartGuarded([&] { ran = 7; }, &fault));
  EXPECT_EQ(ran, 7);
  EXPECT_EQ(fault, 0);
}

TEST_F(StartGuardTest, EachFaultAbandonsTheCallWithItsSignal) {
  const struct {
    const char* what;
    void (*crash)();
    int signal;
  } cases[] = {
      {"a write to a page that can't be written", Segfault, SIGSEGV},
      {"abort()", [] { std::abort(); }, SIGABRT},
      {"a bus error", [] { raise(SIGBUS); }, SIGBUS},
  };
  for (const auto& c : cases) {
    int fault = 0;
    bool after = false;
    EXPECT_FALSE(video::StartGuarded(
        [&] {
          c.crash();
          after = true;
        },
        &fault))
        << c.what;
    EXPECT_EQ(fault, c.signal) << c.what;
    EXPECT_FALSE(after) << c.what << ": the call went on past its fault";
  }
  // The guard is armed again for the next call: the same fault is caught twice.
  int fault = 0;
  EXPECT_FALSE(video::StartGuarded([] { Segfault(); }, &fault));
  EXPECT_EQ(fault, SIGSEGV);
}

TEST_F(StartGuardTest, AFaultInANestedCallAbandonsTheOuterOneToo) {
  int fault = 0;
  bool inner_returned = false;
  EXPECT_FALSE(video::StartGuarded(
      [&] {
        video::X11Guarded([] { Segfault(); });
        inner_returned = true;
      },
      &fault));
  EXPECT_FALSE(inner_returned) << "the X11 guard took a fault with its connection standing";
  EXPECT_EQ(fault, SIGSEGV);
}

using StartGuardDeathTest = StartGuardTest;

TEST_F(StartGuardDeathTest, AFaultOutsideTheGuardIsStillACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        video::InstallX11Handlers();
        Segfault();
      },
      "");
  EXPECT_DEATH(
      {
        video::InstallX11Handlers();
        video::X11Guarded([] { Segfault(); });
      },
      "");
}

}  // namespace
