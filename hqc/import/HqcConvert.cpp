// Value conversions of the HQC readers: dates and decimals as the records hold them.
#include "hqc/import/HqcConvert.h"

#include "core/Dates.h"
#include "hqc/model/XmlBinding.h"

#include <climits>
#include <cmath>

namespace {

// One fixed-position piece of a date text (1-based start, as the document's format counts).
int DatePiece(const std::string &text, std::size_t start, std::size_t length) {
  const std::string piece = start - 1 < text.size() ? text.substr(start - 1, length) : std::string();
  const std::int32_t v = StrToInt(piece);
  if (v < 0 || v > 65535) throw ERangeError("Range check error: date piece '" + piece + "' in '" + text + "'");
  return v;
}

} // namespace

std::string HqcDateToDateStr(const std::string &text) {
  const int year = DatePiece(text, 1, 4);
  int month = DatePiece(text, 6, 2);
  int day = DatePiece(text, 9, 2);
  if (day == 0 || day > 31) day = 1;
  if (month == 0 || month > 12) month = 12;
  if (month == 2 && day > 28) day = 28;
  TDateTime d = 0;
  if (year < 1 || year > 9999 || !TryEncodeDate(year, month, day, d))
    throw EConvertError("'" + text + "' is not a valid date");
  return DateToStr(d);
}

Single HqcStrToFloat(const std::string &text) {
  std::string t = text;
  for (char &c : t)
    if (c == ',') c = '.';
  return static_cast<Single>(StrToFloat(t));
}

Integer HqcIntValue(const std::optional<std::string> &value, const char *what) {
  if (!value) throw EConvertError(std::string(what) + " has no value");
  return StrToInt(*value);
}

Single HqcFloatValue(const std::optional<std::string> &value, const char *what) {
  if (!value) throw EConvertError(std::string(what) + " has no value");
  return static_cast<Single>(StrToFloat(*value));
}

Integer HqcCheckedInteger(std::uint32_t value, const std::string &text, const char *what) {
  // The number in full, as the document classes convert it before keeping its low 32 bits.
  const std::int64_t number = xmlbind::ToInt64(text);
  if (number < 0 || number > INT32_MAX)
    throw ERangeError(std::string("Range check error: ") + what + " " + xmlbind::TrimXmlSpace(text) +
                      " is out of range");
  return static_cast<Integer>(value);
}

Integer HqcRoundToInteger(Extended value, const char *what) {
  if (!(value > static_cast<Extended>(INT32_MIN) - 0.5L && value < static_cast<Extended>(INT32_MAX) + 0.5L))
    throw ERangeError(std::string("Range check error: ") + what + " is out of range");
  return static_cast<Integer>(Round(value));
}
