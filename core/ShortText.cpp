// Fixed-capacity texts that keep the first characters of a longer value.
#include "core/ShortText.h"

namespace {
// Length in bytes of the UTF-8 sequence starting at `i`, or 1 for a stray byte.
std::size_t SequenceLength(std::string_view t, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(t[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > t.size())
    return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80)
      return 1;
  return n;
}
} // namespace

std::string CutToCharacters(std::string_view text, std::size_t capacity) {
  if (text.size() <= capacity)
    return std::string(text); // no more characters than bytes
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < capacity) {
    i += SequenceLength(text, i);
    ++count;
  }
  return std::string(text.substr(0, i));
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t i = 0, count = 0;
  while (i < text.size()) {
    i += SequenceLength(text, i);
    ++count;
  }
  return count;
}
