// Helpers of the .ktr tests: files written from variable lists, read the way the read
// commands read them, and the result as the JSON document of ardolin-dump.
#pragma once
#include "support/TestSupport.h"
#include "tools/ardolin-dump/KtrDumpJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ktrtest {

using nlohmann::json;

struct Var {
  int Number;
  int Type;
  std::vector<std::string> Values;
};
using Vars = std::vector<Var>;

// The variables in the blank-separated form, one variable a line, without the closing variable:
// a file cut off right after its last "~", or the first part of a text that goes on.
inline std::string KtrBody(const Vars &vars) {
  std::string s;
  for (const Var &v : vars) {
    s += std::to_string(v.Number) + " " + std::to_string(v.Type);
    for (const std::string &x : v.Values)
      s += " " + x;
    s += "~\n";
  }
  return s;
}

// The closing variable every whole file ends with (it has no type).
inline const std::string KtrClosing = "991 1~\n";

// A whole file: the variables, then the closing variable.
inline std::string Ktr(const Vars &vars) { return KtrBody(vars) + KtrClosing; }

inline std::vector<std::string> Repeat(const std::string &v, int n) { return std::vector<std::string>(static_cast<std::size_t>(n), v); }

// A header with every header variable, so that a test sees only the rows it causes.
inline Vars Header() {
  return {{1, 2, {"KTR"}},     {3, 2, {"M1"}},      {3, 4, {"CAL"}},      {5, 1, {"MV"}},       {5, 4, {"CV"}},
          {16, 1, {"230102"}}, {17, 1, {"230103"}}, {2990, 1, {"gpx1"}}, {2990, 2, {"sdc"}}, {2990, 12, {"z"}}};
}

// One stem of `logs` logs with two operator and two machine points each.
inline Vars Stem(int number, int logs = 1, int species = 1) {
  std::vector<std::string> diam;
  for (int i = 0; i < 2 * logs; ++i)
    diam.push_back(std::to_string(300 - 10 * i));
  return {{110, 1, {std::to_string(species)}},
          {270, 1, {std::to_string(number)}},
          {290, 1, {std::to_string(logs)}},
          {372, 3, Repeat("2", logs)},
          {372, 5, Repeat("2", logs)},
          {291, 3, Repeat("150", logs)},
          {291, 5, Repeat("148", logs)},
          {293, 5, Repeat("400", logs)},
          {373, 3, diam},
          {373, 5, diam}};
}

// Replaces (or adds) var_type in a list; Drop removes it.
inline Vars Set(Vars v, int number, int type, std::vector<std::string> values) {
  for (Var &x : v)
    if (x.Number == number && x.Type == type) {
      x.Values = std::move(values);
      return v;
    }
  v.push_back({number, type, std::move(values)});
  return v;
}
inline Vars Drop(Vars v, int number, int type) {
  std::erase_if(v, [&](const Var &x) { return x.Number == number && x.Type == type; });
  return v;
}
inline Vars operator+(Vars a, const Vars &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Writes each text as a file "fileN.ktr" and reads them all in one run.
class Files {
public:
  std::string Add(const std::string &bytes) {
    const auto p = dir_.path() / ("file" + std::to_string(paths_.size() + 1) + ".ktr");
    testsupport::WriteFileBytes(p, bytes);
    paths_.push_back(p.string());
    return paths_.back();
  }
  std::string Missing() {
    paths_.push_back((dir_.path() / "missing.ktr").string());
    return paths_.back();
  }
  json Read(const ktrdump::DumpOptions &opt = {}) const { return ktrdump::DumpKtrFiles(paths_, opt); }
  const std::vector<std::string> &Paths() const { return paths_; }

private:
  testsupport::TempDir dir_;
  std::vector<std::string> paths_;
};

inline json ReadOne(const std::string &text, const ktrdump::DumpOptions &opt = {}) {
  Files f;
  f.Add(text);
  return f.Read(opt);
}

// The rows of sgSDCErrorLog between the header and the empty last row, column 0 only.
inline std::vector<std::string> SdcReasons(const json &doc) {
  std::vector<std::string> out;
  const auto &rows = doc["sgSDCErrorLog"];
  for (std::size_t r = 1; r + 1 < rows.size(); ++r)
    out.push_back(rows[r][0].get<std::string>());
  return out;
}

} // namespace ktrtest
