// UTF-8 checks and the Windows-1252 code page in both directions.
#include "core/TextCodec.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; the five bytes Windows-1252 leaves undefined keep their
// own value so that no byte is lost on the way in and out.
constexpr char32_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Windows1252ToCodePoint(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) ? kHighBlock[b - 0x80] : static_cast<char32_t>(b);
}

void AppendUtf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one well-formed UTF-8 sequence at i (no overlong forms, no surrogates, at most
// U+10FFFF). Returns its length, or 0 when the bytes there are not one.
std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t &cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  char32_t min = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size())
    return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// Byte for a code point, or -1 when Windows-1252 has none.
int CodePointToWindows1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k)
    if (kHighBlock[k] == cp)
      return 0x80 + k;
  return -1;
}

// Case mapping of ASCII, the Latin-1 letters and the letters Windows-1252 adds (Š Œ Ž Ÿ).
char32_t ToUpper(char32_t cp) {
  if (cp >= 'a' && cp <= 'z')
    return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
    return cp - 32;
  switch (cp) {
  case 0xFF: return 0x178;
  case 0x161: return 0x160;
  case 0x153: return 0x152;
  case 0x17E: return 0x17D;
  default: return cp;
  }
}

char32_t ToLower(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z')
    return cp + 32;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)
    return cp + 32;
  switch (cp) {
  case 0x178: return 0xFF;
  case 0x160: return 0x161;
  case 0x152: return 0x153;
  case 0x17D: return 0x17E;
  default: return cp;
  }
}

template <class Map> std::string MapCase(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const std::size_t n = DecodeOne(text, i, cp);
    if (n == 0) { // a stray byte stays as it is
      out += text[i];
      ++i;
      continue;
    }
    AppendUtf8(out, map(cp));
    i += n;
  }
  return out;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

} // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp = 0;
    const std::size_t n = DecodeOne(bytes, i, cp);
    if (n == 0)
      return false;
    i += n;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes)
    AppendUtf8(out, Windows1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string DecodeFileText(std::string_view bytes) {
  // A byte-order mark says UTF-8 was meant; should the rest still not be UTF-8, its bytes are
  // read as Windows-1252 like any 8-bit file rather than showing the mark as "ï»¿".
  if (bytes.substr(0, kBom.size()) == kBom)
    bytes.remove_prefix(kBom.size());
  if (IsValidUtf8(bytes))
    return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

std::string Utf8ToWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const std::size_t n = DecodeOne(text, i, cp);
    if (n == 0) {
      out += '?';
      ++i;
      continue;
    }
    const int b = CodePointToWindows1252(cp);
    out += b < 0 ? '?' : static_cast<char>(b);
    i += n;
  }
  return out;
}

std::string UpperCase(std::string_view text) { return MapCase(text, ToUpper); }
std::string LowerCase(std::string_view text) { return MapCase(text, ToLower); }

std::string ShowControlBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t' && c != '\r' && c != '\n') || b == 0x7F)
      out.append("\\x").append(1, kHex[b >> 4]).append(1, kHex[b & 15]);
    else
      out += c;
  }
  return out;
}
