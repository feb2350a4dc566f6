// Text is UTF-8 inside the program. Bytes from a file that are not valid UTF-8 are taken as
// Windows-1252 (real harvester files are 8-bit, e.g. "LØV").
#pragma once
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);
// Windows-1252 bytes to UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// The bytes as UTF-8: unchanged when they are valid UTF-8 (a leading byte-order mark is
// dropped), otherwise decoded as Windows-1252.
std::string DecodeFileText(std::string_view bytes);
// UTF-8 text as Windows-1252 bytes, for files that must stay 8-bit; characters that
// Windows-1252 lacks become "?".
std::string Utf8ToWindows1252(std::string_view text);
// Upper case of ASCII letters and the Latin-1 letters (å, ä, ö, ø ...), as file extensions
// and names are compared.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// The text as a message may show it: each control byte but TAB, CR and LF as "\xNN", since a NUL
// would end the message at that byte and the others show as nothing.
std::string ShowControlBytes(std::string_view text);
