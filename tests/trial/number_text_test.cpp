#include "trial/number_text.h"

#include <gtest/gtest.h>

#include <climits>

#include "trial/decimal_separator.h"
#include "trial/trial_errors.h"

namespace talvenor {
namespace {

// Restores the '.' separator after tests that switch it.
class SeparatorGuard {
 public:
  explicit SeparatorGuard(char Separator) { SetDecimalSeparator(Separator); }
  ~SeparatorGuard() { SetDecimalSeparator('.'); }
};

struct IntCase {
  const char* Text;
  std::int32_t Value;
  friend void PrintTo(const IntCase& Case, std::ostream* Out) { *Out << '"' << Case.Text << '"'; }
};

class ValidIntegerText : public testing::TestWithParam<IntCase> {};

TEST_P(ValidIntegerText, Reads) { EXPECT_EQ(StrToInt(GetParam().Text), GetParam().Value) << GetParam().Text; }

INSTANTIATE_TEST_SUITE_P(Table, ValidIntegerText,
                         testing::Values(IntCase{"0", 0}, IntCase{"7", 7}, IntCase{"007", 7}, IntCase{"   42", 42},
                                         IntCase{"+5", 5}, IntCase{"-5", -5}, IntCase{"2147483647", INT_MAX},
                                         IntCase{"-2147483648", INT_MIN}, IntCase{"0000000000000000000012", 12},
                                         IntCase{"$FF", 255}, IntCase{"xff", 255}, IntCase{"X10", 16},
                                         IntCase{"0x10", 16}, IntCase{"0X7fffffff", INT_MAX},
                                         IntCase{"$FFFFFFFF", -1}, IntCase{"$80000000", INT_MIN}, IntCase{"-$1", -1},
                                         IntCase{"-$FFFFFFFF", 1}, IntCase{"+x1F", 31},
                                         IntCase{"$000000001", 1}, IntCase{"  -0x80000000", INT_MIN}));

class InvalidIntegerText : public testing::TestWithParam<const char*> {};

// Reading Text must fail with the conversion error "'<Text>'" followed by Kind.
template <typename TRead>
void ExpectConversionError(TRead Read, const std::string& Text, const std::string& Kind) {
  try {
    Read(Text);
    ADD_FAILURE() << "accepted '" << Text << "'";
  } catch (const EConvertError& Error) {
    EXPECT_EQ(std::string(Error.what()), "'" + Text + "' " + Kind);
  }
}

TEST_P(InvalidIntegerText, IsAConversionErrorNamingTheWholeText) {
  ExpectConversionError(StrToInt, GetParam(), "is not a valid integer value");
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidIntegerText,
                         testing::Values("", "   ", "abc", "5 ", "5 5", "\t5", "- 5", "+-5", "--5", "1.0", "5a",
                                         "2147483648", "-2147483649", "99999999999999999999", "$", "0x", "-$",
                                         "$123456789", "$G", "0x-1", "1e3"));

struct FloatCase {
  const char* Text;
  long double Value;
  friend void PrintTo(const FloatCase& Case, std::ostream* Out) { *Out << '"' << Case.Text << '"'; }
};

class ValidRealText : public testing::TestWithParam<FloatCase> {};

TEST_P(ValidRealText, Reads) { EXPECT_EQ(StrToFloat(GetParam().Text), GetParam().Value) << GetParam().Text; }

INSTANTIATE_TEST_SUITE_P(
    Table, ValidRealText,
    testing::Values(FloatCase{"10", 10}, FloatCase{" 10 ", 10}, FloatCase{"5.", 5}, FloatCase{".5", 0.5L},
                    FloatCase{".", 0}, FloatCase{"-2", -2}, FloatCase{"+3.25", 3.25L}, FloatCase{"1e", 1},
                    FloatCase{"1e+", 1}, FloatCase{"1E2", 100}, FloatCase{"2.5e-1", 0.25L},
                    FloatCase{"1e0000000005", 100000}, FloatCase{"0.1", 0.1L}, FloatCase{"10.5", 10.5L},
                    // short texts give the nearest extended value
                    FloatCase{"3.141592653589793238", 3.141592653589793238L},
                    FloatCase{"123456789012345678.9e-27", 123456789012345678.9e-27L},
                    FloatCase{"1e-4999", 0},
                    FloatCase{"0e4999", 0}));

class InvalidRealText : public testing::TestWithParam<const char*> {};

TEST_P(InvalidRealText, IsAConversionErrorNamingTheWholeText) {
  ExpectConversionError(StrToFloat, GetParam(), "is not a valid floating point value");
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidRealText,
                         testing::Values("", "   ", "abc", "-", "e5", "1 0", "1,5", "1.2.3", "--1", "+-1", "INF",
                                         "NAN", "0x10", "$10", "1e5000", "1e-5000", "1e4999", "1e+-5", "1f"));

TEST(RealText, LargePowersOfTenStayWithinTheExtendedRange) {
  for (const auto& [Text, Value] : {std::pair{"1e400", 1e400L}, std::pair{"1e500", 1e500L}, std::pair{"1E4900", 1e4900L}}) {
    const long double Read = StrToFloat(Text);
    EXPECT_NEAR(static_cast<double>(Read / Value), 1.0, 1e-15) << Text;
  }
}

TEST(RealText, FollowsTheDecimalSeparator) {
  SeparatorGuard Comma(',');
  EXPECT_EQ(StrToFloat("10,5"), 10.5L);
  EXPECT_EQ(StrToFloat(","), 0);
  EXPECT_THROW(StrToFloat("10.5"), EConvertError);
}

struct FormatCase {
  double Value;
  const char* Text;
  friend void PrintTo(const FormatCase& Case, std::ostream* Out) { *Out << '"' << Case.Text << '"'; }
};

class RealOutput : public testing::TestWithParam<FormatCase> {};

TEST_P(RealOutput, RoundsHalfAwayFromZeroOnTheExactDouble) {
  EXPECT_EQ(FormatFloat00(GetParam().Value), GetParam().Text) << GetParam().Value;
}

INSTANTIATE_TEST_SUITE_P(Table, RealOutput,
                         testing::Values(FormatCase{0, "0.00"}, FormatCase{-0.0, "0.00"}, FormatCase{0.125, "0.13"},
                                         FormatCase{2.675, "2.67"}, FormatCase{1.005, "1.00"},
                                         FormatCase{-0.004, "0.00"}, FormatCase{-0.005, "-0.01"},
                                         FormatCase{-1.5, "-1.50"}, FormatCase{12.3, "12.30"},
                                         FormatCase{0.49999999999999994, "0.50"},
                                         FormatCase{149.99999999999577, "150.00"},
                                         FormatCase{999.995, "1000.00"}, FormatCase{6.283185307179586, "6.28"},
                                         FormatCase{1e20, "100000000000000000000.00"}));

TEST(RealOutput, WritesTheDecimalSeparator) {
  SeparatorGuard Comma(',');
  EXPECT_EQ(FormatFloat00(149.99999999999577), "150,00");
  EXPECT_EQ(FormatFloat00(-0.5), "-0,50");
}

TEST(IntegerOutput, IsPlainSignedDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
  EXPECT_EQ(IntToStr(5000), "5000");
}

}  // namespace
}  // namespace talvenor
