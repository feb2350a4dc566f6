// The merge of several HQC documents of one harvesting object into one new document: the first
// document with its species-group, product, object, control-stem-setting and stem lists
// replaced by those of every chosen document of the same object, duplicate definitions removed.
#pragma once
#include "core/TwoLanguageError.h"
#include "hqc/model/XmlBinding.h"

#include <functional>
#include <string>
#include <vector>

// Why a chosen file was not merged.
enum class THqcLeftOutWhy {
  NoVersion,       // its root declares no schema version the program reads
  OtherGeneration, // a 2.x file beside a 3.x first file, or the other way round
  OtherObject,     // another harvesting object than the first file's
};

// A chosen file that was not merged, and why.
struct THqcLeftOut {
  std::string FileName;
  THqcLeftOutWhy Why = THqcLeftOutWhy::NoVersion;
  std::string Version;     // OtherGeneration: the file's schema version
  std::string ObjectKey;   // OtherObject: the file's object key
  std::string FirstObject; // OtherObject: the first file's object key
};

// The reason as the user reads it, in the window's language.
std::string HqcLeftOutReason(const THqcLeftOut &leftOut, bool swedish);

// What one merge did.
struct THqcMergeReport {
  std::string OutputName;
  std::vector<THqcLeftOut> LeftOut;
  // Chosen files that are one file already chosen (the same path, or a link to it): each file
  // is merged once, at its first place.
  std::vector<std::string> Repeated;
};

// Reads a document as the open command reads a file; the reader's complaint, or "" when it
// reads. A merge gives it each merged file's document before it is freed (the stems are read
// there), and then a copy of the merged document's header and definitions; a complaint stops the
// merge before anything is written.
using THqcDocumentCheck = std::function<std::string(xmlbind::IXMLDocument &)>;

// A merge that could not be completed; what() names the file and the problem in English,
// Message in the user's language. Nothing was written: an earlier file of the output name is
// untouched.
class EHqcMergeError : public ETwoLanguageError {
public:
  using ETwoLanguageError::ETwoLanguageError;
};

// The merged file's name: the first file's folder, "HqcMerge_", its name without folder and
// without its last four characters, and ".hqc".
std::string HqcMergeOutputName(const std::string &firstFile);

// The merge of each document-class version. `files` are the chosen paths in the dialog's order,
// the first decides the object and the output name. They return true when the output was
// written; on failure they raise EHqcMergeError and write nothing. Files of another object or
// of another schema generation are left out and listed in the report, and so are repeats of a
// file. With a check, a file or merged document it rejects stops the merge.
bool MergeHqcFilesV2p0(const std::vector<std::string> &files, THqcMergeReport *report = nullptr,
                       const THqcDocumentCheck &check = {});
bool MergeHqcFilesV2p1(const std::vector<std::string> &files, THqcMergeReport *report = nullptr,
                       const THqcDocumentCheck &check = {});
bool MergeHqcFilesV3p0(const std::vector<std::string> &files, THqcMergeReport *report = nullptr,
                       const THqcDocumentCheck &check = {});
bool MergeHqcFilesV3p1(const std::vector<std::string> &files, THqcMergeReport *report = nullptr,
                       const THqcDocumentCheck &check = {});

// The namespace declarations and schema location of the root element (each replaces an
// attribute of the same name).
void WriteHqcNamespaceAttributesV2p0(const xmlbind::Ref<xmlbind::IXMLDocument> &doc, const std::string &schemaFile,
                                     const std::string &ns);
void WriteHqcNamespaceAttributesV2p1(const xmlbind::Ref<xmlbind::IXMLDocument> &doc, const std::string &schemaFile,
                                     const std::string &ns);
void WriteHqcNamespaceAttributesV3p0(const xmlbind::Ref<xmlbind::IXMLDocument> &doc, const std::string &schemaFile,
                                     const std::string &ns);
void WriteHqcNamespaceAttributesV3p1(const xmlbind::Ref<xmlbind::IXMLDocument> &doc, const std::string &schemaFile,
                                     const std::string &ns);

// The merge of the version a first file declares ("2.0" ... "3.7", as the version search gives
// it); false when there is none for that version.
bool MergeHqcFilesOfVersion(const std::string &version, const std::vector<std::string> &files,
                            THqcMergeReport *report, const THqcDocumentCheck &check = {});
