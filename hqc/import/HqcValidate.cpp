// Validation of an .hqc file: well-formed XML, and its schema where one lies beside it.
#include "hqc/import/HqcValidate.h"

#include "core/TextCodec.h"
#include "ui/DialogService.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <sstream>

namespace {

constexpr const char *kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";

// The first error of a schema step, without raw control bytes.
struct TFirstError {
  std::string Text;
  static void Collect(void *ctx, xmlErrorPtr err) {
    auto *self = static_cast<TFirstError *>(ctx);
    if (!err || !self->Text.empty() || err->level < XML_ERR_ERROR) return;
    std::string m = err->message ? err->message : "unknown error";
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
    for (char &c : m)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    if (err->line > 0) m += " (line " + std::to_string(err->line) + ")";
    self->Text = m;
  }
};

// Schema steps may load included schemas: only local files, never the network.
class TNoNetLoader {
public:
  // The external entity loader is a process-wide setting. It is replaced for as long as this
  // object lives, and the destructor puts the earlier loader back on every path out of
  // CheckAgainstSchema, early returns included. Copying is deleted so that the restore happens
  // only once.
  TNoNetLoader() : previous_(xmlGetExternalEntityLoader()) { xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader); }
  ~TNoNetLoader() { xmlSetExternalEntityLoader(previous_); }
  TNoNetLoader(const TNoNetLoader &) = delete;
  TNoNetLoader &operator=(const TNoNetLoader &) = delete;
private:
  xmlExternalEntityLoader previous_;
};

// Empty when the document matches the schema, else the problem.
std::string CheckAgainstSchema(xmlDocPtr doc, const std::string &schemaFile) {
  TNoNetLoader noNet;
  TFirstError error;
  // The schema document is read with network access off and the parser's own error printing
  // suppressed. If it cannot be read, the function returns before any schema context exists, so
  // nothing else needs freeing.
  xmlDocPtr schemaDoc = xmlReadFile(schemaFile.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!schemaDoc) return "the schema " + schemaFile + " could not be read";
  xmlSchemaParserCtxtPtr pc = xmlSchemaNewDocParserCtxt(schemaDoc);
  xmlSchemaSetParserStructuredErrors(pc, &TFirstError::Collect, &error);
  // When parsing fails, error.Text holds the first parser message, or stays empty when none was
  // reported.
  xmlSchemaPtr schema = xmlSchemaParse(pc);
  xmlSchemaFreeParserCtxt(pc);
  std::string problem;
  if (!schema) {
    problem = "the schema " + schemaFile + " could not be used: " + error.Text;
  } else {
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(vc, &TFirstError::Collect, &error);
    const int rc = xmlSchemaValidateDoc(vc, doc);
    // Any non-zero result counts as a mismatch, including a negative internal error. When no
    // message reached Collect, a generic text is returned instead.
    if (rc != 0) problem = error.Text.empty() ? std::string("the document does not match its schema") : error.Text;
    xmlSchemaFreeValidCtxt(vc);
    xmlSchemaFree(schema);
  }
  // schemaDoc is freed last, after the schema and the contexts that were built from it.
  xmlFreeDoc(schemaDoc);
  return problem;
}

// Fail returns false so that callers can return its result directly. In batch mode the dialog is
// skipped, but message is set in both modes.
bool Fail(std::string &message, const std::string &problem, bool batchMode) {
  if (!batchMode) ShowMessage("Invalid XML!");
  message = "Invalid XML: " + problem;
  return false;
}

// A load that fails to parse is reported as the problem. A document that loads goes on to the
// schema check.
bool ValidateFile(const std::string &fileName, std::string &message, bool batchMode) {
  xmlbind::Ref<xmlbind::IXMLDocument> doc;
  try {
    doc = xmlbind::TXMLDocument::LoadFromFile(fileName);
  } catch (const xmlbind::EDOMParseError &e) {
    return Fail(message, e.what(), batchMode);
  }
  return ValidateHqcDocument(*doc, fileName, message, batchMode);
}

} // namespace

std::string LocalSchemaFile(xmlbind::IXMLDocument &doc, const std::string &fileName) {
  auto *d = dynamic_cast<xmlbind::TXMLDocument *>(&doc);
  xmlNodePtr root = d ? xmlDocGetRootElement(d->XmlDoc()) : nullptr;
  if (!root) return {};
  std::string locations;
  // Both attributes are joined into one blank-separated word list, so the namespace names of
  // schemaLocation pairs are words too.
  for (const char *attr : {"schemaLocation", "noNamespaceSchemaLocation"}) {
    if (xmlChar *v = xmlGetNsProp(root, reinterpret_cast<const xmlChar *>(attr), reinterpret_cast<const xmlChar *>(kXsiNs))) {
      locations += std::string(reinterpret_cast<const char *>(v)) + " ";
      xmlFree(v);
    }
  }
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  std::istringstream words(locations);
  for (std::string w; words >> w;) {
    // Only words ending in ".xsd" (in any letter case) count. For example, "urn:x schemas/Hqc.xsd"
    // gives the single candidate "schemas/Hqc.xsd".
    if (w.size() < 4 || LowerCase(w.substr(w.size() - 4)) != ".xsd") continue;
    const auto slash = w.find_last_of("/\\");
    // Only the part after the last slash or backslash is kept and looked up in the document's
    // folder. "schemas/Hqc.xsd" therefore becomes folder/Hqc.xsd, and the first candidate that
    // exists as a regular file is returned.
    const std::string name = slash == std::string::npos ? w : w.substr(slash + 1);
    // Passing the error_code keeps is_regular_file from throwing; a path that cannot be examined
    // counts as absent.
    std::error_code ec;
    const std::filesystem::path candidate = folder / name;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

bool ValidateHqcDocument(xmlbind::IXMLDocument &doc, const std::string &fileName, std::string &message, bool batchMode) {
  const std::string schema = LocalSchemaFile(doc, fileName);
  // A document that names no local schema is accepted at this point.
  if (schema.empty()) return true;
  // d cannot be null here, because LocalSchemaFile returns "" when the same cast fails.
  auto *d = dynamic_cast<xmlbind::TXMLDocument *>(&doc);
  const std::string problem = CheckAgainstSchema(d->XmlDoc(), schema);
  if (problem.empty()) return true;
  return Fail(message, problem, batchMode);
}

// Both version entry points run the same load-then-schema check.
bool ValidateHqcFileV2(const std::string &fileName, std::string &message, bool batchMode) {
  return ValidateFile(fileName, message, batchMode);
}

bool ValidateHqcFileV3(const std::string &fileName, std::string &message, bool batchMode) {
  return ValidateFile(fileName, message, batchMode);
}
