// Failures the program words itself, in English and Swedish, so that every command can tell
// them in the user's language through one function.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>

// what() is the English message; Message gives it in the user's language, English where no
// Swedish form was given.
class ETwoLanguageError : public std::runtime_error {
public:
  explicit ETwoLanguageError(const std::string &english) : std::runtime_error(english) {}
  ETwoLanguageError(const std::string &english, std::string swedish)
      : std::runtime_error(english), swedish_(std::move(swedish)) {}
  std::string Message(bool swedish) const { return swedish && !swedish_.empty() ? swedish_ : what(); }

private:
  std::string swedish_;
};

// What a failure says to the user: one the program words itself in the user's language, any
// other (a library's own text) as it stands.
inline std::string FailureMessage(const std::exception &e, bool swedish) {
  const auto *own = dynamic_cast<const ETwoLanguageError *>(&e);
  return own ? own->Message(swedish) : std::string(e.what());
}
