// The title's words from the platform keys, and handing them to the output when they change.
#include "video/title_feedback.h"

#include <chrono>

#include "video/output.h"

namespace video {

void TitleFeedback::SetState(TitleState state, bool on) {
  (state == TitleState::Recording ? recording_ : paused_) = on;
}

void TitleFeedback::Note(const std::string& text, int64_t now_ns) {
  note_ = text;
  note_until_ns_ = now_ns + kTitleNoteNs;
}

std::string TitleFeedback::Words(int64_t now_ns) const {
  std::string words;
  auto add = [&](const std::string& part) { words += (words.empty() ? "" : ", ") + part; };
  if (recording_) add("recording");
  if (paused_) add("paused");
  if (!note_.empty() && now_ns < note_until_ns_) add(note_);
  return words;
}

int64_t TitleFeedback::NextChangeNs() const { return note_.empty() ? -1 : note_until_ns_; }

namespace {

TitleFeedback feedback;
bool changed = false;  // since the output was last told
std::string shown;     // what it was told
bool note_out = true;  // the last note has run out and is shown so

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void SetTitleState(TitleState state, bool on) {
  feedback.SetState(state, on);
  changed = true;
}

void NoteInTitle(const std::string& text) {
  feedback.Note(text, NowNs());
  changed = true;
  note_out = false;
}

int RefreshTitle() {
  // Every flip comes here: with nothing new and no note running, nothing to do.
  if (!changed && note_out) return -1;
  const int64_t now = NowNs();
  const std::string words = feedback.Words(now);
  if (words != shown) {
    shown = words;
    ActiveOutput().SetTitleFeedback(shown);
  }
  changed = false;
  const int64_t next = feedback.NextChangeNs();
  if (next < 0 || next <= now) {
    note_out = true;
    return -1;
  }
  return static_cast<int>((next - now + 999'999) / 1'000'000);
}

}  // namespace video
