// The README's table of settings held to the table of settings: every setting has its
// row, naming its variable and its file key, and every row names only settings,
// variables and options that are there. A row left behind by a setting's removal or
// rename fails here, as a stale key fails the key table's check.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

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
    for (const std::string& option : Matches(cells[0], std::regex("`(--[a-z-]+)"))) {
      if (help.find(option) == std::string::npos) problems.push_back("--help has no option " + option + ": " + line);
    }
    for (const std::string& variable : Matches(cells[1], std::regex("`(QUIB_[A-Z_]+)"))) {
      if (!settings::FindByVariable(variable)) problems.push_back(variable + " is no setting's variable: " + line);
      variables.insert(variable);
    }
    for (const std::string& key : Matches(cells[2], std::regex("`([a-z-]+)`"))) {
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
