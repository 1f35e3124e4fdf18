// The window's title as the platform keys' feedback, where the user looks: after the
// demo's own title, what holds now (paused, recording) and, for two seconds, what a
// key just did ("scale fit" after F9, "screenshot saved" after F12), then the
// demo's title alone again. The keys and the flip path tell it; the output shows it.
#pragma once

#include <cstdint>
#include <string>

namespace video {

// What holds until it is switched off, shown in this order.
enum class TitleState { Recording, Paused };

// How long a key's note stays in the title.
inline constexpr int64_t kTitleNoteNs = 2'000'000'000;

// The words after the title, from the states and the last note: "paused, screenshot
// saved", or empty for the title alone.
class TitleFeedback {
 public:
  void SetState(TitleState state, bool on);
  // Shown from now_ns for kTitleNoteNs, in place of the note before.
  void Note(const std::string& text, int64_t now_ns);
  std::string Words(int64_t now_ns) const;
  // When the words next change by themselves (the note running out), or -1.
  int64_t NextChangeNs() const;

 private:
  bool recording_ = false;
  bool paused_ = false;
  std::string note_;
  int64_t note_until_ns_ = 0;
};

// The process's feedback, for the keys and the flip path.
void SetTitleState(TitleState state, bool on);
void NoteInTitle(const std::string& text);
// Hands the active output the words when they changed since it was last told.
// Milliseconds until they next change by themselves (a later call shows that), or
// -1 when they won't.
int RefreshTitle();

}  // namespace video
