/*
 * Drives the window calls as a program would and checks what reaches the window procedure, the
 * message queue and standard error. The fixture starts each test from a reset window manager, an
 * empty queue and one hidden popup whose procedure logs messages to a global list before handing
 * them to DefWindowProcA. Sent and dispatched messages show up in that list, while posted ones are
 * read back with PeekMessageA or GetMessageA. The window manager, the resource table and the
 * signal handlers belong to the whole process, so what a test changes there has to be put back.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "kernel/resource.h"
#include "user/host.h"

namespace {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
};
// Global because a window procedure is a plain function with no way to reach the fixture. SetUp
// empties it for each test.
std::vector<Seen> seen;

// Logs before passing on, so a message that DefWindowProcA causes in turn is listed after its
// cause.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  seen.push_back({window, message, wParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

class WindowManager : public testing::Test {
 protected:
  void SetUp() override {
    user::ResetWindowManager();
    MSG drain;
    // Messages an earlier test left queued would otherwise be the first ones this test reads.
    while (PeekMessageA(&drain, nullptr, 0, 0, PM_REMOVE)) {
    }
    seen.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Surface";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Registered as "Surface" but asked for as "surface", so every test here also relies on class
    // names ignoring case.
    window = CreateWindowExA(WS_EX_TOPMOST, "surface", "Quib Is Best", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Drops whatever creation itself sent, so tests can count from zero; the dispatch test expects
    // exactly one entry.
    seen.clear();
  }
  void TearDown() override { user::ResetWindowManager(); }

  bool Saw(UINT message) const {
    for (const Seen& s : seen) {
      if (s.message == message) return true;
    }
    return false;
  }

  HWND window = nullptr;
};

TEST_F(WindowManager, ClassesAreRegisteredOnceAndFoundWithoutRegardToCase) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "SURFACE";
  EXPECT_EQ(RegisterClassA(&wc), 0) << "already registered";
  EXPECT_EQ(RegisterClassA(nullptr), 0);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowManager, TheActiveWindowIsTheProcessWindowFromItsCreationUntilDestroyed) {
  EXPECT_EQ(GetActiveWindow(), window);
  EXPECT_FALSE(IsWindowVisible(window)) << "a popup is created hidden";
  // ShowWindow returns whether the window was visible before, not whether it worked, so showing a
  // hidden window gives FALSE.
  EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0) << "a dead window gets nothing";
}

TEST_F(WindowManager, CloseDestroysTheWindowBeforeSendMessageReturns) {
  // SendMessageA calls the procedure directly, with no message loop: WM_CLOSE goes to
  // DefWindowProcA, which destroys the window, and WM_DESTROY is logged before the call returns.
  SendMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Saw(WM_DESTROY));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowManager, AltF4AsksTheWindowToClose) {
  // Bit 29 of lParam says that Alt is held down. No loop runs here, so both messages checked below
  // must arrive within this one call.
  SendMessageA(window, WM_SYSKEYDOWN, VK_F4, 1 << 29);
  EXPECT_TRUE(Saw(WM_CLOSE));
  EXPECT_TRUE(Saw(WM_DESTROY));
}

TEST_F(WindowManager, PostedMessagesComeInOrderAndQuitComesLast) {
  // Quit is asked for first and still delivered last: it waits until the posted messages are gone.
  PostQuitMessage(3);
  PostMessageA(window, WM_USER + 1, 0, 0);
  PostMessageA(window, WM_USER + 2, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u) << "PM_NOREMOVE leaves it queued";
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "a pending quit counts as waiting";
  // GetMessageA returns FALSE for WM_QUIT, which is what ends a usual message loop. The exit code
  // 3 comes in wParam, and the quit is used up, so the last peek finds nothing.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowManager, DispatchReachesTheWindowProcedure) {
  MSG msg = {window, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
  DispatchMessageA(&msg);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>('Q'));
}

// The three key messages are passed straight in and never queued, so the queue holds only what
// TranslateMessage adds: 27 for Escape, nothing for the arrow, then a lower-case q, as Shift isn't
// held.
TEST_F(WindowManager, TranslateAddsCharactersForCharacterKeysOnly) {
  const MSG escape = {window, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&escape));
  const MSG arrow = {window, WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&arrow));
  const MSG letter = {window, WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&letter));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(27));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('q'));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowManager, MessageBoxWritesOneLineToStandardError) {
  testing::internal::CaptureStderr();
  // Returns IDOK at once without waiting for anyone, so a message box can't stall a run. Caption
  // and text are joined by a colon and a space, and a newline is added.
  EXPECT_EQ(MessageBoxA(window, "Unable to flip video buffers", "Error Handler", MB_OK), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error Handler: Unable to flip video buffers\n");
}

// The set-up asks its own module for IDI_APPLICATION's number: the executable's only
// icon group is 124, so the class gets no icon.
TEST_F(WindowManager, IconsComeFromTheExecutablesIconGroupsAndStockOnesFromTheSystem) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(32512)), nullptr);
  EXPECT_NE(LoadIconA(module, MAKEINTRESOURCEA(124)), nullptr);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadCursorA(module, IDC_ARROW), nullptr) << "the executable holds no cursors";
}

// Icon groups are found through the same lookup as every other resource, so they come
// from whatever table the executable carries, and never from another module.
TEST_F(WindowManager, IconsAreLookedUpAmongTheResources) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  // Six zero bytes list no images. A handle is given all the same, so LoadIconA depends on the
  // group being found and not on a picture in it.
  const unsigned char bytes[6] = {};
  const kernel::ResourceRecord table[] = {
      {14, nullptr, 7, nullptr, bytes, sizeof bytes},  // an icon group
      {2, nullptr, 9, nullptr, bytes, sizeof bytes},   // a bitmap, no icon
  };
  kernel::ResourceTableForTesting(table, 2);
  const HICON seven = LoadIconA(module, MAKEINTRESOURCEA(7));
  EXPECT_NE(seven, nullptr);
  EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(7)), seven) << "one handle for one group";
  EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(9)), nullptr) << "a bitmap is no icon group";
  EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(124)), nullptr) << "the compiled-in table is away";
  // The address of a local serves as a handle that can't equal the module's own.
  int other_module = 0;
  EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(&other_module), MAKEINTRESOURCEA(7)), nullptr) << "another module";
  // Null and zero bring the compiled-in table back, as the next line confirms. TearDown doesn't do
  // this, and the table above is a local that is gone once the test ends.
  kernel::ResourceTableForTesting(nullptr, 0);
  EXPECT_NE(LoadIconA(module, MAKEINTRESOURCEA(124)), nullptr);
}

// Unlike the message box, nothing is added: a text without a newline stays without one.
TEST_F(WindowManager, DebuggerOutputIsWrittenUnchanged) {
  testing::internal::CaptureStderr();
  OutputDebugStringA("handle is null\n");
  OutputDebugStringA("no newline");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "handle is null\nno newline");
}

TEST_F(WindowManager, ASignalBecomesCloseForTheWindowAndWakesAWaitingGetMessage) {
  // Has to come before the signal is sent, since SIGTERM's default action would end the test
  // process.
  user::InstallSignalHandlers();
  std::thread sender([] {
    // The delay gives GetMessageA time to find the queue empty and start waiting, so that the
    // signal has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);
  });
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  sender.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(msg.hwnd, window);
  // Restores the default action, so a later SIGTERM ends the process again instead of becoming a
  // window message.
  signal(SIGTERM, SIG_DFL);
}

}  // namespace
