// Value conversions of the HQC readers: the document's date and decimal texts in the forms the
// records hold, and the whole-number and range rules every reader step shares. Failures throw
// with a text the user can read; the reader's caller names the file.
#pragma once
#include "core/Numbers.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A value outside the range its field can hold.
class ERangeError : public std::range_error {
public:
  using std::range_error::range_error;
};

// "yyyy-mm-dd" from the first ten characters of a date text ("2017-07-05T21:48:29+02:00" too).
// Day 0 or above 31 becomes 1, month 0 or above 12 becomes 12, a day above 28 in February
// becomes 28. Throws EConvertError for a piece that is no number or a date that cannot exist,
// ERangeError for a piece outside 0..65535. The three names serve the three readers.
std::string HqcDateToDateStr(const std::string &text);
inline std::string HqcDateToDateStrV2p0(const std::string &t) { return HqcDateToDateStr(t); }
inline std::string HqcDateToDateStrV2p1(const std::string &t) { return HqcDateToDateStr(t); }
inline std::string HqcDateToDateStrV3p1(const std::string &t) { return HqcDateToDateStr(t); }

// A decimal text with "." or "," as separator, in single precision. Throws EConvertError.
Single HqcStrToFloat(const std::string &text);
inline Single HqcStrToFloatV2p0(const std::string &t) { return HqcStrToFloat(t); }
inline Single HqcStrToFloatV2p1(const std::string &t) { return HqcStrToFloat(t); }
inline Single HqcStrToFloatV3p1(const std::string &t) { return HqcStrToFloat(t); }

// An element's value as a 32-bit integer; an empty element has no value and fails. `what`
// names the element in the message.
Integer HqcIntValue(const std::optional<std::string> &value, const char *what);
// An element's value as a decimal number written with "." (no comma), in single precision.
Single HqcFloatValue(const std::optional<std::string> &value, const char *what);
// A key, count or length the document gives unsigned: `value` as the document classes read it
// from `text`, the element's or attribute's text. The number the text holds must fit a signed
// 32-bit integer; the classes keep only its low 32 bits (4294967301 reads 5), so the text decides,
// and the message quotes it as the file has it.
Integer HqcCheckedInteger(std::uint32_t value, const std::string &text, const char *what);
// A rounded value that must fit a signed 32-bit integer.
Integer HqcRoundToInteger(Extended value, const char *what);
