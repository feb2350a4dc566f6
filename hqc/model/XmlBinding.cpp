// The binding frame over libxml2: loading, lookup with auto-creation, the single-text rule,
// value conversions, node lists and collections. Wrappers live as long as their document,
// so no handle can outlive the nodes it points to.
#include "hqc/model/XmlBinding.h"

#include "core/ReplaceFile.h"
#include "core/TextCodec.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <cstring>
#include <fstream>
#include <limits>
#include <iterator>
#include <new>
#include <sstream>

namespace xmlbind {

namespace {

// S and X only reinterpret pointers between libxml2's unsigned xmlChar and char; the bytes are not
// converted.
const char *S(const xmlChar *c) { return reinterpret_cast<const char *>(c); }
const xmlChar *X(const char *c) { return reinterpret_cast<const xmlChar *>(c); }

// The case folding covers ASCII A-Z only, and other bytes must be equal. A null pointer counts as
// "", so a null and "" compare equal. For example, "Urn:A" equals "urn:a".
bool EqualsIgnoreCase(const char *a, const char *b) {
  if (!a) a = "";
  if (!b) b = "";
  for (; *a && *b; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = char(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = char(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return *a == *b;
}

bool IsElement(const xmlNode *n) { return n && n->type == XML_ELEMENT_NODE; }

// The node's qualified name equals name (prefix:local, or local without a prefix).
bool QNameEquals(const xmlNode *n, const char *name) {
  const char *prefix = (n->ns && n->ns->prefix) ? S(n->ns->prefix) : nullptr;
  if (!prefix) return std::strcmp(S(n->name), name) == 0;
  std::size_t pl = std::strlen(prefix);
  // strncmp has confirmed that the first pl characters of name match the prefix, so name[pl] is at
  // most its terminator. For a node with prefix "h" and local name "item", "h:item" matches, while
  // "h" and "g:item" do not.
  return std::strncmp(prefix, name, pl) == 0 && name[pl] == ':' && std::strcmp(S(n->name), name + pl + 1) == 0;
}

// A bare local name also matches, so "item" finds both <item> and <h:item>.
bool NameMatches(const xmlNode *n, const char *name) {
  return std::strcmp(S(n->name), name) == 0 || QNameEquals(n, name);
}

const char *OwnNs(const xmlNode *n) { return (n->ns && n->ns->href) ? S(n->ns->href) : ""; }

// Its own namespace, or the first non-empty one among its ancestors.
const char *EffectiveNs(const xmlNode *n) {
  // The walk stops at the first node that is neither an element nor an attribute. For an element
  // in no namespace, the first namespaced ancestor element therefore decides the result.
  for (const xmlNode *p = n; p && (p->type == XML_ELEMENT_NODE || p->type == XML_ATTRIBUTE_NODE); p = p->parent)
    if (p->ns && p->ns->href && *p->ns->href) return S(p->ns->href);
  return "";
}

// The wrapper of a node lives in libxml2's _private slot, which is how each node finds its single
// wrapper.
IXMLNode *WrapperOf(const xmlNode *n) { return n ? static_cast<IXMLNode *>(n->_private) : nullptr; }

// Forgets the nodes of an element and its descendants; they are built again when asked for.
void Unbind(xmlNode *n) {
  // Only the _private links are cleared, on the element, its attributes and every node below it.
  // The wrappers themselves stay in the document's owned_ list, so existing handles keep working,
  // while the next lookup builds new wrappers with the class that then applies.
  n->_private = nullptr;
  for (xmlNode *c = n->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) Unbind(c);
    else c->_private = nullptr;
  if (n->type == XML_ELEMENT_NODE)
    for (xmlAttr *a = n->properties; a; a = a->next) a->_private = nullptr;
}

// Tells the parent's wrapper that its children changed; node lists and collections see this
// through ChildStamp and rebuild their caches. A parent without a wrapper has no cached list to
// tell.
void Touch(xmlNode *parent) {
  if (IXMLNode *w = WrapperOf(parent)) w->TouchChildren();
}

// Links n into parent before ref (append when ref is null) without merging text nodes, which
// would free a node a handle may still hold.
void LinkBefore(xmlNode *parent, xmlNode *ref, xmlNode *n) {
  // n must already be unlinked: its old prev and next links are overwritten here without repairing
  // the old neighbours.
  n->parent = parent;
  n->doc = parent->doc;
  if (!ref) {
    n->prev = parent->last;
    n->next = nullptr;
    if (parent->last) parent->last->next = n; else parent->children = n;
    parent->last = n;
  } else {
    n->next = ref;
    n->prev = ref->prev;
    if (ref->prev) ref->prev->next = n; else parent->children = n;
    ref->prev = n;
  }
  Touch(parent);
}

// For elements and attributes, only the direct text and CDATA children are joined, not the text of
// deeper elements. For example, <a>x<b>y</b>z</a> gives "xz". Any other node returns its own
// content.
std::string ElementText(const xmlNode *n) {
  std::string out;
  if (n->type == XML_ATTRIBUTE_NODE || n->type == XML_ELEMENT_NODE) {
    for (const xmlNode *c = n->children; c; c = c->next)
      if (c->content && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)) out += S(c->content);
  } else if (n->content) {
    out = S(n->content);
  }
  return out;
}

std::string QualifiedName(const xmlNode *n) {
  std::string out;
  if (n->ns && n->ns->prefix) { out = S(n->ns->prefix); out += ':'; }
  out += S(n->name);
  return out;
}

[[noreturn]] void NotSingleText(const xmlNode *n) {
  throw EXMLDocError("Element \"" + QualifiedName(n) + "\" does not contain a single text node");
}

} // namespace

// Only space, tab, CR and LF are trimmed, and a string of nothing else gives "".
std::string TrimXmlSpace(const std::string &s) {
  std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// ---------------------------------------------------------------- errors

namespace {
// The message is laid out as reason, CRLF, "Line: n", CRLF, then the quoted source text.
std::string ParseMessage(const std::string &reason, int line, const std::string &src) {
  return reason + "\r\n" + "Line" + ": " + std::to_string(line) + "\r\n" + src;
}
} // namespace

// what() carries the composed message, while reason_, line_ and srcText_ keep its parts
// separately.
EDOMParseError::EDOMParseError(std::string reason, int line, std::string srcText)
    : EXMLBindingError(ParseMessage(reason, line, srcText)), reason_(std::move(reason)), line_(line),
      srcText_(std::move(srcText)) {}

EVariantTypeCastError::EVariantTypeCastError(const char *from, const char *to)
    : EXMLBindingError(std::string("Could not convert variant of type (") + from + ") into type (" + to + ")") {}

namespace {
// For example, ListMessage(5, 3) gives "List index out of bounds (5).  TXMLNodeList range is
// 0..2". A count of 0 or less gives the empty-list wording instead.
std::string ListMessage(std::int32_t index, std::int32_t count) {
  std::string m = "List index out of bounds (" + std::to_string(index) + ")";
  if (count <= 0) return m + ".  TXMLNodeList is empty";
  return m + ".  TXMLNodeList range is 0.." + std::to_string(count - 1);
}
} // namespace

EListError::EListError(std::int32_t index, std::int32_t count) : EXMLBindingError(ListMessage(index, count)) {}

// ---------------------------------------------------------------- conversions

std::int64_t ToInt64(const std::optional<std::string> &v) {
  // A missing value is a conversion error from "Null", not zero.
  if (!v) throw EVariantTypeCastError("Null", "Int64");
  std::string t = TrimXmlSpace(*v);
  std::size_t i = 0;
  bool neg = false;
  // At most one sign is accepted. A lone sign, or a text that is empty after trimming, fails
  // below.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  if (i >= t.size()) throw EVariantTypeCastError("OleStr", "Int64");
  std::uint64_t acc = 0;
  // Negative numbers may reach 2^63, so INT64_MIN can be parsed; positive numbers stop at 2^63-1.
  const std::uint64_t limit = neg ? 9223372036854775808ull : 9223372036854775807ull;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c < '0' || c > '9') throw EVariantTypeCastError("OleStr", "Int64");
    unsigned d = unsigned(c - '0');
    // acc*10+d stays within limit exactly when acc <= (limit-d)/10. For "9223372036854775808", the
    // last digit meets acc 922337203685477580 against (limit-8)/10 = 922337203685477579 and
    // throws. With a minus sign the bound is 922337203685477580, so the value passes.
    if (acc > (limit - d) / 10) throw EVariantTypeCastError("OleStr", "Int64");
    acc = acc * 10 + d;
  }
  // Negating 2^63 as a signed value would overflow, so INT64_MIN is returned directly.
  if (neg) return acc == 9223372036854775808ull ? INT64_MIN : -static_cast<std::int64_t>(acc);
  return static_cast<std::int64_t>(acc);
}

// The full signed range is parsed and the low 32 bits are kept. "-1" gives 4294967295,
// "4294967296" gives 0, and "4294967297" gives 1.
std::uint32_t ToUInt32(const std::optional<std::string> &v) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ToInt64(v)) & 0xFFFFFFFFull);
}

// "true" and "false" are accepted in any letter case. Anything else must be a decimal number with
// an optional sign and at most one dot, and it is true when any digit is non-zero. "0.0" and "-0"
// give false, "2" gives true, and "." or "1e3" throw.
bool ToBool(const std::optional<std::string> &v) {
  if (!v) throw EVariantTypeCastError("Null", "Boolean");
  std::string t = TrimXmlSpace(*v);
  if (EqualsIgnoreCase(t.c_str(), "true")) return true;
  if (EqualsIgnoreCase(t.c_str(), "false")) return false;
  // A number: true when it is not zero.
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, nonZero = false, dot = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') { digits = true; nonZero |= c != '0'; }
    else if (c == '.' && !dot) dot = true;
    else throw EVariantTypeCastError("OleStr", "Boolean");
  }
  if (!digits) throw EVariantTypeCastError("OleStr", "Boolean");
  return nonZero;
}

// The value is printed as signed 32-bit, so 4294967295 is written as "-1". ToUInt32 reads that
// back as 4294967295, so the value survives the round trip.
std::string FromUInt32(std::uint32_t v) { return std::to_string(static_cast<std::int32_t>(v)); }
std::string FromInt64(std::int64_t v) { return std::to_string(v); }
std::string FromBool(bool v) { return v ? "true" : "false"; }

// ---------------------------------------------------------------- node

namespace {
// The node is built in place in memory from the document's arena; TXMLDocument's destructor runs
// its destructor, and no delete does.
IXMLNode *CreateGeneric(void *mem) { return new (mem) TXMLNode(); }
} // namespace

// This class has no child registrations. It serves non-element nodes and every tag for which no
// class is registered.
const TClassInfo GenericNodeClass{"TXMLNode", &CreateGeneric, sizeof(TXMLNode), alignof(TXMLNode), nullptr, 0, nullptr, nullptr};

// The child and attribute lists are created lazily and owned by the node that hosts them.
IXMLNode::~IXMLNode() {
  delete childList_;
  delete attrList_;
}

void *IXMLNode::QueryInterface(const TInterfaceId *iid) {
  return iid == &IXMLNode::IID ? this : nullptr;
}

// The three links are set before Wrap calls AfterConstruction, so that hook can already use the
// document and node.
void IXMLNode::Attach(TXMLDocument *doc, _xmlNode *node, const TClassInfo *cls) {
  doc_ = doc;
  node_ = node;
  cls_ = cls;
}

// Non-element children are always generic. For an element, the first registration whose tag
// matches by NameMatches wins, provided the namespace fits: the parent has no namespace, or the
// child shares the parent's xmlNs, or the child's effective namespace equals the parent's URI
// regardless of ASCII case.
const TClassInfo *IXMLNode::ClassForChild(_xmlNode *child) {
  if (!IsElement(child)) return &GenericNodeClass;
  const char *ns = OwnNs(node_);
  bool anyNs = *ns == 0;
  for (std::size_t i = 0; i < cls_->regCount; ++i) {
    const TChildReg &r = cls_->regs[i];
    if (!NameMatches(child, r.tag)) continue;
    if (anyNs || child->ns == node_->ns || EqualsIgnoreCase(EffectiveNs(child), ns)) return r.cls;
  }
  return &GenericNodeClass;
}

TNodeType IXMLNode::NodeType() const {
  switch (node_->type) {
  case XML_ELEMENT_NODE: return TNodeType::Element;
  case XML_ATTRIBUTE_NODE: return TNodeType::Attribute;
  case XML_TEXT_NODE: return TNodeType::Text;
  case XML_CDATA_SECTION_NODE: return TNodeType::CData;
  case XML_ENTITY_REF_NODE: return TNodeType::EntityRef;
  case XML_PI_NODE: return TNodeType::ProcessingInstr;
  case XML_COMMENT_NODE: return TNodeType::Comment;
  case XML_DOCUMENT_NODE: return TNodeType::Document;
  default: return TNodeType::Other;
  }
}

std::string IXMLNode::NodeName() const {
  switch (node_->type) {
  case XML_ELEMENT_NODE:
  case XML_ATTRIBUTE_NODE: return QualifiedName(node_);
  case XML_TEXT_NODE: return "#text";
  case XML_CDATA_SECTION_NODE: return "#cdata-section";
  case XML_COMMENT_NODE: return "#comment";
  case XML_DOCUMENT_NODE: return "#document";
  default: return node_->name ? S(node_->name) : "";
  }
}

std::string IXMLNode::LocalName() const {
  if (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) return S(node_->name);
  return NodeName();
}

std::string IXMLNode::Prefix() const {
  if ((node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) && node_->ns && node_->ns->prefix)
    return S(node_->ns->prefix);
  return "";
}

std::string IXMLNode::NamespaceURI() const {
  if (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) return OwnNs(node_);
  return "";
}

namespace {
// The single-text rule: the one text or CDATA child, created when the element is empty.
xmlNode *SingleTextChild(xmlNode *n) {
  // Reading an empty element links a new empty text child, so even a read of <a/> changes the tree
  // and the parent's child stamp.
  if (!n->children) {
    xmlNode *t = xmlNewDocText(n->doc, X(""));
    LinkBefore(n, nullptr, t);
    return t;
  }
  if (n->children == n->last && (n->children->type == XML_TEXT_NODE || n->children->type == XML_CDATA_SECTION_NODE))
    return n->children;
  // A second child, a comment or a child element breaks the rule and throws.
  NotSingleText(n);
}
} // namespace

std::string IXMLNode::Text() {
  // Elements and the document node follow the single-text rule. Attributes, texts and other nodes
  // return their joined or own content.
  if (node_->type == XML_ELEMENT_NODE || node_->type == XML_DOCUMENT_NODE) {
    xmlNode *t = SingleTextChild(node_);
    return t->content ? S(t->content) : "";
  }
  return ElementText(node_);
}

void IXMLNode::SetText(const std::string &value) {
  if (node_->type == XML_ELEMENT_NODE || node_->type == XML_DOCUMENT_NODE) {
    xmlNodeSetContent(SingleTextChild(node_), X(value.c_str()));
  } else if (node_->type == XML_ATTRIBUTE_NODE) {
    // An attribute is set through its parent element, by its namespace and name.
    xmlSetNsProp(node_->parent, node_->ns, node_->name, X(value.c_str()));
  } else {
    xmlNodeSetContent(node_, X(value.c_str()));
  }
}

// Empty text counts as no value, so <a/> and <a></a> both give nullopt, which the conversions
// report as "Null".
std::optional<std::string> IXMLNode::NodeValue() {
  std::string t = Text();
  if (t.empty()) return std::nullopt;
  return t;
}

bool IXMLNode::HasChildNodes() const { return node_->type != XML_ATTRIBUTE_NODE && node_->children != nullptr; }

bool IXMLNode::IsTextElement() const {
  return node_->type == XML_ELEMENT_NODE && node_->children && node_->children == node_->last &&
         (node_->children->type == XML_TEXT_NODE || node_->children->type == XML_CDATA_SECTION_NODE);
}

// The list lives on Host() and is created once, so repeated calls share one list and its cache.
// The Ref also carries doc_.
Ref<IXMLNodeList> IXMLNode::ChildNodes() {
  IXMLNode *h = Host();
  if (!h->childList_) h->childList_ = new IXMLNodeList(h, false);
  return Ref<IXMLNodeList>(h->childList_, doc_);
}

Ref<IXMLNodeList> IXMLNode::AttributeNodes() {
  IXMLNode *h = Host();
  if (!h->attrList_) h->attrList_ = new IXMLNodeList(h, true);
  return Ref<IXMLNodeList>(h->attrList_, doc_);
}

namespace {
// The first attribute whose local or qualified name matches is returned.
xmlAttr *FindAttr(xmlNode *n, const char *name) {
  if (n->type != XML_ELEMENT_NODE) return nullptr;
  for (xmlAttr *a = n->properties; a; a = a->next)
    if (NameMatches(reinterpret_cast<xmlNode *>(a), name)) return a;
  return nullptr;
}

// For example, "xmlns" means the default declaration with an empty prefix, and "xmlns:h" gives the
// prefix "h".
bool IsNsDeclName(const std::string &name, std::string &prefix) {
  if (name == "xmlns") { prefix.clear(); return true; }
  if (name.rfind("xmlns:", 0) == 0) { prefix = name.substr(6); return true; }
  return false;
}

xmlNs *FindNsDef(xmlNode *n, const std::string &prefix) {
  for (xmlNs *d = n->nsDef; d; d = d->next) {
    const char *p = d->prefix ? S(d->prefix) : "";
    if (prefix == p) return d;
  }
  return nullptr;
}

// Sets an attribute by qualified name; namespace declarations and prefixed names are kept
// as what they are so that a saved document never repeats an attribute.
void SetAttributeRaw(xmlNode *n, const std::string &name, const std::string &value) {
  // Other nodes have no attribute list; a short text keeps its characters where an element
  // keeps its attributes.
  if (n->type != XML_ELEMENT_NODE) throw EXMLDocError("Only elements have attributes");
  std::string prefix;
  // libxml2 keeps namespace declarations in nsDef, not as attributes. An existing declaration gets
  // its URI replaced in place, which every node using that xmlNs follows; otherwise a new
  // declaration is added.
  if (IsNsDeclName(name, prefix)) {
    if (xmlNs *d = FindNsDef(n, prefix)) {
      xmlFree(const_cast<xmlChar *>(d->href));
      d->href = xmlStrdup(X(value.c_str()));
    } else {
      xmlNewNs(n, X(value.c_str()), prefix.empty() ? nullptr : X(prefix.c_str()));
    }
    return;
  }
  // An existing attribute with exactly this qualified name is updated with its namespace kept. The
  // attribute count does not change, so no Touch is needed.
  for (xmlAttr *a = n->properties; a; a = a->next)
    if (QNameEquals(reinterpret_cast<xmlNode *>(a), name.c_str())) {
      xmlSetNsProp(n, a->ns, a->name, X(value.c_str()));
      return;
    }
  // A prefix declared in scope gives a namespaced attribute. An undeclared prefix falls through,
  // and the whole name, colon included, becomes a plain attribute name.
  std::size_t colon = name.find(':');
  if (colon != std::string::npos) {
    if (xmlNs *ns = xmlSearchNs(n->doc, n, X(name.substr(0, colon).c_str()))) {
      xmlNewNsProp(n, ns, X(name.substr(colon + 1).c_str()), X(value.c_str()));
      Touch(n);
      return;
    }
  }
  // A new attribute changes the attribute list, so the element is touched for its cached attribute
  // list.
  xmlNewProp(n, X(name.c_str()), X(value.c_str()));
  Touch(n);
}
} // namespace

std::optional<std::string> IXMLNode::GetAttribute(const std::string &name) const {
  if (node_->type != XML_ELEMENT_NODE) return std::nullopt;
  std::string prefix;
  // A declaration is read back from nsDef; a declaration with no URI reads as "".
  if (IsNsDeclName(name, prefix)) {
    if (xmlNs *d = FindNsDef(node_, prefix)) return std::string(d->href ? S(d->href) : "");
    return std::nullopt;
  }
  // An attribute that is present but empty gives "", not nullopt, so it counts as present for
  // HasAttribute.
  if (xmlAttr *a = FindAttr(node_, name.c_str())) return ElementText(reinterpret_cast<xmlNode *>(a));
  return std::nullopt;
}

bool IXMLNode::HasAttribute(const std::string &name) const { return GetAttribute(name).has_value(); }

void IXMLNode::SetAttribute(const std::string &name, const std::string &value) {
  if (node_->type != XML_ELEMENT_NODE) throw EXMLDocError("Only elements have attributes");
  SetAttributeRaw(node_, name, value);
}

std::optional<std::string> IXMLNode::ChildValue(const std::string &name) {
  Ref<IXMLNode> c = ChildNodes()->FindNode(name);
  if (!c) return std::nullopt;
  return c->NodeValue();
}

// An index out of range gives nullopt rather than an EListError.
std::optional<std::string> IXMLNode::ChildValue(std::int32_t index) {
  Ref<IXMLNodeList> l = ChildNodes();
  if (index < 0 || index >= l->Count()) return std::nullopt;
  return l->Nodes(index)->NodeValue();
}

// WrapAny derives the parent's class from its chain up to the root when the parent has no wrapper
// yet.
Ref<IXMLNode> IXMLNode::ParentNode() {
  xmlNode *p = node_->parent;
  if (!p) return nullptr;
  return Ref<IXMLNode>(doc_->WrapAny(p), doc_);
}

Ref<IXMLNode> IXMLNode::NextSibling() {
  if (node_->type == XML_ATTRIBUTE_NODE || !node_->next) return nullptr;
  return Ref<IXMLNode>(doc_->WrapAny(node_->next), doc_);
}

Ref<IXMLNode> IXMLNode::PreviousSibling() {
  if (node_->type == XML_ATTRIBUTE_NODE || !node_->prev) return nullptr;
  return Ref<IXMLNode>(doc_->WrapAny(node_->prev), doc_);
}

Ref<IXMLDocument> IXMLNode::OwnerDocument() { return Ref<IXMLDocument>(doc_, doc_); }

Ref<IXMLNode> IXMLNode::AddChild(const std::string &tag) {
  if (node_->type != XML_ELEMENT_NODE) throw EXMLDocError("Only elements have child elements");
  // The new child takes the parent's xmlNs, so it sits in the parent's namespace, and it is
  // appended after all other children.
  xmlNode *c = xmlNewDocNode(node_->doc, node_->ns, X(tag.c_str()), nullptr);
  LinkBefore(node_, nullptr, c);
  return Ref<IXMLNode>(doc_->WrapChild(Host(), c), doc_);
}

// ---- accessors of the generated classes

std::string IXMLNode::GetAttrText(const char *name) {
  // A missing attribute is created with an empty value, so the generated getters make absent
  // attributes appear in the tree.
  xmlAttr *a = FindAttr(node_, name);
  if (!a) {
    xmlNewProp(node_, X(name), X(""));
    Touch(node_);
    return "";
  }
  xmlNode *an = reinterpret_cast<xmlNode *>(a);
  // A single child with content is returned directly; other shapes are joined by ElementText.
  if (an->children && an->children == an->last && an->children->content) return S(an->children->content);
  return ElementText(an);
}

void IXMLNode::SetAttrText(const char *name, const std::string &value) { SetAttributeRaw(node_, name, value); }

std::uint32_t IXMLNode::GetAttrUInt32(const char *name) {
  std::string t = GetAttrText(name);
  // An empty or just-created attribute becomes nullopt, so the conversion throws from "Null".
  return ToUInt32(t.empty() ? std::nullopt : std::optional<std::string>(std::move(t)));
}

void IXMLNode::SetAttrUInt32(const char *name, std::uint32_t v) { SetAttrText(name, FromUInt32(v)); }

bool IXMLNode::GetAttrBool(const char *name) {
  std::string t = GetAttrText(name);
  return ToBool(t.empty() ? std::nullopt : std::optional<std::string>(std::move(t)));
}

void IXMLNode::SetAttrBool(const char *name, bool v) { SetAttrText(name, FromBool(v)); }

// The lookup follows the same namespace rule as ClassForChild. When nothing matches, an element in
// the host's namespace is appended, so reading a missing member creates it.
xmlNode *IXMLNode::ChildXml(const char *tag) {
  xmlNode *host = Host()->node_;
  const char *ns = OwnNs(host);
  bool anyNs = *ns == 0;
  for (xmlNode *c = host->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE || !NameMatches(c, tag)) continue;
    if (anyNs || c->ns == host->ns || EqualsIgnoreCase(EffectiveNs(c), ns)) return c;
  }
  xmlNode *c = xmlNewDocNode(host->doc, host->ns, X(tag), nullptr);
  LinkBefore(host, nullptr, c);
  return c;
}

IXMLNode *IXMLNode::ChildElement(const char *tag) { return doc_->WrapChild(Host(), ChildXml(tag)); }

namespace {
// The text of a simple member's element; its node is not needed, so none is made for it.
std::string ChildTextOf(xmlNode *c) {
  xmlNode *t = SingleTextChild(c);
  return t->content ? S(t->content) : "";
}
std::optional<std::string> ValueOf(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}
} // namespace

std::string IXMLNode::GetChildText(const char *tag) { return ChildTextOf(ChildXml(tag)); }

void IXMLNode::SetChildText(const char *tag, const std::string &value) {
  xmlNodeSetContent(SingleTextChild(ChildXml(tag)), X(value.c_str()));
}

// For example, <n/> reads as "", then nullopt, then an EVariantTypeCastError from Null to Int64,
// while " 42 " reads as 42.
std::uint32_t IXMLNode::GetChildUInt32(const char *tag) { return ToUInt32(ValueOf(GetChildText(tag))); }

void IXMLNode::SetChildUInt32(const char *tag, std::uint32_t v) { SetChildText(tag, FromUInt32(v)); }

std::int64_t IXMLNode::GetChildInt64(const char *tag) { return ToInt64(ValueOf(GetChildText(tag))); }

void IXMLNode::SetChildInt64(const char *tag, std::int64_t v) { SetChildText(tag, FromInt64(v)); }

bool IXMLNode::GetChildBool(const char *tag) { return ToBool(ValueOf(GetChildText(tag))); }

void IXMLNode::SetChildBool(const char *tag, bool v) { SetChildText(tag, FromBool(v)); }

// ---------------------------------------------------------------- node lists

void IXMLNodeList::Refresh() {
  // The cache is kept while its stamp equals the owner's ChildStamp; any other change of the
  // owner's children forces a full rebuild.
  if (valid_ && stamp_ == owner_->ChildStamp()) return;
  cache_.clear();
  xmlNode *n = owner_->XmlNode();
  if (attributes_) {
    if (n->type == XML_ELEMENT_NODE)
      for (xmlAttr *a = n->properties; a; a = a->next) cache_.push_back(reinterpret_cast<xmlNode *>(a));
  } else if (n->type != XML_ATTRIBUTE_NODE) {
    // A child list holds every kind of child node, text and comments included, not only elements.
    for (xmlNode *c = n->children; c; c = c->next) cache_.push_back(c);
  }
  stamp_ = owner_->ChildStamp();
  valid_ = true;
}

std::int32_t IXMLNodeList::Count() {
  Refresh();
  return static_cast<std::int32_t>(cache_.size());
}

xmlNode *IXMLNodeList::At(std::int32_t index) {
  Refresh();
  if (index < 0 || index >= static_cast<std::int32_t>(cache_.size()))
    throw EListError(index, static_cast<std::int32_t>(cache_.size()));
  return cache_[static_cast<std::size_t>(index)];
}

Ref<IXMLNode> IXMLNodeList::Nodes(std::int32_t index) {
  xmlNode *n = At(index);
  TXMLDocument *d = owner_->Doc();
  // Attributes are always wrapped as generic nodes. Children get the class that the owner's table
  // gives them.
  return Ref<IXMLNode>(attributes_ ? d->Wrap(n, &GenericNodeClass) : d->WrapChild(owner_, n), d);
}

Ref<IXMLNode> IXMLNodeList::FindNode(const std::string &name) {
  TXMLDocument *d = owner_->Doc();
  xmlNode *host = owner_->XmlNode();
  if (attributes_) {
    if (xmlAttr *a = FindAttr(host, name.c_str())) return Ref<IXMLNode>(d->Wrap(reinterpret_cast<xmlNode *>(a), &GenericNodeClass), d);
    return nullptr;
  }
  if (host->type == XML_ATTRIBUTE_NODE) return nullptr;
  const char *ns = OwnNs(host);
  // Under a document node or an owner without a namespace, any namespace matches; otherwise the
  // ClassForChild rule applies.
  bool anyNs = host->type != XML_ELEMENT_NODE || *ns == 0;
  for (xmlNode *c = host->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE || !NameMatches(c, name.c_str())) continue;
    if (anyNs || c->ns == host->ns || EqualsIgnoreCase(EffectiveNs(c), ns)) return Ref<IXMLNode>(d->WrapChild(owner_, c), d);
  }
  return nullptr;
}

Ref<IXMLNode> IXMLNodeList::Nodes(const std::string &name) {
  if (Ref<IXMLNode> found = FindNode(name)) return found;
  TXMLDocument *d = owner_->Doc();
  xmlNode *host = owner_->XmlNode();
  if (attributes_) {
    // GetAttrText creates the missing attribute empty, and the second FindNode then finds it.
    owner_->GetAttrText(name.c_str());
    return FindNode(name);
  }
  if (host->type != XML_ELEMENT_NODE) throw EXMLDocError("Only elements have child elements");
  return Ref<IXMLNode>(owner_->ChildElement(name.c_str()), d);
}

Ref<IXMLNode> IXMLNodeList::First() { return Count() > 0 ? Nodes(0) : nullptr; }
Ref<IXMLNode> IXMLNodeList::Last() { return Count() > 0 ? Nodes(Count() - 1) : nullptr; }

std::int32_t IXMLNodeList::IndexOf(const Ref<IXMLNode> &node) {
  // The parent check answers -1 for a foreign node without rebuilding the cache.
  if (!node || node->XmlNode()->parent != owner_->XmlNode()) return -1;
  Refresh();
  for (std::size_t i = 0; i < cache_.size(); ++i)
    if (cache_[i] == node->XmlNode()) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t IXMLNodeList::IndexOf(const std::string &name) {
  Ref<IXMLNode> n = FindNode(name);
  return n ? IndexOf(n) : -1;
}

void IXMLNodeList::Insert(std::int32_t index, const Ref<IXMLNode> &node) {
  if (!node) throw EXMLDocError("No node to insert");
  TXMLDocument *d = owner_->Doc();
  xmlNode *host = owner_->XmlNode();
  std::int32_t count = Count();
  // A negative index appends; an index above Count() throws.
  if (index < 0) index = count;
  if (index > count) throw EListError(index, count);
  xmlNode *n = node->XmlNode();
  // An attribute can only go into an attribute list and the reverse. It is copied in by name and
  // value, and the source attribute is left as it is.
  if (attributes_ || n->type == XML_ATTRIBUTE_NODE) {
    if (!attributes_ || n->type != XML_ATTRIBUTE_NODE) throw EXMLDocError("Attributes and child nodes do not mix");
    SetAttributeRaw(host, QualifiedName(n), ElementText(n));
    return;
  }
  if (host->type != XML_ELEMENT_NODE && host->type != XML_DOCUMENT_NODE)
    throw EXMLDocError("Only elements have child nodes");
  if (n->type == XML_DOCUMENT_NODE) throw EXMLDocError("A document cannot be inserted");
  for (xmlNode *p = host; p; p = p->parent)
    if (p == n) throw EXMLDocError("A node cannot be inserted into itself");
  // ref is taken from the cache before anything moves. With [A,B,C], Insert(0, C) puts C before A,
  // giving [C,A,B], and Insert(2, A) puts A before C, giving [B,A,C].
  xmlNode *ref = index < count ? cache_[static_cast<std::size_t>(index)] : nullptr;
  // A node of another document is deep-copied into this one. The caller's handle still refers to
  // the original node.
  if (node.doc() != d) {
    xmlNode *copy = xmlDocCopyNode(n, d->XmlDoc(), 1);
    if (!copy) throw EXMLDocError("Out of memory");
    LinkBefore(host, ref, copy);
    Inserted(index, copy);
    // Namespaces are reconciled after linking, so the copy gets declarations valid at its new
    // place.
    if (copy->type == XML_ELEMENT_NODE) xmlReconciliateNs(d->XmlDoc(), copy);
    return;
  }
  // Inserting a node right before itself leaves the tree unchanged.
  if (n == ref) return;
  const bool moveWithin = n->parent == host; // its old place is in this list too
  // A linked node is unlinked, and its old parent is touched. An unlinked node is taken off
  // detached_, so the document will not free it on destruction.
  if (n->parent) {
    Touch(n->parent);
    xmlUnlinkNode(n);
  } else {
    d->Reattach(n);
  }
  LinkBefore(host, ref, n);
  // A move within this list touches the owner twice, once for the unlink and once for the link, so
  // Inserted would not match and the cache is rebuilt on the next read.
  if (!moveWithin) Inserted(index, n);
  if (n->type == XML_ELEMENT_NODE) xmlReconciliateNs(d->XmlDoc(), n);
  // A node moved under a parent that gives its tag another class is presented by that class
  // from now on, and its children by the classes it gives them; handles to the old nodes still
  // read the same elements.
  if (IXMLNode *w = WrapperOf(n); w && &w->ClassInfo() != owner_->ClassForChild(n)) Unbind(n);
}

std::int32_t IXMLNodeList::Add(const Ref<IXMLNode> &node) {
  // Add appends, so the new node's index is the last one.
  Insert(-1, node);
  return Count() - 1;
}

namespace {

bool SameNs(const xmlNs *a, const xmlNs *b) {
  // Two null namespaces are equal; otherwise both the URI and the prefix must match.
  if (!a || !b) return a == b;
  return xmlStrEqual(a->href, b->href) && xmlStrEqual(a->prefix, b->prefix);
}

// Whether the element, with its namespace declared on it, is written as its copy into another
// document is (which declares the namespace there and puts its descendants in it): the elements
// below it declare no namespace and all have its namespace, no attribute has one, and it holds
// only elements, texts, comments and processing instructions.
bool WrittenLikeItsCopy(const xmlNode *top) {
  if (!IsElement(top)) return false;
  // A declaration on top that binds top's own prefix to a different URI would mismatch top's
  // namespace in the copy, so such an element is excluded.
  for (const xmlNs *d = top->nsDef; d; d = d->next)
    if (top->ns && xmlStrEqual(d->prefix, top->ns->prefix) && !xmlStrEqual(d->href, top->ns->href)) return false;
  std::vector<const xmlNode *> todo{top};
  while (!todo.empty()) {
    const xmlNode *n = todo.back();
    todo.pop_back();
    if (n->type == XML_ELEMENT_NODE) {
      // Any declaration below top, a child in another namespace, or any namespaced attribute makes
      // the copy differ.
      if (n != top && n->nsDef) return false;
      if (!SameNs(n->ns, top->ns)) return false;
      for (const xmlAttr *a = n->properties; a; a = a->next)
        if (a->ns) return false;
      for (const xmlNode *c = n->children; c; c = c->next) todo.push_back(c);
    } else if (n->type != XML_TEXT_NODE && n->type != XML_CDATA_SECTION_NODE && n->type != XML_COMMENT_NODE &&
               n->type != XML_PI_NODE) {
      return false;
    }
  }
  return true;
}

// Where a save of its document writes a node: its depth, and whether indented (1) or not (0),
// which it is unless an element around it holds text (the save then writes that element's
// content as it stands).
void SavedPlaceUnder(const xmlNode *parent, int &level, int &format) {
  level = 0;
  format = 1;
  // level counts the elements from parent up to the root. One text, CDATA or entity reference
  // child anywhere on that chain turns indentation off.
  for (const xmlNode *p = parent; p && p->type == XML_ELEMENT_NODE; p = p->parent) {
    ++level;
    for (const xmlNode *c = p->children; c; c = c->next)
      if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ENTITY_REF_NODE) format = 0;
  }
}

// This is a libxml2 output callback; returning length reports every byte as written.
int AppendToString(void *context, const char *bytes, int length) {
  static_cast<std::string *>(context)->append(bytes, static_cast<std::size_t>(length));
  return length;
}

} // namespace

void IXMLNodeList::AddAsMarkup(const Ref<IXMLNode> &node) {
  TXMLDocument *d = owner_->Doc();
  xmlNode *host = owner_->XmlNode();
  // Only an element of another document, added to an element's child list, is accepted.
  if (!node || node.doc() == d || attributes_ || host->type != XML_ELEMENT_NODE || node->XmlNode()->type != XML_ELEMENT_NODE)
    throw EXMLDocError("Only an element of another document can be kept as markup");
  int level = 0, format = 1;
  SavedPlaceUnder(host, level, format);
  xmlNode *n = node->XmlNode();
  // The element is written now into the document's markup spool and appears in the save after the
  // host's children, instead of being kept in the tree.
  if (WrittenLikeItsCopy(n)) {
    // The node is written where it stands, as its copy would be written here: such a copy
    // differs only in declaring its namespace on itself, and its attributes are written for this
    // document's encoding.
    xmlDoc *source = n->doc;
    xmlNs *declared = nullptr;
    if (n->ns) {
      bool own = false;
      for (xmlNs *def = n->nsDef; def && !own; def = def->next) own = xmlStrEqual(def->prefix, n->ns->prefix);
      // A declaration of the element's own namespace is added to it for the write, unless one with
      // that prefix is already there.
      if (!own && !(declared = xmlNewNs(n, n->ns->href, n->ns->prefix))) throw EXMLDocError("Out of memory");
    }
    const xmlChar *encoding = source->encoding;
    // The source document borrows this document's encoding for the write.
    source->encoding = d->XmlDoc()->encoding;
    // TPutBack restores the encoding and takes the added declaration off again, also when
    // AddMarkupTail throws.
    struct TPutBack {
      xmlNode *n;
      xmlNs *declared;
      xmlDoc *source;
      const xmlChar *encoding;
      ~TPutBack() {
        source->encoding = encoding;
        if (!declared) return;
        // The added declaration is found by walking the nsDef chain, then unlinked and freed.
        xmlNs **link = &n->nsDef;
        while (*link && *link != declared) link = &(*link)->next;
        if (*link) *link = declared->next;
        xmlFreeNs(declared);
      }
    } putBack{n, declared, source, encoding};
    d->AddMarkupTail(host, n, level, format);
    return;
  }
  // Add copies the foreign element into this document as the host's last child, so host->last is
  // that copy.
  const std::int32_t index = Add(node);
  xmlNode *copy = host->last;
  // Nothing refers to the copy: Add gave out no handle to it.
  owner_->TouchChildren();
  try {
    // Success and failure end the same way: the copy is unlinked, dropped from the cache and
    // freed, and on failure the exception is rethrown afterwards.
    d->AddMarkupTail(host, copy, level, format);
  } catch (...) {
    xmlUnlinkNode(copy);
    Deleted(index);
    xmlFreeNode(copy);
    throw;
  }
  xmlUnlinkNode(copy);
  Deleted(index);
  xmlFreeNode(copy);
}

// The list's own change, made in the cache too, so that building a long list by appending is not
// quadratic. Any other change of the children since the last look leaves the cache to be rebuilt.
void IXMLNodeList::Inserted(std::int32_t index, _xmlNode *n) {
  // The cache is updated only when exactly one change has happened since it was built, and that
  // change is this one.
  if (!valid_ || stamp_ + 1 != owner_->ChildStamp()) return;
  cache_.insert(cache_.begin() + index, n);
  stamp_ = owner_->ChildStamp();
}

void IXMLNodeList::Deleted(std::int32_t index) {
  if (!valid_ || stamp_ + 1 != owner_->ChildStamp()) return;
  cache_.erase(cache_.begin() + index);
  stamp_ = owner_->ChildStamp();
}

std::int32_t IXMLNodeList::Remove(const Ref<IXMLNode> &node) {
  std::int32_t i = IndexOf(node);
  if (i >= 0) Delete(i);
  return i;
}

// The node is detached rather than freed, so handles to it stay valid until the document is
// destroyed.
void IXMLNodeList::Delete(std::int32_t index) {
  xmlNode *n = At(index);
  owner_->Doc()->Detach(n);
  Deleted(index);
}

void IXMLNodeList::Delete(const std::string &name) {
  std::int32_t i = IndexOf(name);
  if (i >= 0) Delete(i);
}

// Each Delete keeps the cache in step, so Count() does not rebuild the list on every round.
void IXMLNodeList::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

// ---------------------------------------------------------------- collections

void IXMLNodeCollection::InitCollection(IXMLNode *host, const char *itemTag, const TInterfaceId *itemIid) {
  // A collection that is its own host leaves host_ as it is. A null tag becomes "", and a null
  // interface becomes IXMLNode's.
  if (host != this) host_ = host;
  doc_ = host->Doc();
  node_ = host->XmlNode();
  itemTag_ = itemTag ? itemTag : "";
  itemIid_ = itemIid ? itemIid : &IXMLNode::IID;
}

std::string IXMLNodeCollection::ItemNS() const { return OwnNs(node_); }

bool IXMLNodeCollection::IsItem(xmlNode *c) {
  if (c->type != XML_ELEMENT_NODE) return false;
  bool prefixed = c->ns && c->ns->prefix;
  if (std::strcmp(itemTag_, S(c->name)) != 0) return false;
  // Items are matched by exact local name. A prefixed item must also have the host's namespace URI
  // (ASCII case-insensitive), while an unprefixed item passes in any namespace.
  if (prefixed && !EqualsIgnoreCase(OwnNs(c), OwnNs(node_))) return false;
  // Every candidate is wrapped in order to ask for the item interface, so counting the items
  // builds their nodes.
  return doc_->WrapChild(Host(), c)->QueryInterface(itemIid_) != nullptr;
}

void IXMLNodeCollection::Refresh() {
  IXMLNode *h = Host();
  if (valid_ && stamp_ == h->ChildStamp()) return;
  items_.clear();
  for (xmlNode *c = node_->children; c; c = c->next)
    if (IsItem(c)) items_.push_back(c);
  stamp_ = h->ChildStamp();
  valid_ = true;
}

std::int32_t IXMLNodeCollection::Count() {
  Refresh();
  return static_cast<std::int32_t>(items_.size());
}

IXMLNode *IXMLNodeCollection::ItemAt(std::int32_t index) {
  Refresh();
  if (index < 0 || index >= static_cast<std::int32_t>(items_.size()))
    throw EListError(index, static_cast<std::int32_t>(items_.size()));
  return doc_->WrapChild(Host(), items_[static_cast<std::size_t>(index)]);
}

Ref<IXMLNode> IXMLNodeCollection::Nodes(std::int32_t index) { return Ref<IXMLNode>(ItemAt(index), doc_); }

void IXMLNodeCollection::Clear() {
  Refresh();
  // Only items are detached; other children of the host stay.
  std::vector<xmlNode *> items = items_;
  for (xmlNode *n : items) doc_->Detach(n);
}

void IXMLNodeCollection::Delete(std::int32_t index) { doc_->Detach(ItemAt(index)->XmlNode()); }

std::int32_t IXMLNodeCollection::Remove(const Ref<IXMLNode> &node) {
  if (!node) return -1;
  xmlNode *n = node->XmlNode();
  Refresh();
  // The index is the item's position before removal, or -1. A child of the host that is not an
  // item is still detached, and the result is -1.
  std::int32_t index = -1;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == n) index = static_cast<std::int32_t>(i);
  if (n->parent == node_ && n->type != XML_ATTRIBUTE_NODE) doc_->Detach(n);
  return index;
}

IXMLNode *IXMLNodeCollection::InsertItem(std::int32_t position) {
  if (!*itemTag_) throw EXMLDocError("ItemTag property is not initialized");
  std::int32_t count = 0;
  // The position counts every child node, not just items. With children [comment, item, text],
  // position 1 inserts before the item.
  for (xmlNode *c = node_->children; c; c = c->next) ++count;
  if (position < 0) position = count;
  if (position > count) throw EListError(position, count);
  xmlNode *ref = node_->children;
  for (std::int32_t i = 0; i < position && ref; ++i) ref = ref->next;
  xmlNs *ns = nullptr;
  // The namespace is looked up by URI, so a declaration in scope is used for the new item.
  if (node_->ns && node_->ns->href) ns = xmlSearchNsByHref(node_->doc, node_, node_->ns->href);
  xmlNode *c = xmlNewDocNode(node_->doc, ns, X(itemTag_), nullptr);
  LinkBefore(node_, ref, c);
  return doc_->WrapChild(Host(), c);
}

IXMLNode *IXMLNodeCollection::AddItem() { return InsertItem(-1); }

IXMLNode *IXMLNodeCollection::InsertValueItem(std::int32_t position, const std::string &text) {
  IXMLNode *n = InsertItem(position);
  n->SetText(text);
  return n;
}

IXMLNode *IXMLNodeCollection::AddValueItem(const std::string &text) { return InsertValueItem(-1, text); }

std::string IXMLNodeCollection::ItemText(std::int32_t index) {
  std::optional<std::string> v = ItemAt(index)->NodeValue();
  // An empty item has no value and throws from Null.
  if (!v) throw EVariantTypeCastError("Null", "OleStr");
  return *v;
}

std::uint32_t IXMLNodeCollection::ItemUInt32(std::int32_t index) { return ToUInt32(ItemAt(index)->NodeValue()); }

void *TXMLNodeCollection::QueryInterface(const TInterfaceId *iid) {
  if (iid == &IXMLNodeCollection::IID) return static_cast<IXMLNodeCollection *>(this);
  return TXMLNode::QueryInterface(iid);
}

// ---------------------------------------------------------------- document

namespace {

// Collects the parser's first error and keeps libxml2 from printing anything.
struct ErrorCapture {
  // Replaces libxml2's process-wide error handlers for its lifetime; the destructor restores the
  // earlier ones.
  bool has = false;
  std::string message;
  int line = 0;
  int column = 0;
  xmlStructuredErrorFunc oldStructured;
  void *oldStructuredCtx;
  xmlGenericErrorFunc oldGeneric;
  void *oldGenericCtx;

  // Only the first report at error level or above is kept, and warnings are ignored.
  static void OnError(void *ctx, xmlErrorPtr err) {
    auto *self = static_cast<ErrorCapture *>(ctx);
    if (!err || self->has || err->level < XML_ERR_ERROR) return;
    self->has = true;
    self->message = err->message ? err->message : "Unknown error";
    while (!self->message.empty() && (self->message.back() == '\n' || self->message.back() == '\r'))
      self->message.pop_back();
    self->line = err->line;
    // libxml2 puts the column of a parse error in int2.
    self->column = err->int2;
  }
  static void Silent(void *, const char *, ...) {}

  ErrorCapture() {
    oldStructured = xmlStructuredError;
    oldStructuredCtx = xmlStructuredErrorContext;
    oldGeneric = xmlGenericError;
    oldGenericCtx = xmlGenericErrorContext;
    xmlSetStructuredErrorFunc(this, &ErrorCapture::OnError);
    xmlSetGenericErrorFunc(nullptr, &ErrorCapture::Silent);
  }
  ~ErrorCapture() {
    xmlSetStructuredErrorFunc(oldStructuredCtx, oldStructured);
    xmlSetGenericErrorFunc(oldGenericCtx, oldGeneric);
  }
  ErrorCapture(const ErrorCapture &) = delete;
  ErrorCapture &operator=(const ErrorCapture &) = delete;
};

// Up to 40 characters of the source line, never cutting a UTF-8 sequence.
std::string SourceLine(const std::string &bytes, int line) {
  // A line beyond the end of the bytes, or a line below 1, gives "".
  if (line < 1) return "";
  std::size_t pos = 0;
  for (int l = 1; l < line; ++l) {
    pos = bytes.find('\n', pos);
    if (pos == std::string::npos) return "";
    ++pos;
  }
  if (line == 1 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  std::size_t end = bytes.find('\n', pos);
  std::string text = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::string out;
  int chars = 0;
  for (std::size_t i = 0; i < text.size() && chars < 40;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The sequence length comes from the lead byte. A byte that leads no sequence, or a sequence
    // cut off by the end, counts as one character.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > text.size()) len = 1;
    out.append(text, i, len);
    i += len;
    ++chars;
  }
  return out;
}

// No network, no entity substitution, no DTD loading; whitespace-only text is dropped; short texts
// (most values of a harvester file) are kept in their node, not in memory of their own.
const int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;

// Larger documents are refused before anything is read: no harvester writes one.
constexpr std::uint64_t kMaxDocumentBytes = 256ull * 1024 * 1024;

} // namespace

namespace {

// Control bytes of a message become blanks, and a message quoting bytes that are no UTF-8 text
// (a binary file) shows "?" for them, so that what the user reads is text.
std::string Printable(std::string text) {
  const bool utf8 = IsValidUtf8(text);
  for (char &c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) c = ' ';
    else if (b >= 0x80 && !utf8) c = '?';
  }
  return text;
}

// A declared DTD is refused: its entities would load as empty or shortened texts, since the
// parser neither loads DTDs nor expands entities.
void RefuseDtd(xmlDocPtr parsed) {
  if (parsed && (parsed->intSubset || parsed->extSubset)) {
    xmlFreeDoc(parsed);
    throw EDOMParseError("The document declares a DTD (<!DOCTYPE ...>); documents with a DTD are not read", 0, "");
  }
}

// Closes a file descriptor when the load ends, whichever way.
struct TFd {
  int fd;
  ~TFd() { if (fd >= 0) ::close(fd); }
};

// The parse of a load: the first error as an exception, the document otherwise.
template <class Read> xmlDocPtr Parse(Read read, const std::function<std::string(int)> &sourceLine) {
  // Initialising a local static happens once per process, even with concurrent first calls.
  static const bool initialised = [] { xmlInitParser(); return true; }();
  (void)initialised;
  xmlDocPtr parsed = nullptr;
  // The capture is installed before the parser context exists, so every report of the parse
  // reaches it.
  ErrorCapture capture;
  {
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) throw EDOMParseError("Out of memory", 0, "");
    parsed = read(ctxt);
    // A parse that returns no document without reporting an error still fails, with a generic
    // message.
    if (!capture.has && !parsed) {
      capture.has = true;
      capture.message = "The document could not be parsed";
    }
    xmlFreeParserCtxt(ctxt);
  }
  if (capture.has || !parsed) {
    if (parsed) xmlFreeDoc(parsed);
    throw EDOMParseError(Printable(capture.message), capture.line, Printable(sourceLine(capture.line)));
  }
  // The DTD check runs only on a document that parsed without error.
  RefuseDtd(parsed);
  return parsed;
}

} // namespace

Ref<IXMLDocument> TXMLDocument::LoadFromFile(const std::string &fileName) {
  // Only a regular file of a sane size is read, and it is read once, by the parser itself.
  struct stat st {};
  // The path is examined before opening, so that a directory, a device or an oversized file is
  // refused without being read.
  if (::stat(fileName.c_str(), &st) != 0) {
    int e = errno;
    throw EDOMParseError("Cannot open file \"" + fileName + "\": " + std::strerror(e), 0, "");
  }
  if (!S_ISREG(st.st_mode)) throw EDOMParseError("\"" + fileName + "\" is not a file", 0, "");
  // kMaxDocumentBytes is 268,435,456 bytes.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxDocumentBytes)
    throw EDOMParseError("The file is too large: " + std::to_string(st.st_size) + " bytes, at most " +
                             std::to_string(kMaxDocumentBytes) + " are read",
                         0, "");
  if (st.st_size == 0) throw EDOMParseError("The file is empty", 0, "");
  // O_NONBLOCK keeps the open from waiting on a FIFO, and O_CLOEXEC keeps the descriptor out of
  // child processes.
  TFd fd{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (fd.fd < 0) {
    int e = errno;
    throw EDOMParseError("Cannot open file \"" + fileName + "\": " + std::strerror(e), 0, "");
  }
  // The opened descriptor is checked again, because the name may no longer refer to what was
  // examined by name.
  if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) throw EDOMParseError("\"" + fileName + "\" is not a file", 0, "");
  xmlDocPtr parsed = Parse(
      [&](xmlParserCtxtPtr ctxt) { return xmlCtxtReadFd(ctxt, fd.fd, nullptr, nullptr, kParseOptions); },
      [&](int line) {
        // Only the start of the line is quoted, so only that much of it is kept: a file of one
        // huge line is never read whole for its message.
        constexpr std::size_t kQuoteBytes = 400;
        std::ifstream in(fileName, std::ios::binary);
        // This runs only after a failed parse. It skips line-1 newlines, then reads at most 400
        // bytes up to the next newline, and SourceLine then keeps at most 40 characters of them.
        for (int l = 1; l < line && in; ++l) in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        std::vector<char> start(kQuoteBytes + 1, '\0');
        if (in) in.get(start.data(), static_cast<std::streamsize>(start.size()), '\n');
        const std::string bytes(start.data(), static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        return SourceLine(bytes, 1);
      });
  auto *doc = new TXMLDocument();
  doc->doc_ = parsed;
  doc->fileName_ = fileName;
  return Ref<IXMLDocument>(doc, doc);
}

Ref<IXMLDocument> TXMLDocument::LoadFromBytes(const std::string &bytes, const std::string &fileName) {
  // Below this limit the size fits the int that xmlCtxtReadMemory takes.
  if (bytes.size() > kMaxDocumentBytes) throw EDOMParseError("The file is too large", 0, "");
  xmlDocPtr parsed = Parse(
      [&](xmlParserCtxtPtr ctxt) {
        return xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions);
      },
      [&](int line) { return SourceLine(bytes, line); });
  auto *doc = new TXMLDocument();
  doc->doc_ = parsed;
  doc->fileName_ = fileName;
  return Ref<IXMLDocument>(doc, doc);
}

TXMLDocument::~TXMLDocument() {
  // Wrappers live in arena blocks, so only their destructors run here; the blocks free the memory.
  for (IXMLNode *n : owned_) n->~IXMLNode();
  for (xmlNode *n : detached_) {
    // Detached attributes need xmlFreeProp; other detached nodes go through xmlFreeNode.
    if (n->type == XML_ATTRIBUTE_NODE) xmlFreeProp(reinterpret_cast<xmlAttr *>(n));
    else xmlFreeNode(n);
  }
  if (doc_) xmlFreeDoc(doc_);
}

void TXMLDocument::SetActive(bool value) {
  // Only true is accepted, since a loaded document cannot be closed while in use.
  if (!value) throw EXMLDocError("A loaded document stays active while it is in use");
}

std::string TXMLDocument::Encoding() const { return doc_->encoding ? S(doc_->encoding) : ""; }

void TXMLDocument::SetEncoding(const std::string &value) {
  if (doc_->encoding) xmlFree(const_cast<xmlChar *>(doc_->encoding));
  // An empty value removes the declared encoding. AddAsMarkup writes foreign markup for whatever
  // is set here.
  doc_->encoding = value.empty() ? nullptr : xmlStrdup(X(value.c_str()));
}

IXMLNode *TXMLDocument::Wrap(_xmlNode *n, const TClassInfo *cls) {
  // An existing wrapper is returned whatever cls asks for; only Unbind, or clearing _private, lets
  // a node get a new class.
  if (n->_private) return static_cast<IXMLNode *>(n->_private);
  IXMLNode *w = cls->create(Allocate(cls->size, cls->align));
  owned_.push_back(w);
  w->Attach(this, n, cls);
  n->_private = w;
  w->AfterConstruction();
  return w;
}

void *TXMLDocument::Allocate(std::size_t size, std::size_t align) {
  // pad is the number of bytes up to the next multiple of align. For example, free_ at an address
  // ending in 5 with align 8 gives a pad of 3.
  auto pad = [&] { return (align - reinterpret_cast<std::uintptr_t>(free_) % align) % align; };
  if (!free_ || left_ < size + pad()) {
    // A new block holds at least 256 KiB, or size plus align for a larger class. Memory is never
    // returned piece by piece, and all of it is released with the blocks.
    const std::size_t blockSize = std::max<std::size_t>(256 * 1024, size + align);
    blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(blockSize)); // nodes are built in it
    free_ = blocks_.back().get();
    left_ = blockSize;
  }
  std::size_t p = pad();
  unsigned char *mem = free_ + p;
  free_ += p + size;
  left_ -= p + size;
  return mem;
}

IXMLNode *TXMLDocument::WrapChild(IXMLNode *parentHost, _xmlNode *child) {
  // The parent's class table decides the class only the first time a node is wrapped.
  if (child->_private) return static_cast<IXMLNode *>(child->_private);
  return Wrap(child, parentHost->ClassForChild(child));
}

const TClassInfo *TXMLDocument::ClassForRoot(_xmlNode *root) {
  // Bindings are tried in the order they were registered, and the first match of tag and namespace
  // wins.
  for (const Binding &b : bindings_)
    if (NameMatches(root, b.tag.c_str()) && EqualsIgnoreCase(EffectiveNs(root), b.ns.c_str())) return b.cls;
  return &GenericNodeClass;
}

IXMLNode *TXMLDocument::WrapAny(_xmlNode *n) {
  if (n->_private) return static_cast<IXMLNode *>(n->_private);
  xmlNode *p = n->parent;
  // Document nodes, unlinked nodes and attributes are wrapped as generic nodes. The root's class
  // comes from the bindings, and every other node's class from its parent, recursively.
  if (n->type == XML_DOCUMENT_NODE || !p || n->type == XML_ATTRIBUTE_NODE) return Wrap(n, &GenericNodeClass);
  if (p->type == XML_DOCUMENT_NODE) return Wrap(n, n->type == XML_ELEMENT_NODE ? ClassForRoot(n) : &GenericNodeClass);
  return WrapChild(WrapAny(p), n);
}

void TXMLDocument::Detach(_xmlNode *n) {
  // A node without a parent is left alone, so a node already detached is not listed twice.
  if (!n->parent) return;
  Touch(n->parent);
  xmlUnlinkNode(n);
  detached_.push_back(n);
}

void TXMLDocument::AddMarkupTail(_xmlNode *owner, _xmlNode *node, int level, int format) {
  // Tails are grouped by owner element, and each piece records the range [start, end) of its bytes
  // in spool_ followed by spoolBuffer_.
  auto tail = std::find_if(tails_.begin(), tails_.end(), [&](const MarkupTail &t) { return t.owner == owner; });
  if (tail == tails_.end()) tail = tails_.insert(tails_.end(), MarkupTail{owner, {}});
  const std::uint64_t start = spool_.Size() + spoolBuffer_.size();
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(AppendToString, nullptr, &spoolBuffer_, nullptr);
  if (!out) throw EXMLDocError("Out of memory");
  xmlNodeDumpOutput(out, doc_, node, level, format, "UTF-8");
  // The error flag is read before closing, because closing frees the buffer.
  const bool failed = out->error != 0;
  if (xmlOutputBufferClose(out) < 0 || failed) throw EXMLDocError("Out of memory");
  tail->pieces.emplace_back(start, spool_.Size() + spoolBuffer_.size());
  // Without a temporary file (no temporary folder, a full disk) the markup stays in memory:
  // slower, but the work goes on.
  if (spoolBuffer_.size() >= (1u << 20) && spool_.Append(spoolBuffer_)) spoolBuffer_.clear();
}

// Only the first entry for the node is removed, which matters because Detach never lists a node
// twice.
void TXMLDocument::Reattach(_xmlNode *n) {
  for (std::size_t i = 0; i < detached_.size(); ++i)
    if (detached_[i] == n) {
      detached_.erase(detached_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

Ref<IXMLNode> TXMLDocument::Node() {
  return Ref<IXMLNode>(Wrap(reinterpret_cast<xmlNode *>(doc_), &GenericNodeClass), this);
}

Ref<IXMLNode> TXMLDocument::DocumentElement() {
  xmlNode *root = xmlDocGetRootElement(doc_);
  if (!root) return nullptr;
  return Ref<IXMLNode>(WrapAny(root), this);
}

Ref<IXMLNode> TXMLDocument::GetDocBinding(const std::string &tag, const TClassInfo &rootClass, const std::string &ns) {
  // A binding for the same tag and namespace has its class replaced, and a new one is appended.
  bool replaced = false;
  for (Binding &b : bindings_)
    if (b.tag == tag && EqualsIgnoreCase(b.ns.c_str(), ns.c_str())) { b.cls = &rootClass; replaced = true; }
  if (!replaced) bindings_.push_back({tag, ns, &rootClass});
  xmlNode *root = xmlDocGetRootElement(doc_);
  if (!root) {
    // A document without a root gets one, in a default namespace when ns is given.
    root = xmlNewDocNode(doc_, nullptr, X(tag.c_str()), nullptr);
    if (!ns.empty()) root->ns = xmlNewNs(root, X(ns.c_str()), nullptr);
    xmlDocSetRootElement(doc_, root);
    Touch(reinterpret_cast<xmlNode *>(doc_));
  }
  // The root's node is built again with the new table; an old node stays valid but unbound.
  const TClassInfo *cls = ClassForRoot(root);
  // Only a wrapper of a different class is unbound; a wrapper that already has the right class is
  // reused.
  if (IXMLNode *old = static_cast<IXMLNode *>(root->_private); old && &old->ClassInfo() != cls) root->_private = nullptr;
  return Ref<IXMLNode>(Wrap(root, cls), this);
}

namespace {

// Two empty elements at the end of an element's children that mark where its markup tail goes
// in the saved bytes: the bytes between them are what the save puts between two siblings there.
struct TTailMark {
  // pieces points into the document's tail list, which is not changed during a save.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> *pieces = nullptr;
  xmlNode *first = nullptr, *second = nullptr;
  std::string firstText, secondText;
  std::size_t at = 0;
};

// Takes the marks out of the tree again, whichever way the save ends.
struct TTailMarks {
  std::vector<TTailMark> marks;
  // Removing the marks on every exit leaves the document's tree as it was, even when a write
  // throws.
  ~TTailMarks() { Remove(); }
  void Remove() {
    for (TTailMark &m : marks)
      for (xmlNode *n : {m.first, m.second})
        if (n) {
          Touch(n->parent);
          xmlUnlinkNode(n);
          xmlFreeNode(n);
        }
    for (TTailMark &m : marks) m.first = m.second = nullptr;
  }
};

std::size_t Occurrences(const std::string &text, const std::string &what) {
  std::size_t count = 0;
  // Overlapping occurrences count, so "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

} // namespace

std::int64_t TXMLDocument::SaveToFile(const std::string &fileName) {
  // Saved straight into the new file of ReplaceFile, so the file is replaced whole or not at all.
  ErrorCapture capture;
  TReplaceFile file(fileName);
  std::vector<const MarkupTail *> tails;
  // Only tails whose owner is still inside the document and that hold pieces are written. Tails
  // under removed elements are dropped.
  for (const MarkupTail &t : tails_) {
    const xmlNode *p = t.owner;
    while (p && p != reinterpret_cast<xmlNode *>(doc_)) p = p->parent;
    if (p && !t.pieces.empty()) tails.push_back(&t);
  }
  // Without tails, the document is saved in one pass straight into the new file.
  if (tails.empty()) {
    xmlSaveCtxtPtr save = xmlSaveToFd(file.Fd(), "UTF-8", XML_SAVE_FORMAT);
    const bool saved = save && xmlSaveDoc(save, doc_) >= 0;
    const bool closed = save && xmlSaveClose(save) >= 0;
    if (!saved || !closed) file.Fail("the document cannot be written", "dokumentet kan inte skrivas", EIO);
  } else {
    // The document without its tails is saved to memory with marks where they go, under names
    // found nowhere else in it; the tails are written in the marks' place.
    std::string frame;
    TTailMarks marks;
    // Each attempt uses new names that include the attempt number. After 100 attempts the save
    // fails.
    for (int attempt = 0; marks.marks.empty(); ++attempt) {
      if (attempt == 100) file.Fail("the document cannot be written", "dokumentet kan inte skrivas", EIO);
      for (std::size_t i = 0; i < tails.size(); ++i) {
        TTailMark m;
        m.pieces = &tails[i]->pieces;
        // The names are used as they stand, and the separate "a" and "b" endings give each tail a
        // pair of distinct empty elements.
        const std::string name = "ardolin-tail-" + std::to_string(attempt) + "-" + std::to_string(i);
        m.first = xmlNewDocNode(doc_, nullptr, X((name + "a").c_str()), nullptr);
        m.second = xmlNewDocNode(doc_, nullptr, X((name + "b").c_str()), nullptr);
        m.firstText = "<" + name + "a/>";
        m.secondText = "<" + name + "b/>";
        marks.marks.push_back(m);
        if (!m.first || !m.second) file.Fail("the document cannot be written", "dokumentet kan inte skrivas", ENOMEM);
        LinkBefore(tails[i]->owner, nullptr, m.first);
        LinkBefore(tails[i]->owner, nullptr, m.second);
      }
      frame.clear();
      xmlSaveCtxtPtr save = xmlSaveToIO(AppendToString, nullptr, &frame, "UTF-8", XML_SAVE_FORMAT);
      const bool saved = save && xmlSaveDoc(save, doc_) >= 0;
      const bool closed = save && xmlSaveClose(save) >= 0;
      if (!saved || !closed) file.Fail("the document cannot be written", "dokumentet kan inte skrivas", EIO);
      // Each mark must occur exactly once in the saved frame; otherwise all marks are taken out
      // and the next attempt tries new names.
      for (const TTailMark &m : marks.marks)
        if (Occurrences(frame, m.firstText) != 1 || Occurrences(frame, m.secondText) != 1) {
          marks.Remove();
          marks.marks.clear();
          break;
        }
    }
    // The marks are sorted by position, so the frame is copied once from front to back.
    for (TTailMark &m : marks.marks) m.at = frame.find(m.firstText);
    std::sort(marks.marks.begin(), marks.marks.end(), [](const TTailMark &a, const TTailMark &b) { return a.at < b.at; });
    const std::string_view bytes(frame);
    // The many small pieces go out in large writes.
    std::string out;
    // write gathers output and passes it to the file in chunks of at least 1 MiB, and the final
    // call writes the rest.
    const auto write = [&](std::string_view more) {
      out.append(more);
      if (out.size() >= (1u << 20)) {
        file.Write(out);
        out.clear();
      }
    };
    std::string piece;
    std::size_t done = 0;
    for (const TTailMark &m : marks.marks) {
      // The bytes between the two marks are what the save writes between two siblings at that
      // depth, for example a newline and indentation. These bytes are written between consecutive
      // pieces, and the marks themselves are left out.
      const std::size_t between = m.at + m.firstText.size();
      const std::size_t second = frame.find(m.secondText, between);
      const std::string_view separator = bytes.substr(between, second - between);
      write(bytes.substr(done, m.at - done));
      for (std::size_t i = 0; i < m.pieces->size(); ++i) {
        if (i > 0) write(separator);
        const auto [from, to] = (*m.pieces)[i];
        const std::size_t size = static_cast<std::size_t>(to - from);
        // A piece at or past spool_.Size() is still in memory. A piece never spans both places,
        // because the buffer moves to the spool only whole, after a piece has ended.
        if (from >= spool_.Size()) {
          write(std::string_view(spoolBuffer_).substr(static_cast<std::size_t>(from - spool_.Size()), size));
        } else if (spool_.Read(from, size, piece)) {
          write(piece);
        } else {
          file.Fail("the document cannot be written", "dokumentet kan inte skrivas", errno ? errno : EIO);
        }
      }
      done = second + m.secondText.size();
    }
    write(bytes.substr(done));
    file.Write(out);
  }
  struct stat written {};
  // The size is taken from the new file before it replaces the old one and is returned as the
  // saved size.
  if (fstat(file.Fd(), &written) != 0) file.Fail("the document cannot be written", "dokumentet kan inte skrivas", errno);
  file.Commit();
  return static_cast<std::int64_t>(written.st_size);
}

} // namespace xmlbind
