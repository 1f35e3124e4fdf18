#include "fault/fault.h"

#include <gtest/gtest.h>

namespace {

class FaultTest : public testing::Test {
 protected:
  void TearDown() override { fault::Arm(nullptr, 0); }
};

TEST_F(FaultTest, OnlyTheNamedCallOfTheNamedOperationFails) {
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
  const fault::Fault armed[] = {{FaultOp::Flip, 1, 7}, {FaultOp::GetDC, 1, static_cast<HRESULT>(0x887601C2u)}};
  fault::Arm(armed, 2);
  const fault::Point flip(FaultOp::Flip);
  EXPECT_FALSE(flip.Fails());
  EXPECT_EQ(flip.Result(0), 7);
  const fault::Point get_dc(FaultOp::GetDC);
  EXPECT_TRUE(get_dc.Fails());
  EXPECT_EQ(static_cast<uint32_t>(get_dc.Code()), 0x887601C2u);
  const fault::Point later(FaultOp::GetDC);
  EXPECT_FALSE(later.Fails());
  EXPECT_EQ(later.Result(0), 0);
}

TEST_F(FaultTest, NamesRoundTrip) {
  for (int i = 0; i < static_cast<int>(FaultOp::Count); ++i) {
    const auto op = static_cast<FaultOp>(i);
    ASSERT_NE(fault::OpName(op), nullptr);
    EXPECT_EQ(fault::OpFromName(fault::OpName(op)), op);
  }
  EXPECT_STREQ(fault::OpName(FaultOp::lopen), "_lopen");
  EXPECT_FALSE(fault::OpFromName("lopen"));
  EXPECT_EQ(fault::OpName(FaultOp::Count), nullptr);
}

}  // namespace
