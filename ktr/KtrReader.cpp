// The .ktr text reader: a character scanner over the decoded file text.
#include "ktr/KtrReader.h"

#include "core/Numbers.h"
#include "core/TextCodec.h"
#include "ui/DialogService.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// The file text with CR LF line ends turned into LF, so that both kinds of line end read alike.
// Returns the text itself when it has no CR, else `storage` filled with the new text.
std::string_view NormalizeLineEnds(std::string_view text, std::string &storage) {
  if (text.find('\r') == std::string_view::npos)
    return text;
  std::string &out = storage;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    out.push_back(text[i]);
  }
  return out;
}

class Scanner {
public:
  explicit Scanner(std::string_view s) : s_(s) {}
  bool Eof() const { return i_ >= s_.size(); }
  std::size_t Pos() const { return i_; }
  std::string_view Text() const { return s_; }
  char Peek() const { return Eof() ? '\0' : s_[i_]; }
  // Reads one character; at the end of the text the last character stays current.
  char Get() {
    if (!Eof())
      ch_ = s_[i_++];
    return ch_;
  }
  char Last() const { return ch_; }
  void SetLast(char c) { ch_ = c; }
  // Passes over the rest of the line through its LF.
  void SkipLine() {
    while (!Eof())
      if (Get() == '\n')
        return;
  }

private:
  std::string_view s_;
  std::size_t i_ = 0;
  char ch_ = '\0';
};

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The variable number token: blanks and control characters are passed over, then the
// characters above code 32 form the token; the character ending it is consumed.
std::string ReadNumberToken(Scanner &sc) {
  while (!sc.Eof() && IsControlOrBlank(sc.Peek()))
    sc.Get();
  std::string token;
  while (!sc.Eof()) {
    const char c = sc.Get();
    if (IsControlOrBlank(c))
      break;
    token.push_back(c);
  }
  return token;
}

// The type token; `ended` receives the character that ended it ('\0' at the end of the text).
std::string ReadTypeToken(Scanner &sc, char &ended) {
  ended = '\0';
  std::string token;
  if (sc.Eof())
    return token;
  char c = sc.Get();
  // A CR of a line end is passed over like the LF it belongs to.
  while (c == ' ' || c == '\n' || c == '\0' || c == '\r') {
    if (sc.Eof())
      return token;
    c = sc.Get();
  }
  for (;;) {
    if (c == ' ' || c == '\n' || c == '~') {
      ended = c;
      return token;
    }
    if (c != '\r')
      token.push_back(c);
    if (sc.Eof())
      return token;
    c = sc.Get();
  }
}

// Reads a value list into `row` until "~" or the end of the text. `values` and `value` are
// scratch space kept between variables. A value is a piece of the text the table keeps,
// unless a CR was dropped from it.
// Returns whether the list was closed by "~" (a list that runs into the end of the text was cut off).
bool ReadValueList(Scanner &sc, TKtrVarGrid &grid, int row, bool lineForm, std::vector<std::string_view> &values,
                   std::string &value) {
  values.clear();
  while (!sc.Eof() && sc.Last() != '~') {
    const char prev = sc.Last();
    char c = sc.Get();
    if (prev == '\n' && c == '\n')
      values.emplace_back(); // an empty line is an empty value
    if (c == '\n')
      lineForm = true;
    value.clear();
    const std::size_t begin = sc.Pos() - 1;
    bool dropped = false;
    for (;;) {
      if (c == '\n' || c == '~' || (!lineForm && c == ' '))
        break;
      value.push_back(c);
      if (sc.Eof()) {
        sc.SetLast('\0');
        break;
      }
      c = sc.Get();
      if (c == '\r' && !sc.Eof()) {
        c = sc.Get(); // one CR after a character is dropped
        dropped = true;
      }
    }
    if (!value.empty())
      values.push_back(dropped ? grid.Keep(value) : sc.Text().substr(begin, value.size()));
  }
  grid.SetValues(row, values);
  return sc.Last() == '~';
}

bool AskContinue(const std::string &first) {
  MessageDlg(first, TMsgDlgType::mtWarning, TMsgButtons::OK);
  return MessageDlg("Continue?", TMsgDlgType::mtWarning, TMsgButtons::YesNo) != mrNo;
}

bool IsNoTypeVariable(std::int32_t v) { return v == 991 || v == 992 || v == 993; }

// Nothing but blanks, line ends and other control characters.
bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsControlOrBlank(c); });
}

// Whether the text cannot be a .ktr file: its first line holds a control byte that no text file
// has (binary data, a text in UTF-16), or its first token is no variable number. Only the start is
// looked at, so a text cut off and padded with zero bytes is still read (and told as cut off).
bool IsNotKtrText(std::string_view text) {
  constexpr std::size_t kLook = 4096;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
    ++i; // leading blank lines
  const std::size_t firstLineEnd = std::min({text.find('\n', i), text.size(), i + kLook});
  for (std::size_t k = i; k < firstLineEnd; ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 32 && c != '\t' && c != '\r' && c != 0x1A)
      return true;
  }
  std::size_t end = i;
  while (end < text.size() && !IsControlOrBlank(text[end]))
    ++end;
  std::int32_t number = 0;
  return !TryStrToInt(text.substr(i, end - i), number);
}

} // namespace

std::string ExtractKtrFileName(std::string_view path) {
  const auto pos = path.find_last_of("/\\");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

int ErrorBit(int n) { return (n >= 1 && n <= 31) ? static_cast<int>(1u << (n - 1)) : 0; }

void KtrReaderInit(TKtrReader &reader) {
  for (auto &s : reader.Slots)
    s.reset();
  reader.LastRecord = 0;
}

void KtrReaderAllocFiles(int count, int &error, TKtrReader &reader) {
  error = 0;
  if (count > KtrMaxSlots) {
    error = ErrorBit(1);
    return;
  }
  for (int i = 1; i <= count; ++i)
    reader.Slots[static_cast<std::size_t>(i)] = std::make_unique<TKtrFileSlot>();
}

void KtrReaderFree(int &error, TKtrReader &reader) {
  error = 0;
  for (auto &s : reader.Slots)
    s.reset();
  reader.LastRecord = 0;
}

void SizeKtrVarGrid(TKtrVarGrid &grid) { grid.Clear(); }
void ClearGrid(TKtrVarGrid &grid) { grid.Clear(); }
void ClearKtrVarGrid(TKtrVarGrid &grid) { grid.Clear(); }

int ParseKtrText(std::string rawText, TKtrVarGrid &grid, const std::string &fileName, std::string &message,
                 int &records) {
  // The values refer to the text, so the table keeps it.
  std::string storage;
  const bool hasCr = NormalizeLineEnds(rawText, storage).data() != rawText.data();
  const std::string_view text = grid.KeepText(hasCr ? std::move(storage) : std::move(rawText));
  records = 0;
  if (IsBlankText(text))
    return krcEmpty;
  if (IsNotKtrText(text))
    return krcNotKtr;
  // Every variable ends at "~": room for one row each (and a few continuation rows).
  // and every value ends at a blank, a line end or "~".
  std::size_t tildes = 0, separators = 0;
  for (char c : text) {
    tildes += c == '~';
    separators += c == '~' || c == ' ' || c == '\n';
  }
  grid.Reserve(grid.RowCount() + static_cast<int>(std::min<std::size_t>(tildes, 1u << 30)) + 2, separators);
  Scanner sc(text);
  int code = krcOk;
  bool stopped = false;
  std::vector<std::string_view> values;
  std::string value;
  int lastRow = 0;
  // Whether the variables read so far end with the closing variable (the other variables without a
  // type may follow it).
  bool closedWhole = false;
  while (!sc.Eof() && !stopped) {
    if (sc.Peek() == '\r')
      sc.SkipLine();
    const std::string token = ReadNumberToken(sc);
    if (token.empty())
      break; // only blanks were left
    const int row = grid.StartVariable(token, std::string());
    std::int32_t number = 0;
    if (!TryStrToInt(token, number)) {
      code = krcBadVariable;
      message = std::to_string(row);
      if (AskContinue("Error, variable on row " + std::to_string(row) + "  (" + ExtractKtrFileName(fileName) + ")")) {
        // The variable is read on but matches no look-up.
        number = -1;
        grid.SetNumber(row, "-1");
      } else {
        grid.SetNumber(row, "Fel");
        stopped = true;
      }
    } else {
      grid.SetNumber(row, std::to_string(number));
    }
    if (number == 110 && !stopped)
      ++records;
    bool lineForm = false;
    if (!IsNoTypeVariable(number) && !stopped) {
      if (sc.Peek() == '\r')
        sc.SkipLine();
      char ended = '\0';
      const std::string typeToken = ReadTypeToken(sc, ended);
      std::int32_t type = 0;
      if (typeToken.empty()) {
        grid.SetType(row, "0");
      } else if (TryStrToInt(typeToken, type)) {
        grid.SetType(row, std::to_string(type));
      } else if (ended == '~') {
        code = krcTypeAtTilde;
        grid.SetType(row, "-1");
      } else {
        code = krcBadType;
        message = std::to_string(row);
        if (AskContinue("Error, variable type on row " + std::to_string(row))) {
          grid.SetType(row, "-1");
        } else {
          grid.SetType(row, "Fel");
          stopped = true;
        }
      }
      lineForm = ended == '\n';
      sc.SetLast(ended);
    }
    if (sc.Peek() == '\r')
      sc.SkipLine();
    const bool closed = ReadValueList(sc, grid, row, lineForm, values, value);
    lastRow = row;
    closedWhole = number == KtrClosingVariable || (closedWhole && IsNoTypeVariable(number));
    if (stopped) {
      code = krcUserStopped;
      message = std::to_string(row);
    } else if (!closed) {
      // Only the last variable can run into the end of the text.
      code = krcCutOff;
      message = std::to_string(row);
    }
  }
  // A cut right after a "~" leaves whole variables only: the missing closing variable tells it.
  if (!stopped && code != krcCutOff && !closedWhole) {
    code = krcNoClosing;
    message = std::to_string(lastRow);
  }
  return code;
}

void ReadKtrFile(TKtrReader &reader, TKtrVarGrid &grid, int firstRecord, bool /*closeAfter*/, int &code,
                 std::string &message) {
  // Pick the slot: slot 1 for the whole file, else the slot whose records hold firstRecord.
  int slot = 1;
  int recordInSlot = 0;
  if (firstRecord >= 1) {
    int sum = 0;
    int s = 0;
    while (sum < firstRecord && s < KtrMaxSlots) {
      ++s;
      const auto &p = reader.Slots[static_cast<std::size_t>(s)];
      if (p)
        sum += p->RecordCount;
    }
    if (sum < firstRecord) {
      code = krcNoRecord;
      return;
    }
    slot = s;
    const auto &p = reader.Slots[static_cast<std::size_t>(s)];
    recordInSlot = firstRecord - (sum - (p ? p->RecordCount : 0)); // 1-based
  }
  auto &p = reader.Slots[static_cast<std::size_t>(slot)];
  if (!p) {
    code = krcNoSlot;
    return;
  }
  message.clear();
  code = krcOk;
  ClearKtrVarGrid(grid);

  std::string name = p->Name.str();
  std::erase(name, '"');
  p->Name = name;
  std::error_code ec;
  const std::filesystem::path path(name);
  const auto status = name.empty() ? std::filesystem::file_status() : std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    code = krcNoFile;
    return;
  }
  // A folder, a named pipe or a device is never opened: opening a pipe would wait for a writer.
  if (!std::filesystem::is_regular_file(status)) {
    code = krcNotAFile;
    return;
  }
  // A file far larger than any harvester's is refused by its size, before a byte is read.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > KtrMaxFileBytes) {
    code = krcTooLarge;
    message = std::to_string(size);
    return;
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size >= 0) {
      bytes.resize(static_cast<std::size_t>(size));
      in.seekg(0);
      in.read(bytes.data(), size);
    }
    if (size < 0 || !in) {
      code = krcReadFailed; // no reason known: the problem is told in the user's language where it is reported
      return;
    }
  }
  reader.LastRecord = 1;
  std::string text = DecodeFileText(bytes);
  std::string().swap(bytes); // the raw bytes are not needed while the text is parsed
  int records = 0;
  if (firstRecord < 1) {
    code = ParseKtrText(std::move(text), grid, name, message, records);
  } else {
    // Record mode: the file's header and the one record asked for.
    TKtrVarGrid all;
    code = ParseKtrText(text, all, name, message, records);
    int record = 0;
    for (int r = 1; r < all.RowCount(); ++r) {
      if (all.Cell(0, r).empty())
        continue; // continuation rows come with their variable
      if (all.Cell(0, r) == "110")
        ++record;
      if (record != 0 && record != recordInSlot)
        continue;
      const int row = grid.StartVariable(all.Cell(0, r), all.Cell(1, r));
      for (int k = 1; k <= all.ValueCount(r); ++k)
        grid.AddValue(row, std::string(all.Value(r, k)));
    }
  }
  reader.LastRecord = 0;
  reader.KtrRecordsRead = records;
}
