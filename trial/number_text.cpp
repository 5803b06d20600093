#include "trial/number_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "trial/decimal_separator.h"
#include "trial/trial_errors.h"

namespace talvenor {
namespace {

constexpr int MaxHexDigits = 8;
// Exponent digits are read only until the exponent reaches this value; a digit
// left over after it makes the text invalid.
constexpr int ExponentReadLimit = 500;

[[noreturn]] void ThrowNotInteger(std::string_view Text) {
  throw EConvertError("'" + std::string(Text) + "' is not a valid integer value");
}

[[noreturn]] void ThrowNotFloat(std::string_view Text) {
  throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Significant digits gathered into the mantissa; later ones only move the
// decimal point, so that no run of digits overflows the mantissa itself.
constexpr int MantissaDigitLimit = 4000;
// Every real value from here up has the decimal magnitude of the largest finite
// extended value, where the digits themselves decide whether it is in range.
constexpr long double NearTheTop = 1e4932L;

// Ten to a non-negative power in extended precision by repeated squaring; exact
// up to 10^27, whose odd part 5^27 still fits the 64-bit significand.
long double PowerOfTen(unsigned Exponent) {
  long double Result = 1.0L;
  long double Square = 10.0L;
  while (Exponent != 0) {
    if (Exponent & 1U) Result *= Square;
    Exponent >>= 1U;
    if (Exponent != 0) Square *= Square;
  }
  return Result;
}

// Mantissa times ten to Power, dividing by the exact power where Power is
// negative so that short texts give the nearest extended value.
long double ScaleByPowerOfTen(long double Mantissa, int Power) {
  if (Mantissa == 0.0L) return 0.0L;
  if (Power >= 0) return Mantissa * PowerOfTen(static_cast<unsigned>(Power));
  // A divisor beyond the extended range is taken in two parts, so a long run of
  // digits before a large negative exponent still finds its value.
  constexpr int LargestFinitePower = 4932;
  unsigned Remaining = static_cast<unsigned>(-Power);
  while (Remaining > LargestFinitePower) {
    Mantissa /= PowerOfTen(LargestFinitePower);
    Remaining -= LargestFinitePower;
  }
  return Mantissa / PowerOfTen(Remaining);
}

// The decimal digits of the largest finite extended value, (2^64 - 1) * 2^16320:
// an integer of 4933 digits, worked out once in limbs of nine digits.
const std::string& LargestExtendedDigits() {
  static const std::string Digits = [] {
    constexpr std::uint64_t LimbBase = 1000000000;
    std::vector<std::uint64_t> Limbs = {709551615, 446744073, 18};  // 2^64 - 1, lowest limb first
    static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "80-bit extended");
    for (int Doubling = 0; Doubling < LDBL_MAX_EXP - LDBL_MANT_DIG; Doubling += 30) {
      std::uint64_t Carry = 0;
      for (std::uint64_t& Limb : Limbs) {
        const std::uint64_t Product = (Limb << 30U) + Carry;
        Limb = Product % LimbBase;
        Carry = Product / LimbBase;
      }
      for (; Carry != 0; Carry /= LimbBase) Limbs.push_back(Carry % LimbBase);
    }
    std::string Text = std::to_string(Limbs.back());
    for (auto Limb = Limbs.rbegin() + 1; Limb != Limbs.rend(); ++Limb) {
      const std::string Part = std::to_string(*Limb);
      Text += std::string(9 - Part.size(), '0') + Part;
    }
    return Text;
  }();
  return Digits;
}

// Whether Digits times ten to Power exceeds the largest finite extended value,
// decided exactly on the digits, however the scaled value was rounded.
bool BeyondExtendedRange(std::string_view Digits, long long Power) {
  const std::size_t First = Digits.find_first_not_of('0');
  if (First == std::string_view::npos) return false;
  Digits.remove_prefix(First);
  const std::string& Largest = LargestExtendedDigits();
  const long long IntegerDigits = static_cast<long long>(Digits.size()) + Power;
  if (IntegerDigits != static_cast<long long>(Largest.size())) return IntegerDigits > static_cast<long long>(Largest.size());
  for (std::size_t I = 0; I < Digits.size() && I < Largest.size(); ++I)
    if (Digits[I] != Largest[I]) return Digits[I] > Largest[I];
  return Digits.size() > Largest.size() && Digits.find_first_not_of('0', Largest.size()) != std::string_view::npos;
}

// Skips the leading spaces and an optional sign; true for a minus.
bool SkipSpacesAndSign(std::string_view Text, std::size_t& I) {
  while (I < Text.size() && Text[I] == ' ') ++I;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) return Text[I++] == '-';
  return false;
}

// Below this the hundredths of a double fit a 64-bit integer (under 2^63).
constexpr double LargestInHundredths = 9.0e16;

// Magnitude * 100 rounded half away from zero, exactly, for magnitudes below
// LargestInHundredths: a double is a 53-bit integer M times 2^E, so its
// hundredths are 100 M (under 2^60) times 2^E, whose whole part and first
// fraction bit (the half) are bits of 100 M.
std::uint64_t RoundedHundredths(double Magnitude) {
  std::uint64_t Bits;
  std::memcpy(&Bits, &Magnitude, sizeof Bits);
  const int ExponentField = static_cast<int>(Bits >> 52);
  std::uint64_t Significand = Bits & ((std::uint64_t{1} << 52) - 1);
  int Exponent = -1074;  // a subnormal's
  if (ExponentField != 0) {
    Significand |= std::uint64_t{1} << 52;
    Exponent = ExponentField - 1075;
  }
  const std::uint64_t Hundredths = Significand * 100;
  if (Exponent >= 0) return Hundredths << Exponent;
  if (Exponent <= -61) return 0;  // below a half: 100 M < 2^60
  const int Shift = -Exponent;
  return (Hundredths >> Shift) + ((Hundredths >> (Shift - 1)) & 1);
}

}  // namespace

std::int32_t StrToInt(std::string_view Text) {
  const std::size_t N = Text.size();
  std::size_t I = 0;
  const bool Negative = SkipSpacesAndSign(Text, I);
  bool Hex = false;
  if (I < N && (Text[I] == '$' || Text[I] == 'x' || Text[I] == 'X')) {
    Hex = true;
    I += 1;
  } else if (I + 1 < N && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  if (I >= N) ThrowNotInteger(Text);

  if (Hex) {
    std::uint32_t Value = 0;
    int Significant = 0;
    for (; I < N; ++I) {
      int Digit = HexDigitValue(Text[I]);
      if (Digit < 0) ThrowNotInteger(Text);
      if (Significant > 0 || Digit != 0) ++Significant;
      if (Significant > MaxHexDigits) ThrowNotInteger(Text);
      Value = (Value << 4U) | static_cast<std::uint32_t>(Digit);
    }
    // The 32 bits are a signed value; a minus negates them modulo 2^32.
    if (Negative) Value = 0U - Value;
    return static_cast<std::int32_t>(Value);
  }

  const std::uint64_t Limit = Negative ? 2147483648ULL : 2147483647ULL;
  std::uint64_t Value = 0;
  for (; I < N; ++I) {
    if (!IsDigit(Text[I])) ThrowNotInteger(Text);
    Value = Value * 10 + static_cast<std::uint64_t>(Text[I] - '0');
    if (Value > Limit) ThrowNotInteger(Text);
  }
  return static_cast<std::int32_t>(Negative ? 0 - Value : Value);
}

long double StrToFloat(std::string_view Text) {
  const char Separator = DecimalSeparator();
  const std::size_t N = Text.size();
  std::size_t I = 0;
  const bool Negative = SkipSpacesAndSign(Text, I);

  // The digits of both groups gather into one integer, each step rounded.
  long double Mantissa = 0.0L;
  bool SawNumber = false;
  int FractionDigits = 0, Gathered = 0, Dropped = 0;
  const auto Gather = [&](char Digit) {
    if (Gathered == MantissaDigitLimit) return false;
    Mantissa = Mantissa * 10.0L + (Digit - '0');
    if (Mantissa != 0.0L) ++Gathered;
    return true;
  };
  const std::size_t IntegerStart = I;
  for (; I < N && IsDigit(Text[I]); ++I) {
    if (!Gather(Text[I])) ++Dropped;
    SawNumber = true;
  }
  const std::string_view IntegerDigits = Text.substr(IntegerStart, I - IntegerStart);
  std::string_view Fraction;
  if (I < N && Text[I] == Separator) {
    SawNumber = true;  // a lone separator reads as 0
    const std::size_t FractionStart = ++I;
    for (; I < N && IsDigit(Text[I]); ++I)
      if (Gather(Text[I])) ++FractionDigits;
    Fraction = Text.substr(FractionStart, I - FractionStart);
  }
  if (!SawNumber) ThrowNotFloat(Text);

  int Exponent = 0;
  if (I < N && (Text[I] == 'E' || Text[I] == 'e')) {
    ++I;
    bool NegativeExponent = false;
    if (I < N && (Text[I] == '+' || Text[I] == '-')) {
      NegativeExponent = Text[I] == '-';
      ++I;
    }
    for (; I < N && IsDigit(Text[I]) && Exponent < ExponentReadLimit; ++I) Exponent = Exponent * 10 + (Text[I] - '0');
    if (I < N && IsDigit(Text[I])) ThrowNotFloat(Text);
    if (NegativeExponent) Exponent = -Exponent;
  }
  while (I < N && Text[I] == ' ') ++I;
  if (I != N) ThrowNotFloat(Text);

  long double Value = ScaleByPowerOfTen(Mantissa, Exponent - FractionDigits + Dropped);
  // Near the top of the range the scaling's rounding may cross the largest
  // finite value either way: a text is valid exactly when its value is at most
  // that, and such a text reads as at most that.
  if (!(Value < NearTheTop)) {
    const long long Power = static_cast<long long>(Exponent) - static_cast<long long>(Fraction.size());
    if (BeyondExtendedRange(std::string(IntegerDigits) + std::string(Fraction), Power)) ThrowNotFloat(Text);
    Value = std::min(Value, LDBL_MAX);
  }
  return Negative ? -Value : Value;
}

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

void AppendFloat00(std::string& Out, double Value) { AppendFloat00(Out, Value, DecimalSeparator()); }

void AppendFloat00(std::string& Out, double Value, char Separator) {
  const double Magnitude = std::fabs(Value);
  if (!(Magnitude < LargestInHundredths)) {
    char Buffer[400];
    std::snprintf(Buffer, sizeof Buffer, "%.2f", Value);
    for (char* P = Buffer; *P != 0; ++P)
      if (*P == '.') *P = Separator;
    Out += Buffer;
    return;
  }
  const std::uint64_t Rounded = RoundedHundredths(Magnitude);
  // Written backwards into a buffer and appended at once: a row formats 361 of these.
  char Text[32];
  char* Start = Text + sizeof Text;
  *--Start = static_cast<char>('0' + Rounded % 10);
  *--Start = static_cast<char>('0' + Rounded / 10 % 10);
  *--Start = Separator;
  std::uint64_t Whole = Rounded / 100;
  do {
    *--Start = static_cast<char>('0' + Whole % 10);
    Whole /= 10;
  } while (Whole != 0);
  if (Value < 0 && Rounded != 0) *--Start = '-';
  Out.append(Start, static_cast<std::size_t>(Text + sizeof Text - Start));
}

std::string FormatFull(double Value) { return FormatFull(Value, DecimalSeparator()); }

std::string FormatFull(double Value, char Separator) {
  std::string Text;
  AppendFull(Text, Value, Separator);
  return Text;
}

void AppendFull(std::string& Out, double Value, char Separator) {
  char Digits[32];
  char* End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
  for (char* C = Digits; C != End; ++C)
    if (*C == '.') *C = Separator;
  Out.append(Digits, static_cast<std::size_t>(End - Digits));
}

std::string FormatFloat00(double Value) {
  std::string Out;
  AppendFloat00(Out, Value);
  return Out;
}

}  // namespace talvenor
