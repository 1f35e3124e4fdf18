// A stub output built as a module of its own (quib-stub.so), for the test that adds
// an output by its row alone (tests/output_table_test.cpp). Each frame it is shown
// goes back to the host as a WM_USER message carrying its first pixel and width.
#include <string>

#include "video/output.h"
#include "video/window_module.h"

namespace {

class StubOutput : public video::Output {
 public:
  explicit StubOutput(const video::OutputHost& host) : host_(host) {}
  const char* Name() const override { return "stub"; }
  HRESULT SetMode(HWND, const char*, int, int) override { return DD_OK; }
  void RestoreMode() override {}
  HRESULT Present(const video::Frame& frame) override {
    host_.Post(WM_USER, frame.pixels[0], frame.width);
    return DD_OK;
  }
  void PumpEvents(int) override {}
  void ShowMessageBox(const char*, const char*) override {}
  void ScreenSize(int* width, int* height) override {
    *width = 640;
    *height = 480;
  }

 private:
  video::OutputHost host_;
};

}  // namespace

extern "C" video::Output* quib_open_stub_output(const video::OutputHost* host, std::string* why_not);
extern "C" __attribute__((visibility("default"))) video::Output* quib_open_stub_output(const video::OutputHost* host,
                                                                                       std::string* why_not) {
  (void)why_not;
  return new StubOutput(*host);
}

// The stamp the loader holds to its own build's (video/window_module.h).
extern "C" __attribute__((visibility("default"))) const video::ModuleStamp quib_module_stamp = QUIB_MODULE_STAMP;
