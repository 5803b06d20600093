#pragma once
// Numbers as the window's texts hold them: reading integer and real texts, and
// writing integers and reals in the "0.00" pattern. Reals use DecimalSeparator().

#include <cstdint>
#include <string>
#include <string_view>

namespace talvenor {

/// Reads an integer text: leading spaces, an optional sign, then decimal digits
/// or a hexadecimal number after '$', 'x', 'X', '0x' or '0X'; nothing after it.
/// Throws EConvertError "'<text>' is not a valid integer value" otherwise.
std::int32_t StrToInt(std::string_view Text);

/// Reads a real text (spaces around it, sign, digits, separator, exponent) into
/// extended precision. Throws EConvertError "'<text>' is not a valid floating
/// point value" when it is not one or its exact value lies beyond the largest
/// finite extended value. Texts of up to 19 significant digits with a power of
/// ten up to 27 either way read as the nearest extended value.
long double StrToFloat(std::string_view Text);

/// Plain signed decimal.
std::string IntToStr(std::int64_t Value);

/// The "0.00" pattern: two decimals, rounded half away from zero on the exact
/// value of the double, no "-0.00".
std::string FormatFloat00(double Value);

/// The shortest text that reads back as the same double, with the decimal
/// separator.
std::string FormatFull(double Value);

/// Appends FormatFloat00(Value) to Out without building a temporary string.
void AppendFloat00(std::string& Out, double Value);

/// The decimal point of every headered study file, whatever the locale, so that
/// pandas, R and gnuplot read the files as they are. The window's texts keep the
/// locale's separator.
inline constexpr char StudyFileSeparator = '.';

/// FormatFull and AppendFloat00 with a separator of their own: study files are
/// formatted on worker threads, which must not depend on a separator that the
/// window or a locale change may set meanwhile.
std::string FormatFull(double Value, char Separator);
/// Appends FormatFull(Value, Separator) to Out.
void AppendFull(std::string& Out, double Value, char Separator);
void AppendFloat00(std::string& Out, double Value, char Separator);

}  // namespace talvenor
