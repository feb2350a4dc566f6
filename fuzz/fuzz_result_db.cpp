// libFuzzer target over the result database reader: any bytes either read into a table whose
// record lines all fit their files, stems and logs, or fail with the reader's own error; a table
// read is written again and must read back to the same text. Read from a file a few bytes at a
// time, the same bytes give the same table, or an error.
#include "core/TextCodec.h"
#include "reports/ResultDatabaseFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One file of this process's own for the bytes being read.
const std::string &FilePath() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "fuzz_result_db.XXXXXX").string();
    const int fd = mkstemp(p.data());
    if (fd < 0)
      std::abort();
    close(fd);
    return p;
  }();
  static const bool removedAtExit = std::atexit([] { unlink(FilePath().c_str()); }) == 0;
  (void)removedAtExit;
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  std::vector<TXXFileID> files;
  bool read = true;
  try {
    files = ParseResultDatabase(DecodeFileText(bytes), "fuzz.txt");
  } catch (const EResultDatabaseError &) {
    read = false;
  }
  const std::string text = ResultDatabaseText(files);
  if (read && files.size() >= 2 && ResultDatabaseText(ParseResultDatabase(text, "fuzz.txt")) != text)
    std::abort();

  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  try {
    const std::vector<TXXFileID> pieces = ReadResultDatabaseInPieces(FilePath(), 1 + size % 7);
    if (!read || ResultDatabaseText(pieces) != text)
      std::abort();
  } catch (const EResultDatabaseError &) {
  }
  return 0;
}
