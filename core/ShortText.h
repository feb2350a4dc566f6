// Fixed-capacity texts: a value longer than the capacity keeps its first characters.
// Text is UTF-8 inside the program; the capacity counts characters, not bytes.
#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// The first `capacity` characters (UTF-8 code points) of `text`.
std::string CutToCharacters(std::string_view text, std::size_t capacity);
// Number of UTF-8 characters in `text` (invalid bytes count one each).
std::size_t CharacterCount(std::string_view text);

template <std::size_t Capacity = 80> class ShortText {
public:
  static constexpr std::size_t capacity = Capacity;
  ShortText() = default;
  ShortText(std::string_view v) : s_(CutToCharacters(v, Capacity)) {}
  ShortText(const std::string &v) : s_(CutToCharacters(v, Capacity)) {}
  ShortText(const char *v) : s_(CutToCharacters(v ? std::string_view(v) : std::string_view(), Capacity)) {}
  template <std::size_t N> ShortText(const ShortText<N> &o) : s_(CutToCharacters(o.str(), Capacity)) {}

  ShortText &operator=(std::string_view v) { s_ = CutToCharacters(v, Capacity); return *this; }
  ShortText &operator=(const std::string &v) { s_ = CutToCharacters(v, Capacity); return *this; }
  ShortText &operator=(const char *v) { return *this = std::string_view(v ? v : ""); }
  template <std::size_t N> ShortText &operator=(const ShortText<N> &o) { return *this = std::string_view(o.str()); }

  const std::string &str() const { return s_; }
  operator const std::string &() const { return s_; }
  const char *c_str() const { return s_.c_str(); }
  bool empty() const { return s_.empty(); }
  std::size_t size() const { return s_.size(); }
  std::size_t length() const { return s_.size(); }
  void clear() { s_.clear(); }

private:
  std::string s_;
};

template <std::size_t N> std::string operator+(const ShortText<N> &a, const std::string &b) { return a.str() + b; }
template <std::size_t N> std::string operator+(const std::string &a, const ShortText<N> &b) { return a + b.str(); }
template <std::size_t N> std::string operator+(const ShortText<N> &a, const char *b) { return a.str() + b; }
template <std::size_t N> std::string operator+(const char *a, const ShortText<N> &b) { return a + b.str(); }
template <std::size_t N, std::size_t M> std::string operator+(const ShortText<N> &a, const ShortText<M> &b) { return a.str() + b.str(); }
template <std::size_t N, std::size_t M> bool operator==(const ShortText<N> &a, const ShortText<M> &b) { return a.str() == b.str(); }
template <std::size_t N> bool operator==(const ShortText<N> &a, const std::string &b) { return a.str() == b; }
template <std::size_t N> bool operator==(const ShortText<N> &a, std::string_view b) { return a.str() == b; }
template <std::size_t N> bool operator==(const ShortText<N> &a, const char *b) { return a.str() == b; }
template <std::size_t N> std::ostream &operator<<(std::ostream &o, const ShortText<N> &t) { return o << t.str(); }

using ShortString = ShortText<80>;

// A text that is never cut: a path on this platform can be far longer than 255 characters, and a
// path cut short names another file or none.
using WholeText = ShortText<static_cast<std::size_t>(-1)>;
