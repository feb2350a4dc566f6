// Number texts in the program's fixed formats, independent of the C locale: digits come from
// std::to_chars / std::from_chars, never from printf or strtod.
#include "core/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

constexpr int kMaxDigits = 18; // significant decimal digits an extended value holds

// Whole number of a value already rounded to an integral value, clamped to the 64-bit range
// (the conversion of a larger value would be undefined); NaN gives 0.
std::int64_t ClampToInt64(Extended whole) {
  if (std::isnan(whole))
    return 0;
  constexpr Extended lo = static_cast<Extended>(std::numeric_limits<std::int64_t>::min());
  constexpr Extended hi = static_cast<Extended>(std::numeric_limits<std::int64_t>::max());
  if (whole <= lo)
    return std::numeric_limits<std::int64_t>::min();
  if (whole >= hi)
    return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(whole);
}

// A finite value as decimal digits: value = 0.d1d2d3... * 10^exponent. No leading or trailing
// zero digits; zero has no digits.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The value's digits as held in extended precision (18 significant digits), rounded half away
// from zero to at most `precision` significant digits and at most `decimals` digits after the
// decimal point.
DecimalDigits ToDecimal(Extended v, int precision, int decimals) {
  DecimalDigits r;
  r.negative = std::signbit(v);
  if (v == 0)
    return r;
  char buf[64];
  // Both conversions give the exact value's digits, correctly rounded (ties to even), so a value
  // that a double holds exactly (every Single, every whole number of the grids) has the same
  // digits as a double; its conversion is several times faster, which the result grids with
  // hundreds of thousands of number cells notice.
  const Extended magnitude = std::fabs(v);
  const double asDouble = static_cast<double>(magnitude);
  const auto res = static_cast<Extended>(asDouble) == magnitude
                       ? std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, kMaxDigits - 1)
                       : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, kMaxDigits - 1);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf)); // "d.ddddde+XX"
  const std::size_t e = text.find('e');
  std::string all;
  all.reserve(kMaxDigits);
  for (char c : text.substr(0, e))
    if (c != '.')
      all += c;
  int exp10 = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exp10);
  int exponent = exp10 + 1;

  int keep = std::min(precision, exponent + decimals);
  if (keep < 0) {
    r.digits.clear();
    return r; // far below the last decimal: zero
  }
  keep = std::min(keep, static_cast<int>(all.size()));
  bool up = static_cast<std::size_t>(keep) < all.size() && all[static_cast<std::size_t>(keep)] >= '5';
  std::string kept = all.substr(0, static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<std::size_t>(i)] == '9') {
        kept[static_cast<std::size_t>(i)] = '0';
      } else {
        ++kept[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) { // carried past the first digit: 99.96 -> 100.0
      kept.insert(kept.begin(), '1');
      ++exponent;
    }
  }
  while (!kept.empty() && kept.back() == '0')
    kept.pop_back();
  r.digits = kept;
  r.exponent = kept.empty() ? 0 : exponent;
  return r;
}

// The general form of rounded digits: plain when the exponent allows, else "d.dddE<exp>".
std::string FormatGeneral(const DecimalDigits &d, int precision) {
  if (d.digits.empty())
    return "0";
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent > precision || d.exponent < -3) {
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out += d.digits.substr(1);
    }
    out += 'E';
    out += std::to_string(d.exponent - 1);
    return out;
  }
  if (d.exponent <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out += d.digits;
  } else if (n <= d.exponent) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.exponent - n), '0');
  } else {
    out += d.digits.substr(0, static_cast<std::size_t>(d.exponent));
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(d.exponent));
  }
  return out;
}

std::string NonFinite(Extended v) {
  if (std::isnan(v))
    return "NAN";
  return v < 0 ? "-INF" : "INF";
}

bool IsBlank(char c) { return c == ' '; }

} // namespace

std::int64_t Round(Extended x) {
  // x - floor(x) is exact in extended precision, so the half is seen exactly; no dependence on
  // the floating-point rounding mode.
  const Extended lower = std::floor(x);
  const Extended rest = x - lower;
  Extended r = lower;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(lower, 2.0L) != 0))
    r = lower + 1;
  return ClampToInt64(r);
}

std::int64_t Trunc(Extended x) { return ClampToInt64(std::trunc(x)); }

std::string FloatToStrFixed(Extended v, int precision, int digits) {
  if (!std::isfinite(v))
    return NonFinite(v);
  precision = std::clamp(precision, 1, kMaxDigits);
  digits = std::clamp(digits, 0, kMaxDigits);
  const DecimalDigits d = ToDecimal(v, precision, digits);
  if (d.exponent > precision)
    return FormatGeneral(ToDecimal(v, precision, 9999), precision);
  // A negative value that rounds to zero is written without a minus sign ("0.00", not "-0.00"):
  // a sign on a zero only confuses a reader of the report.
  std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent <= 0) {
    out += '0';
  } else {
    for (int i = 0; i < d.exponent; ++i)
      out += i < n ? d.digits[static_cast<std::size_t>(i)] : '0';
  }
  if (digits > 0) {
    out += '.';
    for (int i = 0; i < digits; ++i) {
      const int k = d.exponent + i; // index into the digit string
      out += (k >= 0 && k < n) ? d.digits[static_cast<std::size_t>(k)] : '0';
    }
  }
  return out;
}

std::string FloatToStr(Extended v) {
  if (!std::isfinite(v))
    return NonFinite(v);
  constexpr int precision = 15;
  DecimalDigits d = ToDecimal(v, precision, 9999);
  return FormatGeneral(d, precision);
}

std::string IntToStr(std::int64_t v) { return std::to_string(v); }

namespace {

// Integer text as the Delphi run time reads it: leading blanks, a sign, then decimal digits or
// a hexadecimal number after "$", "x", "X", "0x" or "0X"; nothing may follow. Hexadecimal
// texts give the bit pattern (for 32 bits "$FFFFFFFF" is -1), decimal ones must fit.
template <class T> bool ParseInteger(std::string_view s, T &out) {
  using U = std::make_unsigned_t<T>;
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i]))
    ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size())
    return false;
  U mag = 0;
  if (hex) {
    const auto res = std::from_chars(s.data() + i, s.data() + s.size(), mag, 16);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
      return false;
    // Two's complement negation of the bit pattern, done unsigned to stay defined.
    const U bits = neg ? static_cast<U>(U(0) - mag) : mag;
    out = static_cast<T>(bits);
    return true;
  }
  if (s[i] < '0' || s[i] > '9')
    return false;
  const auto res = std::from_chars(s.data() + i, s.data() + s.size(), mag, 10);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size())
    return false;
  const U limit = static_cast<U>(std::numeric_limits<T>::max()) + (neg ? 1u : 0u);
  if (mag > limit)
    return false;
  out = neg ? static_cast<T>(U(0) - mag) : static_cast<T>(mag);
  return true;
}

std::string IntegerError(std::string_view s) { return "'" + std::string(s) + "' is not a valid integer value"; }

} // namespace

bool TryStrToInt(std::string_view s, std::int32_t &out) { return ParseInteger(s, out); }
bool TryStrToInt64(std::string_view s, std::int64_t &out) { return ParseInteger(s, out); }

std::int32_t StrToInt(std::string_view s) {
  std::int32_t v = 0;
  if (!ParseInteger(s, v))
    throw EConvertError(IntegerError(s));
  return v;
}

std::int64_t StrToInt64(std::string_view s) {
  std::int64_t v = 0;
  if (!ParseInteger(s, v))
    throw EConvertError(IntegerError(s));
  return v;
}

std::int32_t StrToIntDef(std::string_view s, std::int32_t def) {
  std::int32_t v = 0;
  return ParseInteger(s, v) ? v : def;
}

bool TryStrToFloat(std::string_view s, Extended &out) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b]))
    ++b;
  while (e > b && IsBlank(s[e - 1]))
    --e;
  std::string_view t = s.substr(b, e - b);
  // Check the form ourselves: from_chars would also take "inf", "nan" and hexadecimal forms.
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  const std::size_t numStart = i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    ++i;
    ++intDigits;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      ++i;
      ++fracDigits;
    }
  }
  if (intDigits + fracDigits == 0)
    return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
      ++i;
    std::size_t expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      ++i;
      ++expDigits;
    }
    if (expDigits == 0)
      return false;
  }
  if (i != t.size())
    return false;
  // from_chars takes no "+": pass the unsigned digits, with "5." made "5.0" and ".5" made
  // "0.5" so that no library's reading of those forms matters.
  std::string plain(t.substr(numStart));
  if (const auto dot = plain.find('.'); dot != std::string::npos &&
      (dot + 1 == plain.size() || plain[dot + 1] == 'e' || plain[dot + 1] == 'E'))
    plain.insert(dot + 1, "0");
  if (!plain.empty() && plain[0] == '.')
    plain.insert(plain.begin(), '0');
  long double v = 0;
  const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // A tiny value (negative exponent) reads as zero; a huge one is no number the program
    // can hold.
    const auto ePos = plain.find_first_of("eE");
    if (ePos != std::string::npos && plain[ePos + 1] == '-') {
      out = neg ? -0.0L : 0.0L;
      return true;
    }
    return false;
  }
  if (res.ec != std::errc() || res.ptr != plain.data() + plain.size())
    return false;
  out = neg ? -v : v;
  return true;
}

Extended StrToFloat(std::string_view s) {
  Extended v = 0;
  if (!TryStrToFloat(s, v))
    throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}
