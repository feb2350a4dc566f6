// The version policies of the reader pipeline, the readers' entry points and the open command's
// work for one .hqc/.hqccm file.
#include "hqc/import/HqcReader.h"

#include "hqc/import/HqcPipeline.h"
#include "hqc/import/HqcValidate.h"
#include "hqc/import/HqcVersion.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include "HarvestingQualityControl_V2p0_no_documentation.h"
#include "HarvestingQualityControl_V2p1_no_documentation.h"
#include "HarvestingQualityControl_V3p1.h"

#include <new>

namespace {

namespace V20 = HarvestingQualityControl_V2p0_no_documentation;
namespace V21 = HarvestingQualityControl_V2p1_no_documentation;
namespace V31 = HarvestingQualityControl_V3p1;

// Where the versions differ; everything else is the one pipeline.
struct THqcV2p0 {
  using Root = V20::IXMLHarvestingQualityControlType;
  // Each policy's RootClass and Namespace are what ReadDocument binds the root element to, so they
  // pick the generated classes the pipeline walks for that version.
  static const xmlbind::TClassInfo &RootClass() { return V20::TXMLHarvestingQualityControlType::Class; }
  static constexpr const char *Namespace = V20::TargetNamespace;
  static constexpr bool SpeciesUnderMachine = false;   // ControlValues/SpeciesGroupDefinition
  static constexpr bool SpeciesNameTest = false;       // "tall"/"gran" not looked at
  static constexpr bool LatitudeFallback = false;      // Scots pine latitude only from the bark function
  static constexpr bool OwnExtensionWeak = false;      // Vmf2XBarkDbh, VmfAge: the stem's own extension wins
  static constexpr bool LogFollowingNode = false;      // log keys only in the log's own extension
  static constexpr bool OperatorLengthOptional = false; // an operator measurement must give its length
  static constexpr bool CalibrationGrids = false;
  static constexpr const char *NoOperatorDataLine = "Inga förardata registrerade på denna ej avvisade stam!";
};

struct THqcV2p1 : THqcV2p0 {
  using Root = V21::IXMLHarvestingQualityControlType;
  static const xmlbind::TClassInfo &RootClass() { return V21::TXMLHarvestingQualityControlType::Class; }
  static constexpr const char *Namespace = V21::TargetNamespace;
  static constexpr bool SpeciesNameTest = true;
  static constexpr bool LatitudeFallback = true;
  static constexpr const char *NoOperatorDataLine = "Inga mätningar av förare gjorde på denna ej avvisade stam!";
};

// Every version from 3.0 on is read through the 3.1 classes.
struct THqcV3 : THqcV2p0 {
  using Root = V31::IXMLHarvestingQualityControlType;
  static const xmlbind::TClassInfo &RootClass() { return V31::TXMLHarvestingQualityControlType::Class; }
  static constexpr const char *Namespace = V31::TargetNamespace;
  static constexpr bool SpeciesUnderMachine = true;
  static constexpr bool SpeciesNameTest = true;
  static constexpr bool LatitudeFallback = true;
  static constexpr bool OwnExtensionWeak = true;
  static constexpr bool LogFollowingNode = true;
  static constexpr bool OperatorLengthOptional = true;
  // NoOperatorDataLine is not redeclared, so 3.x documents write the 2.0 text of that line, not
  // the 2.1 one.
  static constexpr bool CalibrationGrids = true;
};

// The same tag is both checked in CheckedRoot and used as the binding name in ReadDocument.
constexpr const char *kRootTag = "HarvestingQualityControl";

// The document's root element, checked to be one the readers know.
xmlbind::Ref<xmlbind::IXMLNode> CheckedRoot(xmlbind::IXMLDocument &doc) {
  xmlbind::Ref<xmlbind::IXMLNode> root = doc.DocumentElement();
  if (!root) throw EHqcReadError("the document has no root element", "dokumentet har inget rotelement");
  // The namespace compared is the 3.1 one whatever version is later chosen, so a root must match
  // it before any reader runs.
  if (root->LocalName() != kRootTag || root->NamespaceURI() != V31::TargetNamespace)
    throw EHqcReadError("the document is not a harvesting quality control document: its root element is " +
                            root->LocalName() + " in the namespace \"" + root->NamespaceURI() + "\", not " +
                            kRootTag + " in \"" + V31::TargetNamespace + "\"",
                        "dokumentet är inget HQC-dokument (kontroll av skördarens mätning): dess rotelement är " +
                            root->LocalName() + " i namnrymden \"" + root->NamespaceURI() + "\", inte " + kRootTag +
                            " i \"" + V31::TargetNamespace + "\"");
  return root;
}

template <class V> void ReadDocument(THqcContext &ctx, xmlbind::IXMLDocument &doc) {
  // The pipeline's template argument V supplies the policy flags above; the only version-specific
  // code in this file is the choice of V.
  xmlbind::Ref<typename V::Root> root =
      xmlbind::Cast<typename V::Root>(doc.GetDocBinding(kRootTag, V::RootClass(), V::Namespace));
  hqcread::THqcPipeline<V>(ctx, root).Run();
}

} // namespace

void WarnWhileReadingHqc(const THqcContext &ctx, const std::string &text, const std::string &file) {
  // Batch mode silences every box, the Warn callback included; without a callback ShowMessage
  // shows the text but not the file path.
  if (ctx.BatchMode) return;
  if (ctx.Warn)
    ctx.Warn(text, file);
  else
    ShowMessage(text);
}

void ReadHqcDocument(THqcContext &ctx, xmlbind::IXMLDocument &doc, const std::string &version) {
  // Only the exact texts "2.0" and "2.1" pick the 2.x policies; any three-character text starting
  // with '3' (e.g. "3.0" or "3.7") goes to THqcV3, while "3.10" has four characters and throws.
  if (version == "2.0") ReadDocument<THqcV2p0>(ctx, doc);
  else if (version == "2.1") ReadDocument<THqcV2p1>(ctx, doc);
  else if (version.size() == 3 && version[0] == '3') ReadDocument<THqcV3>(ctx, doc);
  else throw EHqcReadError("Version not supported!");
}

std::string HqcDocumentVersion(xmlbind::IXMLDocument &doc) {
  // The version the root declares; a version text elsewhere in the document does not count.
  const std::string declared = CheckedRoot(doc)->GetAttribute("version").value_or("");
  // A missing attribute becomes "" before it is checked; OpenHqcListedFile treats an empty result
  // as an unsupported version.
  return AcceptedHqcVersion(declared);
}

namespace {

// Reports the failure of one file once and leaves its entry empty and marked corrupt.
void ReportFailedFile(THqcContext &ctx, const std::string &name, const std::string &problem) {
  TMainKtrFun &M = ctx.M;
  // When CurFileNo lies outside FileIDs there is no entry to clear, but the failure is still
  // logged and shown.
  if (M.CurFileNo < M.FileIDs.size()) {
    TXXFileID &f = M.FileIDs[M.CurFileNo];
    // The path is copied out first because assigning a default TXXFileID wipes it; the entry ends
    // with only its path and the corrupt mark.
    const ShortText<255> path = f.FileName;
    f = TXXFileID{};
    f.FileName = path;
    f.CorruptFile = true;
  }
  // Both memo lines are written even in batch mode; only the box, which strips the folder from the
  // name, is skipped there.
  ctx.MemoErrorLog.Add("Problem med filen: " + name);
  ctx.MemoErrorLog.Add(problem);
  if (!ctx.BatchMode)
    MessageDlg("Problem med filen: " + std::string(FileNameWithoutFolder(name)) + "\r\n\r\nProblem\r\n" + problem,
               TMsgDlgType::mtError, TMsgButtons::OK);
}

// The readers called by their own names: the context of their arguments, with a throwaway error
// memo, since they have none.
void ReadNamedHqcFile(TMainKtrFun &M, const std::string &FileName, TStringGrid &grdKtrFile, TMemo &MemoLog,
                      TStringGrid &sgSDCErrorLog, TStringGrid &sgDiamCalibration, TStringGrid &sgLengthCalibration,
                      bool ignoreZeroDiam, bool ignoreZeroCtrPos, bool &sppFlag, bool &zaccoFlag,
                      const std::string &version) {
  // This memo lives only for the call, so anything the reading adds to MemoErrorLog is discarded
  // when it returns.
  TMemo unusedErrorLog{"MemoErrorLog"};
  // The last argument is BatchMode, false here, and Warn stays empty, so every warning of the
  // reading is shown at once with ShowMessage.
  THqcContext ctx{M, grdKtrFile, MemoLog, unusedErrorLog, sgSDCErrorLog, sgDiamCalibration, sgLengthCalibration,
                  sppFlag, zaccoFlag, ignoreZeroDiam, ignoreZeroCtrPos, false};
  // Called without a window, they take the language the settings hold.
  ctx.SwedishLanguage = TRegIniFile().ReadBool("Preferens", "Swedish", true);
  // at() throws std::out_of_range for a CurFileNo past the table; the name is stored first because
  // ReadHqcFile reads the path back from this entry.
  M.FileIDs.at(M.CurFileNo).FileName = FileName;
  ReadHqcFile(ctx, version);
}

// The 2.x readers: they have no calibration grids of their own.
void ReadHqcFileV2(TMainKtrFun &M, const std::string &FileName, TStringGrid &grdKtrFile, TMemo &MemoLog,
                   TStringGrid &sgSDCErrorLog, bool ignoreZeroDiam, bool ignoreZeroCtrPos, bool &sppFlag,
                   bool &zaccoFlag, const std::string &version) {
  // The context holds references, so 2.x callers get local grids; their policy has
  // CalibrationGrids false.
  TStringGrid unusedDiam{"sgDiamCalibration", 19, 101}, unusedLength{"sgLengthCalibration", 8, 101};
  ReadNamedHqcFile(M, FileName, grdKtrFile, MemoLog, sgSDCErrorLog, unusedDiam, unusedLength, ignoreZeroDiam,
                   ignoreZeroCtrPos, sppFlag, zaccoFlag, version);
}

} // namespace

void ReadHqcFile(THqcContext &ctx, const std::string &version) {
  // The path comes from the entry, which the caller must have filled before calling.
  const std::string fileName = ctx.M.FileIDs.at(ctx.M.CurFileNo).FileName.str();
  xmlbind::Ref<xmlbind::IXMLDocument> doc = xmlbind::TXMLDocument::LoadFromFile(fileName);
  // The returned root is discarded; the call is made for its throw, so a foreign document fails
  // before any reading. Unlike OpenHqcListedFile, the version is taken from the caller, the
  // document is not validated and failures are not caught.
  CheckedRoot(*doc);
  ReadHqcDocument(ctx, *doc, version);
}

// The trailing string parameter is unnamed and neither read nor written.
void ReadHqcFileV2p0(TMainKtrFun &M, const std::string &FileName, TStringGrid &grdKtrFile, TMemo &MemoLog,
                     TStringGrid &sgSDCErrorLog, bool ignoreZeroDiam, bool ignoreZeroCtrPos, bool &sppFlag,
                     bool &zaccoFlag, std::string &) {
  ReadHqcFileV2(M, FileName, grdKtrFile, MemoLog, sgSDCErrorLog, ignoreZeroDiam, ignoreZeroCtrPos, sppFlag, zaccoFlag,
                "2.0");
}

void ReadHqcFileV2p1(TMainKtrFun &M, const std::string &FileName, TStringGrid &grdKtrFile, TMemo &MemoLog,
                     TStringGrid &sgSDCErrorLog, bool ignoreZeroDiam, bool ignoreZeroCtrPos, bool &sppFlag,
                     bool &zaccoFlag, std::string &) {
  ReadHqcFileV2(M, FileName, grdKtrFile, MemoLog, sgSDCErrorLog, ignoreZeroDiam, ignoreZeroCtrPos, sppFlag, zaccoFlag,
                "2.1");
}

void ReadHqcFileV3(TMainKtrFun &M, const std::string &FileName, TStringGrid &grdKtrFile, TMemo &MemoLog,
                   TStringGrid &sgSDCErrorLog, TStringGrid &sgDiamCalibration, TStringGrid &sgLengthCalibration,
                   bool ignoreZeroDiam, bool ignoreZeroCtrPos, bool &sppFlag, bool &zaccoFlag, std::string &) {
  // ReadHqcFileV3 always passes "3.1", which ReadHqcDocument maps to THqcV3 like every other 3.x
  // text.
  ReadNamedHqcFile(M, FileName, grdKtrFile, MemoLog, sgSDCErrorLog, sgDiamCalibration, sgLengthCalibration,
                   ignoreZeroDiam, ignoreZeroCtrPos, sppFlag, zaccoFlag, "3.1");
}

void OpenHqcListedFile(THqcContext &ctx, const std::string &name) {
  TXXFileID &entry = ctx.M.FileIDs.at(ctx.M.CurFileNo);
  // FileName and CorruptFile are set before the try, so ReportFailedFile can keep the path when it
  // clears the rest of the entry.
  entry.FileName = name;
  entry.CorruptFile = false;
  try {
    xmlbind::Ref<xmlbind::IXMLDocument> doc = xmlbind::TXMLDocument::LoadFromFile(name);
    const std::string version = HqcDocumentVersion(*doc);
    // An undeclared or unaccepted version stops here with the declared text in the message, e.g.
    // version="4.0" shows "4.0" and a missing attribute shows empty quotes.
    if (version.empty()) {
      ReportFailedFile(ctx, name,
                       "Version not supported! The document declares version=\"" +
                           doc->DocumentElement()->GetAttribute("version").value_or("") + "\".");
      return;
    }
    // Documents declaring 3.7 skip validation; all others are validated, but a failed validation
    // does not stop the reading.
    if (version != "3.7") {
      std::string message;
      // The box goes with the reading's other warnings; the validation shows none of its own.
      if (!ValidateHqcDocument(*doc, name, message, true)) {
        ctx.MemoErrorLog.Add(name);
        ctx.MemoErrorLog.Add(message);
        // Going through WarnWhileReadingHqc keeps the box silent in batch mode and lets a Warn
        // callback gather it with other files' warnings.
        WarnWhileReadingHqc(ctx, "Invalid XML!", name);
      }
    }
    ReadHqcDocument(ctx, *doc, version);
  } catch (const std::bad_alloc &) {
    ReportFailedFile(ctx, name,
                     ctx.SwedishLanguage ? "filen behöver mer minne än det finns"
                                         : "the file needs more memory than is available");
  } catch (const std::exception &e) {
    // FailureMessage gets the context's language for the text; exceptions not derived from
    // std::exception are not caught here.
    ReportFailedFile(ctx, name, FailureMessage(e, ctx.SwedishLanguage));
  }
}
