/*
 * Holds one process-wide separator byte; a refresh reduces the locale's text to that byte and
 * stores it for later readers.
 */
#include "trial/decimal_separator.h"

#include <atomic>
#include <langinfo.h>
#include <locale.h>

namespace talvenor {
namespace {

// Batch workers read it while a window could set it; atomic keeps that sound.
std::atomic<char> Separator{'.'};

char ReadLocaleSeparator() {
  locale_t Locale = newlocale(LC_NUMERIC_MASK, "", nullptr);
  if (Locale == nullptr) return '.';
  const char* Radix = nl_langinfo_l(RADIXCHAR, Locale);
  // Radix may point into Locale's data, so the byte is taken before freelocale.
  const char Result = SeparatorOfDecimalPoint(Radix != nullptr ? Radix : "");
  freelocale(Locale);
  return Result;
}

}  // namespace

char DecimalSeparator() { return Separator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char NewSeparator) { Separator.store(NewSeparator, std::memory_order_relaxed); }

char SeparatorOfDecimalPoint(std::string_view DecimalPoint) {
  if (DecimalPoint.empty()) return '.';
  // Unsigned, since a signed char would make a lead byte such as 0xD9 negative and pass the ASCII
  // test below.
  const auto First = static_cast<unsigned char>(DecimalPoint.front());
  return First != 0 && First < 0x80 ? static_cast<char>(First) : '.';
}

char RefreshDecimalSeparator() {
  char Read = ReadLocaleSeparator();
  SetDecimalSeparator(Read);
  return Read;
}

}  // namespace talvenor
