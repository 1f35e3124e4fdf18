// The README's table of settings held to the table of settings: every setting has its
// row, naming its variable and its file key, and every row names only settings,
// variables and options that are there. A row left behind by a setting's removal or
// rename fails here, as a stale key fails the key table's check.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/help.h"
#include "settings/table.h"

namespace {

std::string Readme() {
  std::ifstream file(QUIB_SOURCE_DIR "/README.md");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  bool code = false;  // a | inside `...` is the value's, not the table's
  for (char c : row.substr(1)) {
    if (c == '`') code = !code;
    if (c == '|' && !code) {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  return cells;
}

// The texts between backticks in a cell.
std::vector<std::string> Spans(const std::string& cell) {
  std::vector<std::string> spans;
  for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
    const size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    spans.push_back(cell.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return spans;
}

// The start of the text made of those characters only.
std::string Leading(const std::string& text, const std::string& allowed) {
  return text.substr(0, text.find_first_not_of(allowed));
}

const std::string kLower = "abcdefghijklmnopqrstuvwxyz-";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";

// What is wrong between the README's table of settings and the table of settings,
// one line each; nothing when they agree.
std::vector<std::string> Problems(const std::string& readme) {
  std::vector<std::string> problems;
  const size_t section = readme.find("\n## Options and settings\n");
  if (section == std::string::npos) return {"the README has no section \"Options and settings\""};
  const size_t table = readme.find("\n| Option | Variable | File key |", section);
  if (table == std::string::npos) return {"the section \"Options and settings\" has no table of settings"};
  const std::string help = settings::HelpText();
  std::set<std::string> variables, keys;
  std::istringstream lines(readme.substr(table + 1));
  std::string line;
  std::getline(lines, line);  // the header
  std::getline(lines, line);  // its rule
  while (std::getline(lines, line) && line.rfind("| ", 0) == 0) {
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 5) {
      problems.push_back("a row with " + std::to_string(cells.size()) + " columns: " + line);
      continue;
    }
    for (const std::string& span : Spans(cells[0])) {
      if (span.rfind("--", 0) != 0) continue;
      const std::string option = "--" + Leading(span.substr(2), kLower);
      if (help.find(option) == std::string::npos) problems.push_back("--help has no option " + option + ": " + line);
    }
    for (const std::string& span : Spans(cells[1])) {
      if (span.rfind("QUIB_", 0) != 0) continue;
      const std::string variable = Leading(span, kUpper);
      if (!settings::FindByVariable(variable)) problems.push_back(variable + " is no setting's variable: " + line);
      variables.insert(variable);
    }
    for (const std::string& key : Spans(cells[2])) {
      if (key.empty() || Leading(key, kLower) != key) continue;
      if (!settings::FindByName(key)) problems.push_back(key + " is no setting's file key: " + line);
      keys.insert(key);
    }
  }
  for (const settings::Setting& s : settings::Table()) {
    if (!variables.count(s.variable)) problems.push_back(std::string("no row names ") + s.variable);
    if (!keys.count(s.name)) problems.push_back(std::string("no row names the file key ") + s.name);
  }
  return problems;
}

TEST(ReadmeSettings, TheTableHasARowForEverySettingAndNoOther) {
  const std::string readme = Readme();
  ASSERT_FALSE(readme.empty());
  for (const std::string& problem : Problems(readme)) ADD_FAILURE() << "README.md: " << problem;
}

// The check catches what it is for: a stale row, and a setting without one.
TEST(ReadmeSettings, AStaleRowOrAMissingOneIsNamed) {
  std::string readme = Readme();
  const size_t config = readme.find("\n| `--config=FILE`");
  ASSERT_NE(config, std::string::npos);
  std::string stale = readme;
  stale.insert(config + 1, "| `--zoom=N` | `QUIB_ZOOM` | `zoom` | how far to zoom | 1 |\n");
  const std::vector<std::string> problems = Problems(stale);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].rfind("--help has no option --zoom", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("QUIB_ZOOM is no setting's variable", 0), 0u) << problems[1];
  EXPECT_EQ(problems[2].rfind("zoom is no setting's file key", 0), 0u) << problems[2];

  const size_t scale = readme.find("\n| `--scale=");
  ASSERT_NE(scale, std::string::npos);
  readme.erase(scale + 1, readme.find('\n', scale + 1) - scale);
  EXPECT_EQ(Problems(readme), (std::vector<std::string>{"no row names QUIB_SCALE", "no row names the file key scale"}));
}

}  // namespace
