// Reading one .ktr file of a command run: the reader, then the interpretation, with every
// problem of the file reported and the file marked, so the run goes on with the next file.
#pragma once
#include "ktr/KtrInterpret.h"
#include "ktr/KtrReader.h"

#include <string>

// Reads `path` with `reader` (slot 1 allocated) into ctx.KtrVarGrid, puts the path without
// quotation marks into FileIDs[CurFileNo].FileName and interprets the rows. A missing,
// unreadable, empty or non-.ktr file, and a name that is no regular file, is reported as such and
// marked CorruptFile; a cut-off file is reported and stays in use when a stem was read before
// the cut, or when the cut falls after its stems. Returns false when the file failed. The caller
// grows FileIDs to CurFileNo + 1 before and counts CurFileNo on after.
bool ReadAndInterpretKtrFile(TKtrReader &reader, TKtrContext &ctx, const std::string &path);

// The part after the reader: acts on its code and message (FileIDs[CurFileNo].FileName set),
// then interprets what the file holds. A file cut off inside a variable, or right after one so
// that its closing variable 991 is missing, keeps the stems that lie wholly before the cut (the
// stem the cut falls in is left out) and stays in use with them; the cut is told as a warning.
// A cut inside the closing variable 991 or a variable after it (992, 993) loses no stem:
// only the cut variable is left out, and the file stays in use with all its stems, told as a
// warning. Without a stem before the cut, or with stems that cannot be interpreted, it is not
// used: the cut is told as an error and the file marked CorruptFile.
bool InterpretReadKtrFile(TKtrContext &ctx, int code, const std::string &message);
