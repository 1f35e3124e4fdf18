// The DirectDraw cases that Wine's DirectDraw runs too (tests/ddraw_cases/), on quib's
// layer: each case with a fresh object from the fixture, in a window of its own.
// Every case must hold here, the cases marked as Wine's or as quib's by design too.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ddraw_cases/case.h"
#include "support/ddraw_fixture.h"

namespace ddcases {

// A failing case is named by its name, not by its bytes.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace ddcases

namespace {

class GoogleTestProbe final : public ddcases::Probe {
 public:
  void Fail(int line, const std::string& what) override {
    ADD_FAILURE() << "tests/ddraw_cases line " << line << ": " << what;
  }
};

class DirectDrawCase : public quibtest::DirectDrawTest, public testing::WithParamInterface<ddcases::Case> {};

TEST_P(DirectDrawCase, AsBothImplementationsRunIt) {
  GoogleTestProbe probe;
  probe.dd = dd;
  probe.window = MakeWindow();
  ASSERT_NE(probe.window, nullptr);
  ddcases::RunCase(probe, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shared, DirectDrawCase, testing::ValuesIn(ddcases::AllCases()),
                         [](const testing::TestParamInfo<ddcases::Case>& p) { return p.param.name; });

}  // namespace
