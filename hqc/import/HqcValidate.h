// Validation of an .hqc file for the error memo: the file must be well-formed XML, and where the
// document names in xsi:schemaLocation a .xsd file that lies in its own folder, it must match
// that schema. Nothing is fetched from the network, no DTD is loaded, no entity expanded.
#pragma once
#include "hqc/model/XmlBinding.h"

#include <string>

// True when the file is valid. Otherwise the message box "Invalid XML!" is shown (not in batch
// mode), `message` becomes "Invalid XML: " and the problem, and the result is false; on success
// `message` keeps what it held. Versions 2.0 and 2.1 use the first name, 3.0 to 3.6 the second.
bool ValidateHqcFileV2(const std::string &fileName, std::string &message, bool batchMode = false);
bool ValidateHqcFileV3(const std::string &fileName, std::string &message, bool batchMode = false);

// The same for a document already loaded (so well-formed) from fileName: the schema check only.
bool ValidateHqcDocument(xmlbind::IXMLDocument &doc, const std::string &fileName, std::string &message,
                         bool batchMode = false);

// The local schema a document names: the file name of an .xsd location of its xsi:schemaLocation
// or xsi:noNamespaceSchemaLocation, looked up in the document's own folder; "" when none exists.
std::string LocalSchemaFile(xmlbind::IXMLDocument &doc, const std::string &fileName);
