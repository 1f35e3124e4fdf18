// Every parameterised case is named by its suite's name generator, in words: a suite
// left on GoogleTest's default names its cases 0, 1, 2 ..., which say nothing in
// ctest's list, and whose parameters would be shown as bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

bool NumberedOnly(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos || slash + 1 == name.size()) return false;
  for (size_t i = slash + 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

TEST(TestNames, EveryParameterisedCaseIsNamedInWords) {
  const testing::UnitTest& all = *testing::UnitTest::GetInstance();
  int parameterised = 0;
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& test = *suite.GetTestInfo(t);
      if (!test.value_param()) continue;
      ++parameterised;
      EXPECT_FALSE(NumberedOnly(test.name()))
          << suite.name() << "." << test.name() << ": give INSTANTIATE_TEST_SUITE_P a name generator";
    }
  }
  EXPECT_GT(parameterised, 0);
}

}  // namespace
