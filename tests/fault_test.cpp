/*
 * Arms lists of faults and checks which calls they strike, then checks the text grammar such lists
 * are parsed from. Asking fault::Injected or building a fault::Point uses up one call of that
 * operation, so the order of the statements decides what each test sees. The armed list outlives a
 * test body, which is why the fixture empties it. The grammar tests only parse text and arm
 * nothing.
 */
#include "fault/fault.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FaultTest : public testing::Test {
 protected:
  // Runs after a failed assertion too, so a fault left unused by one test can't strike a call of
  // the next.
  void TearDown() override { fault::Arm(nullptr, 0); }
};

TEST_F(FaultTest, OnlyTheNamedCallOfTheNamedOperationFails) {
  // The number counts calls of this operation alone, from 1. The BltFast question between the
  // first two Blt questions must not move the count on, or the fault would come one question
  // early.
  const fault::Fault armed[] = {{FaultOp::Blt, 3, E_FAIL}};
  fault::Arm(armed, 1);
  EXPECT_FALSE(fault::Injected(FaultOp::Blt));
  EXPECT_FALSE(fault::Injected(FaultOp::BltFast));
  EXPECT_FALSE(fault::Injected(FaultOp::Blt));
  const auto third = fault::Injected(FaultOp::Blt);
  ASSERT_TRUE(third);
  EXPECT_EQ(*third, E_FAIL);
  EXPECT_FALSE(fault::Injected(FaultOp::Blt)) << "the fourth call works again";
}

TEST_F(FaultTest, PointDoesTheWorkForAPositiveCode) {
  // As an HRESULT, 7 is positive and so a success code, while 0x887601C2 has its top bit set and
  // is negative, a failure. The cast is needed because braces refuse to narrow the unsigned
  // constant.
  const fault::Fault armed[] = {{FaultOp::Flip, 1, 7}, {FaultOp::GetDC, 1, static_cast<HRESULT>(0x887601C2u)}};
  fault::Arm(armed, 2);
  const fault::Point flip(FaultOp::Flip);
  EXPECT_FALSE(flip.Fails());
  // The argument is the result of the real work: the armed 7 replaces the 0, and with nothing
  // armed, as for the last point below, the 0 comes back unchanged.
  EXPECT_EQ(flip.Result(0), 7);
  const fault::Point get_dc(FaultOp::GetDC);
  EXPECT_TRUE(get_dc.Fails());
  EXPECT_EQ(static_cast<uint32_t>(get_dc.Code()), 0x887601C2u);
  const fault::Point later(FaultOp::GetDC);
  EXPECT_FALSE(later.Fails());
  EXPECT_EQ(later.Result(0), 0);
}

TEST_F(FaultTest, NamesRoundTrip) {
  // Relies on the enumerators running from 0 without gaps, with Count last; Count itself has no
  // name.
  for (int i = 0; i < static_cast<int>(FaultOp::Count); ++i) {
    const auto op = static_cast<FaultOp>(i);
    ASSERT_NE(fault::OpName(op), nullptr);
    EXPECT_EQ(fault::OpFromName(fault::OpName(op)), op);
  }
  EXPECT_STREQ(fault::OpName(FaultOp::lopen), "_lopen");
  EXPECT_FALSE(fault::OpFromName("lopen"));
  EXPECT_EQ(fault::OpName(FaultOp::Count), nullptr);
}

struct FaultCase {
  const char* text;
  bool accepted;
  HRESULT code;  // of the first fault, when accepted
};

class FaultGrammarTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultGrammarTest, IsReadByItsGrammarOnly) {
  std::vector<fault::Fault> faults;
  std::string why;
  const bool accepted = fault::ParseFaults(GetParam().text, &faults, &why);
  // Ends the test on a mismatch, with the parser's reason in the message.
  ASSERT_EQ(accepted, GetParam().accepted) << why;
  if (accepted) {
    EXPECT_EQ(static_cast<uint32_t>(faults.at(0).code), static_cast<uint32_t>(GetParam().code));
    EXPECT_TRUE(why.empty());
  } else {
    EXPECT_FALSE(why.empty()) << "a refusal says why";
  }
}

// Codes may be written signed or unsigned, from -2147483648 to 4294967295, and the upper half
// wraps: 4294967295 becomes -1. One step beyond either end is refused. Without a code the fault
// gets E_FAIL.
INSTANTIATE_TEST_SUITE_P(
    Values, FaultGrammarTest,
    testing::Values(FaultCase{"Flip", true, E_FAIL}, FaultCase{"Flip@3=-1", true, -1},
                    FaultCase{"Flip=0xFFFFFFFF", true, -1}, FaultCase{"Flip=4294967295", true, -1},
                    FaultCase{"Flip=-2147483648", true, INT32_MIN},
                    FaultCase{"SetPalette=0x88760096", true, static_cast<HRESULT>(0x88760096u)},
                    FaultCase{"LoadImageA@2", true, E_FAIL}, FaultCase{"_lopen", true, E_FAIL},
                    // blanks, signs and other spellings strtoll would have taken
                    FaultCase{"Flip=\t5", false, 0}, FaultCase{"Flip= 5", false, 0}, FaultCase{"Flip=+5", false, 0},
                    FaultCase{"Flip=5 ", false, 0}, FaultCase{"Flip=0x", false, 0},
                    FaultCase{"Flip=0x123456789", false, 0}, FaultCase{"Flip=-0x5", false, 0},
                    FaultCase{"Flip=4294967296", false, 0}, FaultCase{"Flip=-2147483649", false, 0},
                    FaultCase{"Flip@ 2", false, 0}, FaultCase{"Flip@+2", false, 0},
                    // an operation that returns a handle fails with null: no code to give
                    FaultCase{"LoadImageA=5", false, 0}, FaultCase{"_lopen@2=0x80004005", false, 0},
                    FaultCase{"CreateCompatibleDC=0", false, 0}, FaultCase{"flip", false, 0}, FaultCase{"", false, 0}),
    [](const testing::TestParamInfo<FaultCase>& p) { return quibtest::ParamName(p.index, p.param.text); });

TEST(FaultNames, TheRefusalOfAnUnknownOperationListsEveryKnownOne) {
  std::vector<fault::Fault> faults;
  std::string why;
  ASSERT_FALSE(fault::ParseFaults("Flop", &faults, &why));
  for (int i = 0; i < static_cast<int>(FaultOp::Count); ++i) {
    EXPECT_NE(why.find(fault::OpName(static_cast<FaultOp>(i))), std::string::npos) << why;
  }
}

}  // namespace
