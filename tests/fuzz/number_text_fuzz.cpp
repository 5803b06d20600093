// Fuzzes the integer and real text readers under both decimal separators.
// The first byte picks the separator (',' for a comma, anything else '.'), the
// rest is the text. Every text must either read or fail with its exact
// message; which of the two, and the value read, are checked against a
// reference written here from the texts' grammar: integers exactly, reals
// exactly (with integer arithmetic) inside the readers' guarantee of 19
// significant digits and a power of ten up to 27 either way, and closely
// elsewhere in the range.

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "trial/decimal_separator.h"
#include "trial/number_text.h"
#include "trial/trial_errors.h"

namespace {

using namespace talvenor;

[[noreturn]] void Fail(const char* What, std::string_view Text) {
  std::fprintf(stderr, "%s: '%.*s'\n", What, static_cast<int>(Text.size()), Text.data());
  std::abort();
}

// Whether an error's message is "'<Text>' " followed by Kind. The message is a
// C string: a text with a NUL byte (which no argument or edit box can hold)
// shows up to it.
bool IsMessage(const char* What, std::string_view Text, const std::string& Kind) {
  const std::string Expected = "'" + std::string(Text) + "' " + Kind;
  return std::string_view(What) == std::string_view(Expected).substr(0, Expected.find('\0'));
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

std::size_t SkipSpaces(std::string_view Text, std::size_t I) {
  while (I < Text.size() && Text[I] == ' ') ++I;
  return I;
}

// The integer grammar: spaces, a sign, then decimal digits within the 32-bit
// range, or after '$', 'x', 'X', '0x' or '0X' a hexadecimal value below 2^32
// whose bits are the signed value (a minus negating them modulo 2^32).
std::optional<std::int32_t> ReferenceInteger(std::string_view Text) {
  std::size_t I = SkipSpaces(Text, 0);
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
  int Base = 10;
  if (I < Text.size() && (Text[I] == '$' || Text[I] == 'x' || Text[I] == 'X')) {
    Base = 16;
    ++I;
  } else if (Text.substr(I, 2) == "0x" || Text.substr(I, 2) == "0X") {
    Base = 16;
    I += 2;
  }
  const std::string_view Digits = Text.substr(I);
  if (Digits.empty()) return std::nullopt;
  std::uint64_t Value = 0;
  const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value, Base);
  if (End != Digits.data() + Digits.size() || Error != std::errc()) return std::nullopt;
  if (Base == 16) {
    if (Value >> 32 != 0) return std::nullopt;
    const auto Bits = static_cast<std::uint32_t>(Negative ? 0 - Value : Value);
    return static_cast<std::int32_t>(Bits);
  }
  if (Value > (Negative ? 2147483648ULL : 2147483647ULL)) return std::nullopt;
  return static_cast<std::int32_t>(Negative ? -static_cast<std::int64_t>(Value) : static_cast<std::int64_t>(Value));
}

void CheckInteger(std::string_view Text) {
  const std::optional<std::int32_t> Expected = ReferenceInteger(Text);
  try {
    const std::int32_t Read = StrToInt(Text);
    if (!Expected) Fail("integer accepted", Text);
    if (Read != *Expected) Fail("integer misread", Text);
  } catch (const EConvertError& Error) {
    if (Expected) Fail("integer rejected", Text);
    if (!IsMessage(Error.what(), Text, "is not a valid integer value")) Fail("integer message", Text);
  }
}

// A real text taken apart: its value is Negative, Digits (leading zeros
// removed) times ten to Power.
struct TRealParts {
  bool Negative = false;
  std::string Digits;
  long long Power = 0;
};

// The real grammar: spaces, a sign, digits, the separator and digits (at least
// a digit or the separator), an exponent letter with an optional sign and
// digits, spaces. Exponent digits are read until the exponent reaches 500; a
// digit left over after that makes the text invalid.
std::optional<TRealParts> ReferenceRealParts(std::string_view Text, char Separator) {
  TRealParts Parts;
  std::size_t I = SkipSpaces(Text, 0);
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Parts.Negative = Text[I++] == '-';
  bool SawNumber = false;
  long long FractionDigits = 0;
  for (; I < Text.size() && IsDigit(Text[I]); ++I, SawNumber = true) Parts.Digits += Text[I];
  if (I < Text.size() && Text[I] == Separator) {
    SawNumber = true;
    for (++I; I < Text.size() && IsDigit(Text[I]); ++I, ++FractionDigits) Parts.Digits += Text[I];
  }
  if (!SawNumber) return std::nullopt;
  long long Exponent = 0;
  if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E')) {
    ++I;
    bool NegativeExponent = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) NegativeExponent = Text[I++] == '-';
    for (; I < Text.size() && IsDigit(Text[I]) && Exponent < 500; ++I) Exponent = Exponent * 10 + (Text[I] - '0');
    if (I < Text.size() && IsDigit(Text[I])) return std::nullopt;
    if (NegativeExponent) Exponent = -Exponent;
  }
  if (SkipSpaces(Text, I) != Text.size()) return std::nullopt;
  Parts.Digits.erase(0, Parts.Digits.find_first_not_of('0') == std::string::npos ? Parts.Digits.size()
                                                                                   : Parts.Digits.find_first_not_of('0'));
  Parts.Power = Exponent - FractionDigits;
  return Parts;
}

// Whether the value lies beyond the largest finite extended value, on the
// digits that printf gives for it.
bool BeyondRange(const TRealParts& Parts) {
  if (Parts.Digits.empty()) return false;
  static const std::string Largest = [] {
    char Buffer[6000];
    std::snprintf(Buffer, sizeof Buffer, "%.0Lf", LDBL_MAX);
    return std::string(Buffer);
  }();
  const long long Magnitude = static_cast<long long>(Parts.Digits.size()) + Parts.Power;
  if (Magnitude != static_cast<long long>(Largest.size())) return Magnitude > static_cast<long long>(Largest.size());
  std::string Padded = Parts.Digits;
  if (Padded.size() < Largest.size()) Padded.append(Largest.size() - Padded.size(), '0');
  const std::string Head = Padded.substr(0, Largest.size());
  if (Head != Largest) return Head > Largest;
  return Padded.find_first_not_of('0', Largest.size()) != std::string::npos;
}

int BitLength(unsigned __int128 Value) {
  int Bits = 0;
  for (; Value != 0; Value >>= 1) ++Bits;
  return Bits;
}

// Rounds Value * 2^Shift to the nearest extended value, ties to even.
long double RoundToExtended(unsigned __int128 Value, long long Shift) {
  const int Excess = BitLength(Value) - LDBL_MANT_DIG;
  if (Excess <= 0) return std::ldexp(static_cast<long double>(Value), static_cast<int>(Shift));
  unsigned __int128 Kept = Value >> Excess;
  const unsigned __int128 Rest = Value - (Kept << Excess);
  const unsigned __int128 Half = static_cast<unsigned __int128>(1) << (Excess - 1);
  if (Rest > Half || (Rest == Half && (Kept & 1) != 0)) ++Kept;
  return std::ldexp(static_cast<long double>(Kept), static_cast<int>(Shift + Excess));
}

// The nearest extended value of Digits * 10^Power, for at most 19 digits and
// |Power| <= 27, with integers only: 10^k = 5^k * 2^k and 5^27 < 2^63.
long double ExactNearest(const TRealParts& Parts) {
  if (Parts.Digits.empty()) return 0;
  const std::uint64_t Mantissa = std::stoull(Parts.Digits);
  unsigned __int128 Five = 1;
  for (long long K = 0; K < std::llabs(Parts.Power); ++K) Five *= 5;
  if (Parts.Power >= 0) return RoundToExtended(Mantissa * Five, Parts.Power);
  // Mantissa / 5^k to 64 significant bits, the remainder deciding the rounding.
  int Shift = LDBL_MANT_DIG + BitLength(Five) - BitLength(Mantissa);
  unsigned __int128 Quotient = (static_cast<unsigned __int128>(Mantissa) << Shift) / Five;
  if (BitLength(Quotient) > LDBL_MANT_DIG) {
    --Shift;
    Quotient = (static_cast<unsigned __int128>(Mantissa) << Shift) / Five;
  }
  const unsigned __int128 Remainder = (static_cast<unsigned __int128>(Mantissa) << Shift) - Quotient * Five;
  if (2 * Remainder > Five) ++Quotient;  // 5^k is odd: never a tie
  return std::ldexp(static_cast<long double>(Quotient), static_cast<int>(-Shift + Parts.Power));
}

void CheckReal(std::string_view Text, char Separator) {
  const std::optional<TRealParts> Parts = ReferenceRealParts(Text, Separator);
  const bool Valid = Parts && !BeyondRange(*Parts);
  long double Read = 0;
  try {
    Read = StrToFloat(Text);
  } catch (const EConvertError& Error) {
    if (Valid) Fail("real rejected", Text);
    if (!IsMessage(Error.what(), Text, "is not a valid floating point value")) Fail("real message", Text);
    return;
  }
  if (!Valid) Fail("real accepted", Text);
  if (!std::isfinite(Read)) Fail("real not finite", Text);
  if (std::signbit(Read) != Parts->Negative && Read != 0) Fail("real sign", Text);
  const long double Magnitude = std::fabs(Read);
  if (Parts->Digits.size() <= 19 && std::llabs(Parts->Power) <= 27) {
    if (Magnitude != ExactNearest(*Parts)) Fail("real not the nearest extended value", Text);
    return;
  }
  const long long Order = static_cast<long long>(Parts->Digits.size()) + Parts->Power;
  if (Parts->Digits.empty() || Order < -4890 || Order > 4932) return;  // underflow, or at the very top
  const std::string Plain = Parts->Digits.substr(0, 40) + "e" +
                            std::to_string(Parts->Power + static_cast<long long>(Parts->Digits.size()) -
                                           static_cast<long long>(std::min<std::size_t>(Parts->Digits.size(), 40)));
  const long double Near = std::strtold(Plain.c_str(), nullptr);
  if (std::fabs(Magnitude / Near - 1) > 1e-12L) Fail("real far from its value", Text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const char Separator = Data[0] == ',' ? ',' : '.';
  SetDecimalSeparator(Separator);
  const std::string_view Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  CheckInteger(Text);
  CheckReal(Text, Separator);
  return 0;
}
