// The title's feedback: the states that hold, a key's note for two seconds, and the
// output told only when the words change.
#include "video/title_feedback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/param_name.h"
#include "video/output.h"

namespace video {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

struct WordsCase {
  const char* what;
  bool recording;
  bool paused;
  const char* note;  // noted at time 0; null: none
  int64_t at_ns;     // when the words are read
  const char* words;
};

const WordsCase kWordsCases[] = {
    {"nothing", false, false, nullptr, 0, ""},
    {"paused", false, true, nullptr, 0, "paused"},
    {"recording", true, false, nullptr, 0, "recording"},
    {"both states, recording first", true, true, nullptr, 0, "recording, paused"},
    {"a note at once", false, false, "scale fit", 0, "scale fit"},
    {"a note just before two seconds", false, false, "screenshot saved", 2 * kSecond - 1, "screenshot saved"},
    {"a note at two seconds is gone", false, false, "screenshot saved", 2 * kSecond, ""},
    {"a note after the states", false, true, "screenshot saved", kSecond, "paused, screenshot saved"},
    {"the states stay when the note is gone", true, true, "scale auto", 3 * kSecond, "recording, paused"},
};

class TitleWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(TitleWordsTest, SayWhatHoldsAndWhatAKeyJustDid) {
  const WordsCase& c = GetParam();
  TitleFeedback feedback;
  feedback.SetState(TitleState::Recording, c.recording);
  feedback.SetState(TitleState::Paused, c.paused);
  if (c.note) feedback.Note(c.note, 0);
  EXPECT_EQ(feedback.Words(c.at_ns), c.words) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleWordsTest, testing::ValuesIn(kWordsCases), quibtest::ByWhat());

TEST(TitleFeedback, ALaterNoteTakesThePlaceOfTheOneBefore) {
  TitleFeedback feedback;
  feedback.Note("scale integer", 0);
  feedback.Note("scale fit", kSecond);
  EXPECT_EQ(feedback.Words(kSecond), "scale fit");
  // Two seconds from the later note, not the first.
  EXPECT_EQ(feedback.Words(2 * kSecond + kSecond / 2), "scale fit");
  EXPECT_EQ(feedback.NextChangeNs(), 3 * kSecond);
  EXPECT_EQ(feedback.Words(3 * kSecond), "");
}

TEST(TitleFeedback, NoChangeComesWithoutANote) {
  TitleFeedback feedback;
  feedback.SetState(TitleState::Paused, true);
  EXPECT_EQ(feedback.NextChangeNs(), -1);
}

// Every title the output was given.
class TitleOutput final : public Output {
 public:
  explicit TitleOutput(std::vector<std::string>* titles) : titles_(titles) {}
  const char* Name() const override { return "titles"; }
  HRESULT SetMode(HWND, const char*, int, int) override { return DD_OK; }
  void RestoreMode() override {}
  HRESULT Present(const Frame&) override { return DD_OK; }
  void PumpEvents(int) override {}
  void ShowMessageBox(const char*, const char*) override {}
  void ScreenSize(int* width, int* height) override {
    *width = 640;
    *height = 480;
  }
  void SetTitleFeedback(const std::string& words) override { titles_->push_back(words); }

 private:
  std::vector<std::string>* titles_;
};

TEST(RefreshTitle, TellsTheOutputOnlyWhenTheWordsChange) {
  std::vector<std::string> titles;
  SetOutputForTesting(std::make_unique<TitleOutput>(&titles));
  EXPECT_EQ(RefreshTitle(), -1);
  EXPECT_TRUE(titles.empty());

  SetTitleState(TitleState::Paused, true);
  EXPECT_EQ(RefreshTitle(), -1);
  EXPECT_EQ(RefreshTitle(), -1);  // nothing new: not told again
  EXPECT_EQ(titles, std::vector<std::string>{"paused"});

  NoteInTitle("scale fit");
  const int wait_ms = RefreshTitle();
  EXPECT_GT(wait_ms, 0);
  EXPECT_LE(wait_ms, 2000);
  EXPECT_EQ(titles.back(), "paused, scale fit");
  RefreshTitle();  // the note still runs: the same words, not told again
  EXPECT_EQ(titles.size(), 2u);

  SetTitleState(TitleState::Paused, false);
  RefreshTitle();
  EXPECT_EQ(titles.back(), "scale fit");

  // A note that runs out: the title alone again, once its time has come.
  NoteInTitle("screenshot saved");
  const int left_ms = RefreshTitle();
  std::this_thread::sleep_for(std::chrono::milliseconds(left_ms + 10));
  EXPECT_EQ(RefreshTitle(), -1);
  EXPECT_EQ(titles.back(), "");
  const size_t told = titles.size();
  RefreshTitle();
  EXPECT_EQ(titles.size(), told);
  SetOutputForTesting(nullptr);
}

}  // namespace
}  // namespace video
