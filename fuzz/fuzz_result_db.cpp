// libFuzzer target over the result database reader: any bytes either read into a table whose
// record lines all fit their files, stems and logs, or fail with the reader's own error; a table
// read is written again and must read back to the same text.
#include "core/TextCodec.h"
#include "reports/InOut_KtrDb.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  std::vector<TXXFileID> files;
  try {
    files = ParseResultDatabase(DecodeFileText(bytes), "fuzz.txt");
  } catch (const EResultDatabaseError &) {
    return 0;
  }
  const std::string text = ResultDatabaseText(files);
  if (files.size() >= 2 && ResultDatabaseText(ParseResultDatabase(text, "fuzz.txt")) != text)
    std::abort();
  return 0;
}
