// Number helpers with fixed process-wide formats: "." is the decimal separator whatever the
// locale. Rounding to whole numbers rounds halves to the even neighbour.
#pragma once
#include "core/Records.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A text that does not convert. what() is the exact text the user sees.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
std::int64_t Round(Extended x);
// Truncation towards zero.
std::int64_t Trunc(Extended x);

// Fixed format: the value rounded to `precision` significant digits, then written with
// `digits` decimals ("1234.567", 5, 2 -> "1234.60"). More integer digits than `precision`
// give the general scientific form. Halves round away from zero on the decimal digits of the
// value as held in extended precision. A negative value that rounds to zero has no minus sign.
std::string FloatToStrFixed(Extended v, int precision, int digits);
// General form with 15 significant digits, trailing zeros dropped ("0.1", "1E-5", "12").
std::string FloatToStr(Extended v);
std::string IntToStr(std::int64_t v);

// Text to number. Leading blanks are allowed (for floats trailing ones too), nothing else may
// follow the number. Integers may be hexadecimal after "$", "x" or "0x" (the bit pattern:
// "$FFFFFFFF" is -1); a decimal integer that does not fit fails. Floats take "." and an
// optional exponent. Failures: "'abc' is not a valid integer value",
// "'abc' is not a valid floating point value".
std::int32_t StrToInt(std::string_view s);
std::int64_t StrToInt64(std::string_view s);
Extended StrToFloat(std::string_view s);
bool TryStrToInt(std::string_view s, std::int32_t &out);
bool TryStrToInt64(std::string_view s, std::int64_t &out);
bool TryStrToFloat(std::string_view s, Extended &out);
std::int32_t StrToIntDef(std::string_view s, std::int32_t def);
