/*
 * Checks the conversions between numbers and text: tables of accepted and refused texts for
 * StrToInt and StrToFloat, exact output for FormatFloat00 and IntToStr. Refusals go through
 * ExpectConversionError, which compares the whole message. Random comparisons use glibc as the
 * reference, through strtold and its full decimal expansions. The decimal separator is state
 * shared by the conversions, so a test that switches it holds a SeparatorGuard, and the others
 * count on '.'.
 */
#include "trial/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/scenarios/test_random.h"
#include "trial/decimal_separator.h"
#include "trial/trial_errors.h"

namespace talvenor {
namespace {

// Restores the '.' separator after tests that switch it.
class SeparatorGuard {
 public:
  explicit SeparatorGuard(char Separator) { SetDecimalSeparator(Separator); }
  // Puts back '.' rather than the separator found before, so guards do not nest: the end of an
  // inner one would leave '.' for the rest of the outer scope.
  ~SeparatorGuard() { SetDecimalSeparator('.'); }
};

struct IntCase {
  const char* Text;
  std::int32_t Value;
  // GoogleTest finds this by argument-dependent lookup and names a case by its text; without it
  // the struct would be printed as raw bytes.
  friend void PrintTo(const IntCase& Case, std::ostream* Out) { *Out << '"' << Case.Text << '"'; }
};

class ValidIntegerText : public testing::TestWithParam<IntCase> {};

TEST_P(ValidIntegerText, Reads) { EXPECT_EQ(StrToInt(GetParam().Text), GetParam().Value) << GetParam().Text; }

// Hexadecimal digits give a 32-bit pattern and the sign is applied afterwards: $FFFFFFFF is -1, so
// -$FFFFFFFF is 1, and -0x80000000 wraps round to INT_MIN again. Decimal texts are held to the
// signed range instead.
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
  // Only a return without an exception reaches ADD_FAILURE; an exception of another type passes
  // the handler and fails the test through GoogleTest.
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

// Blanks may lead but not follow, a tab is no blank, and a single sign must touch the digits or
// the prefix. A prefix needs a digit after it, and the nine significant hexadecimal digits of
// $123456789 exceed 32 bits, while the leading zeros of $000000001 do no harm.
INSTANTIATE_TEST_SUITE_P(Table, InvalidIntegerText,
                         testing::Values("", "   ", "abc", "5 ", "5 5", "\t5", "- 5", "+-5", "--5", "1.0", "5a",
                                         "2147483648", "-2147483649", "99999999999999999999", "$", "0x", "-$",
                                         "$123456789", "$G", "0x-1", "1e3"));

struct FloatCase {
  const char* Text;
  // Held in extended precision because the comparison is exact: 0.1 without the L suffix would be
  // the nearest double, which differs from 0.1L.
  long double Value;
  friend void PrintTo(const FloatCase& Case, std::ostream* Out) { *Out << '"' << Case.Text << '"'; }
};

class ValidRealText : public testing::TestWithParam<FloatCase> {};

TEST_P(ValidRealText, Reads) { EXPECT_EQ(StrToFloat(GetParam().Text), GetParam().Value) << GetParam().Text; }

// Unlike integers, reals may have blanks after them. A lone separator reads as 0 and an exponent
// without digits counts as 0. A value too small for the format becomes 0, as 1e-4999 does, and a
// zero mantissa makes a large exponent harmless.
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

// 1e4999 fails by its value, as the largest extended value is about 1.19e4932. 1e-5000 fails
// although 1e-4999 reads as 0, so the exponent as written has a limit of its own.
INSTANTIATE_TEST_SUITE_P(Table, InvalidRealText,
                         testing::Values("", "   ", "abc", "-", "e5", "1 0", "1,5", "1.2.3", "--1", "+-1", "INF",
                                         "NAN", "0x10", "$10", "1e5000", "1e-5000", "1e4999", "1e+-5", "1f"));

TEST(RealText, LargePowersOfTenStayWithinTheExtendedRange) {
  for (const auto& [Text, Value] : {std::pair{"1e400", 1e400L}, std::pair{"1e500", 1e500L}, std::pair{"1E4900", 1e4900L}}) {
    const long double Read = StrToFloat(Text);
    EXPECT_NEAR(static_cast<double>(Read / Value), 1.0, 1e-15) << Text;
  }
}

// Texts of up to 19 digits with a power of ten up to 27 read as the nearest
// extended value, which glibc's strtold gives.
TEST(RealText, ShortTextsReadAsTheNearestExtendedValue) {
  TTestRandom Random(0x9E3779B97F4A7C15ULL);
  for (int I = 0; I < 50000; ++I) {
    const std::uint64_t Bits = Random.Next();
    const int DigitCount = 1 + static_cast<int>(Bits % 19);
    std::string Mantissa = std::to_string(Bits >> 8).substr(0, static_cast<std::size_t>(DigitCount));
    const int Fraction = static_cast<int>((Bits >> 3) % (Mantissa.size() + 1));
    Mantissa.insert(Mantissa.size() - static_cast<std::size_t>(Fraction), ".");
    // Adding Fraction undoes the shift of the point, so the digits taken as an integer are scaled
    // by a power from -27 to 27: 12345 with two decimals and power 3 becomes 123.45e5, which is
    // 12345e3. As 5^27 is below 2^64, 10^27 is exact in extended precision, and one multiplication
    // or division rounds just once.
    const int Exponent = static_cast<int>((Bits >> 40) % 55) - 27 + Fraction;
    const std::string Text = Mantissa + "e" + std::to_string(Exponent);
    if (std::abs(Exponent - Fraction) > 27) continue;
    ASSERT_EQ(StrToFloat(Text), std::strtold(Text.c_str(), nullptr)) << Text;
  }
}

// The edge of the range is the largest finite extended value itself, decided on
// the text's digits: the scaling rounds near it, so its result cannot decide.
TEST(RealText, TheRangeEndsExactlyAtTheLargestExtendedValue) {
  char Buffer[6000];
  std::snprintf(Buffer, sizeof Buffer, "%.0Lf", LDBL_MAX);  // glibc prints the exact integer
  const std::string Largest = Buffer;
  ASSERT_EQ(Largest.size(), 4933U);
  // Different spellings of one number: added zeros must not push it over the edge, and in the last
  // the exponent takes back the extra digit.
  for (const std::string& Text :
       std::vector<std::string>{Largest, Largest + ".000", "-" + Largest, "00" + Largest + "e0", Largest + "0e-1"})
    EXPECT_EQ(std::fabs(StrToFloat(Text)), LDBL_MAX) << Text.substr(0, 40);
  // Short texts just below it stay finite, as close as large powers of ten are.
  for (const char* Text : {"1.18973149535723176502e4932", "0.118973149535723176502126e4933", "1.1897314953572317e4932"})
    EXPECT_NEAR(static_cast<double>(StrToFloat(Text) / std::strtold(Text, nullptr)), 1.0, 1e-15) << Text;
  std::string JustAbove = Largest;
  // LDBL_MAX is even, so its last digit is at most 8 and this needs no carry.
  JustAbove.back() += 1;
  for (const std::string& Text : std::vector<std::string>{
           JustAbove, Largest + ".0001", Largest + "1e-1", "1.189731495357231768e4932", "1.18973149535723176503e4932",
           "-1.2e4932", "118973149535723176503e4912", "0.2e4933", std::string(4934, '9')})
    ExpectConversionError(StrToFloat, Text, "is not a valid floating point value");
}

TEST(RealText, AVeryLongRunOfDigitsKeepsItsMagnitude) {
  const std::string Digits = "3" + std::string(5000, '0');  // 3e5000, beyond the range by itself
  // Digit count and exponent have to be combined before the range is judged: 3e5000 times 1e-100
  // is 3e4900, and 0.3 times 1e-4000 is 3e-4001.
  EXPECT_NEAR(static_cast<double>(StrToFloat(Digits + "e-100") / 3e4900L), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(StrToFloat("0." + Digits + "e-4000") / 3e-4001L), 1.0, 1e-15);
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

// The double written 2.675 lies just below it and so gives 2.67, while 0.125 is an exact tie and
// goes up to 0.13. A negative value that rounds to zero loses its sign, and 1e20 has more
// hundredths than 64 bits can count.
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

// The "0.00" text of random doubles against rounding their exact decimal
// expansion (which glibc prints to the last digit) half away from zero.
TEST(RealOutput, MatchesTheExactDecimalExpansionOfManyDoubles) {
  TTestRandom Random(0x2545F4914F6CDD1DULL);
  for (int I = 0; I < 100000; ++I) {
    const std::uint64_t Bits = Random.Next();
    // Values near odd thousandths, where the rounding direction is decided.
    double Value = static_cast<double>(Bits % 2000000) / 2000.0 - 200;
    // Two draws in three move to the neighbouring double, so a tie such as 0.125 is also tried one
    // step to either side.
    if (I % 3 == 1) Value = std::nextafter(Value, 1e9);
    if (I % 3 == 2) Value = std::nextafter(Value, -1e9);
    // And doubles of every binade up to the last whose hundredths fit 64 bits,
    // subnormals included.
    if (I % 4 == 3) {
      const std::uint64_t Field = Random.Next() % 1080;  // up to 2^56, beyond 9e16 taken as it comes
      // Field fills the exponent bits and stays below 2048, so the sign bit is clear and the value
      // finite: 0 gives a subnormal, 1079 a value from 2^(1079 - 1023) = 2^56 up.
      Value = std::bit_cast<double>((Field << 52) | (Bits & ((std::uint64_t{1} << 52) - 1)));
    }
    char Exact[128];
    std::snprintf(Exact, sizeof Exact, "%.60f", std::fabs(Value));
    std::string Digits(Exact);
    const std::size_t Point = Digits.find('.');
    // Without the point the digits count hundredths, so a carry can run into the integer part:
    // 1.996 gives 199, its next digit 6 raises that to 200, and the result is 2.00.
    std::string Kept = Digits.substr(0, Point) + Digits.substr(Point + 1, 2);
    if (Digits[Point + 3] >= '5') {  // half away from zero: the next digit alone decides
      for (std::size_t K = Kept.size(); K-- > 0;) {
        if (Kept[K] != '9') {
          ++Kept[K];
          break;
        }
        Kept[K] = '0';
        // The number was all nines and grows by a digit: 9.996 goes from 999 through 000 to 1000,
        // which is 10.00.
        if (K == 0) Kept.insert(0, "1");
      }
    }
    std::string Expected = Kept.substr(0, Kept.size() - 2) + "." + Kept.substr(Kept.size() - 2);
    // The sign is decided after rounding, so -0.004 is written without one.
    if (Value < 0 && Expected != "0.00") Expected.insert(0, "-");
    ASSERT_EQ(FormatFloat00(Value), Expected) << std::hexfloat << Value;
  }
}

TEST(IntegerOutput, IsPlainSignedDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
  EXPECT_EQ(IntToStr(5000), "5000");
}

}  // namespace
}  // namespace talvenor
