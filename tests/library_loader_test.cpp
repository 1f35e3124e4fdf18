// The one way the layer opens a library by name (loader/library.h): a library that
// won't open and a function none of the libraries has each fail with a reason that
// names it, in the caller's words; found functions are callable; and a load asked
// for again gives its first answer without being run again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "loader/library.h"

namespace {

const loader::Wording kWording = {"cannot open: ", "has no: "};

using Strlen = size_t (*)(const char*);
using Cos = double (*)(double);

TEST(LibraryLoaderTest, EachFailureSaysWhichLibraryOrFunction) {
  const struct {
    const char* what;
    std::vector<const char*> sonames;
    std::vector<const char*> functions;
    std::string starts;  // the reason's words up to what it names
    const char* names;
  } cases[] = {
      {"a library not installed", {"libquib-none.so.0"}, {"strlen"}, "cannot open: ", "libquib-none.so.0"},
      {"the second of two not installed",
       {"libc.so.6", "libquib-none.so.7"},
       {"strlen"},
       "cannot open: ",
       "libquib-none.so.7"},
      {"a function none has", {"libc.so.6"}, {"strlen", "quib_no_such_function"}, "has no: ", "quib_no_such_function"},
      {"a function in neither of two", {"libm.so.6", "libc.so.6"}, {"cos", "quib_nowhere"}, "has no: ", "quib_nowhere"},
  };
  for (const auto& c : cases) {
    std::vector<void*> slots(c.functions.size(), nullptr);
    std::vector<loader::Symbol> symbols;
    for (size_t i = 0; i < c.functions.size(); ++i) symbols.push_back(loader::SymbolOf(c.functions[i], &slots[i]));
    std::string why;
    EXPECT_FALSE(loader::OpenLibraries(c.sonames, symbols, kWording, &why)) << c.what;
    EXPECT_EQ(why.rfind(c.starts, 0), 0u) << c.what << ": " << why;
    EXPECT_NE(why.find(c.names), std::string::npos) << c.what << ": " << why;
    if (c.starts == "has no: ") {
      EXPECT_EQ(why, c.starts + c.names) << c.what;
    }
  }
}

TEST(LibraryLoaderTest, FunctionsFoundInAnyOfTheLibrariesAreCallable) {
  Strlen length = nullptr;
  Cos cosine = nullptr;
  // cos is in libm alone: libc, asked first, has no dependency that holds it.
  const char* const sonames[] = {"libc.so.6", "libm.so.6"};
  const loader::Symbol symbols[] = {loader::SymbolOf("cos", &cosine), loader::SymbolOf("strlen", &length)};
  std::string why = "untouched";
  ASSERT_TRUE(loader::OpenLibraries(sonames, symbols, kWording, &why)) << why;
  EXPECT_EQ(why, "untouched");
  ASSERT_NE(length, nullptr);
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(length("quib"), 4u);
  EXPECT_EQ(cosine(0.0), 1.0);
}

int failing_runs = 0;
bool FailingLoad(std::string* why_not) {
  ++failing_runs;
  *why_not = "no library today";
  return false;
}

int working_runs = 0;
bool WorkingLoad(std::string*) {
  ++working_runs;
  return true;
}

TEST(LibraryLoaderTest, ALoadRunsOnceAndItsReasonIsGivenEachTime) {
  for (int ask = 0; ask < 3; ++ask) {
    std::string why;
    EXPECT_FALSE(loader::LoadOnce<FailingLoad>(&why));
    EXPECT_EQ(why, "no library today") << "asked " << ask + 1 << " times";
    std::string kept = "kept";
    EXPECT_TRUE(loader::LoadOnce<WorkingLoad>(&kept));
    EXPECT_EQ(kept, "kept");
  }
  EXPECT_EQ(failing_runs, 1);
  EXPECT_EQ(working_runs, 1);
}

}  // namespace
