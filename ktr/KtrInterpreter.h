// Inside the .ktr interpretation: one object per file run, shared by the header, stem, log
// and text steps (each in its own source file).
#pragma once
#include "ktr/KtrInterpret.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class TKtrInterpreter {
public:
  explicit TKtrInterpreter(TKtrContext &ctx);
  // The whole run; throws EKtrFileError / EConvertError on a file problem.
  void Run(std::string &text);

  TXXFileID &E();

private:
  // Look-ups and values.
  int Find(int var, int type, int startRow) const;
  std::string Val(int row, int k) const { return std::string(grid_.Value(row, k)); }
  bool Filled(int row, int k) const { return !grid_.Value(row, k).empty(); }
  // Value k of `row` as an integer; a failure names the variable, row and value.
  std::int32_t IntAt(int row, int k) const;
  std::int64_t Int64At(int row, int k) const;
  // A row that must exist; otherwise the file fails naming what is missing.
  int Require(int var, int type, int startRow, const std::string &what) const;
  bool InBlock(int row) const { return row != -1 && row < blockEnd_; }
  // The sum of a row's values as integers (the keep test).
  std::int64_t RowSum(int row);

  // Steps.
  void Header();
  void FileLogBlocks();
  void Stems();
  void StemFields(TXXStm &S);
  void Logs(TXXStm &S);
  void StemLogBlocks(TXXStm &S);
  void End();

  // Output.
  void AddSdcRow(const std::string &reason, const std::string &site, const std::string &date,
                 const std::string &stem);
  void Log(const std::string &line) { ctx_.MemoLog.Add(line); }
  void LogUnlessBatch(const std::string &line) { if (!ctx_.BatchMode) ctx_.MemoLog.Add(line); }
  void ErrorLog(const std::string &text);
  std::string Lang(const std::string &sv, const std::string &en) const { return ctx_.SwedishLanguage ? sv : en; }

  // Point walks.
  template <class CountOf, class Store> void Walk(std::int64_t n, CountOf count, Store store, int noLogs);

  TKtrContext &ctx_;
  const TKtrVarGrid &grid_;
  int stemRow_ = -1;
  int blockEnd_ = 0;
  std::string text_;
  // Points sized so far in this file, against a budget the file's size allows.
  std::int64_t pointBudget_ = 0;
  std::unordered_map<int, std::int64_t> rowSums_;
};

// Checked arithmetic of the records' 32-bit integers: an overflow is a file problem.
std::int32_t KtrAdd(std::int64_t a, std::int64_t b, const char *what);
