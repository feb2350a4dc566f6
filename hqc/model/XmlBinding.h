// The binding frame of the typed HQC document classes: a document, nodes, node lists and
// collections over libxml2, with the lookup, auto-creation, text and conversion rules that the
// generated version modules and their callers rely on. libxml2 stays behind this header.
#pragma once

#include "core/ReplaceFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

namespace xmlbind {

// ---- Error kinds; what() is the exact text the caller reports. ----
class EXMLBindingError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
// The file cannot be read or does not parse.
class EDOMParseError : public EXMLBindingError {
public:
  EDOMParseError(std::string reason, int line, std::string srcText);
  const std::string &Reason() const { return reason_; }
  int Line() const { return line_; }
  const std::string &SrcText() const { return srcText_; }
private:
  std::string reason_;
  int line_;
  std::string srcText_;
};
class EXMLDocError : public EXMLBindingError {
public:
  using EXMLBindingError::EXMLBindingError;
};
class EIntfCastError : public EXMLBindingError {
public:
  EIntfCastError() : EXMLBindingError("Interface not supported") {}
};
class EVariantTypeCastError : public EXMLBindingError {
public:
  EVariantTypeCastError(const char *from, const char *to);
};
class EListError : public EXMLBindingError {
public:
  EListError(std::int32_t index, std::int32_t count);
};

class TXMLDocument;
class IXMLNode;

// ---- Reference handles. Every handle keeps the whole document alive. ----
class TDocOwner {
public:
  static void AddRef(TXMLDocument *d);
  static void Release(TXMLDocument *d);
};

template <class I> class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(I *p, TXMLDocument *d) : p_(p), d_(p ? d : nullptr) { if (d_) TDocOwner::AddRef(d_); }
  Ref(const Ref &o) : Ref(o.p_, o.d_) {}
  Ref(Ref &&o) noexcept : p_(o.p_), d_(o.d_) { o.p_ = nullptr; o.d_ = nullptr; }
  template <class J, class = std::enable_if_t<std::is_convertible_v<J *, I *>>>
  Ref(const Ref<J> &o) : Ref(o.get(), o.doc()) {}
  ~Ref() { if (d_) TDocOwner::Release(d_); }
  Ref &operator=(Ref o) noexcept { std::swap(p_, o.p_); std::swap(d_, o.d_); return *this; }
  I *operator->() const { return p_; }
  I &operator*() const { return *p_; }
  I *get() const { return p_; }
  TXMLDocument *doc() const { return d_; }
  explicit operator bool() const { return p_ != nullptr; }
  template <class J> bool operator==(const Ref<J> &o) const { return SameNode(o.get()); }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }
private:
  template <class J> bool SameNode(J *o) const;
  I *p_ = nullptr;
  TXMLDocument *d_ = nullptr;
};

// Identity of a binding interface; compared by address, named for messages and tools.
struct TInterfaceId {
  const char *name;
};

// How a class is made and which classes it registers for its child tags.
struct TClassInfo;
struct TChildReg {
  const char *tag;
  const TClassInfo *cls;
};
struct TClassInfo {
  const char *name;                  // the class name, e.g. "TXMLStemType"
  IXMLNode *(*create)(void *mem);    // a fresh, unattached node of the class, built in mem
  std::size_t size, align;           // the memory a node of the class takes
  const TChildReg *regs;             // registrations, base entries included, in effect order
  std::size_t regCount;
  const char *collectionItemTag;     // collection types only: their fixed item tag
  const TInterfaceId *collectionItemIid;
};
extern const TClassInfo GenericNodeClass;

enum class TNodeType { Element, Attribute, Text, CData, EntityRef, ProcessingInstr, Comment, Document, Other };

class IXMLNodeList;
class IXMLDocument;

// ---- The generic node: every binding node is one. ----
class IXMLNode {
public:
  static inline const TInterfaceId IID{"IXMLNode"};
  IXMLNode() = default;
  IXMLNode(const IXMLNode &) = delete;
  IXMLNode &operator=(const IXMLNode &) = delete;
  virtual ~IXMLNode();

  // The interface cast asks this; nullptr when the class does not support the interface.
  virtual void *QueryInterface(const TInterfaceId *iid);
  const TClassInfo &ClassInfo() const { return *cls_; }
  const char *ClassName() const { return cls_->name; }

  TNodeType NodeType() const;
  std::string NodeName() const;   // qualified name; "#text", "#comment" ... for other kinds
  std::string LocalName() const;
  std::string Prefix() const;
  std::string NamespaceURI() const;
  // Text by the single-text rule; reading an empty element appends an empty text node.
  std::string Text();
  void SetText(const std::string &value);
  // The text, or nothing when it is empty.
  std::optional<std::string> NodeValue();
  void SetNodeValue(const std::string &value) { SetText(value); }
  bool HasChildNodes() const;
  bool IsTextElement() const;
  Ref<IXMLNodeList> ChildNodes();
  Ref<IXMLNodeList> AttributeNodes();
  // Attribute value by name; nothing when absent (nothing is created).
  std::optional<std::string> GetAttribute(const std::string &name) const;
  bool HasAttribute(const std::string &name) const;
  void SetAttribute(const std::string &name, const std::string &value);
  // Typed value of a child by name or position; nothing when there is no such child.
  std::optional<std::string> ChildValue(const std::string &name);
  std::optional<std::string> ChildValue(std::int32_t index);
  Ref<IXMLNode> ParentNode();
  Ref<IXMLNode> NextSibling();
  Ref<IXMLNode> PreviousSibling();
  Ref<IXMLDocument> OwnerDocument();
  // A new child element with the tag, in this element's namespace, at the end.
  Ref<IXMLNode> AddChild(const std::string &tag);
  Ref<IXMLNode> AsNode() { return Ref<IXMLNode>(this, doc_); }

  // ---- Used by the generated accessors. ----
  std::string GetAttrText(const char *name);
  void SetAttrText(const char *name, const std::string &value);
  std::uint32_t GetAttrUInt32(const char *name);
  void SetAttrUInt32(const char *name, std::uint32_t v);
  bool GetAttrBool(const char *name);
  void SetAttrBool(const char *name, bool v);
  std::string GetChildText(const char *tag);
  void SetChildText(const char *tag, const std::string &value);
  std::uint32_t GetChildUInt32(const char *tag);
  void SetChildUInt32(const char *tag, std::uint32_t v);
  std::int64_t GetChildInt64(const char *tag);
  void SetChildInt64(const char *tag, std::int64_t v);
  bool GetChildBool(const char *tag);
  void SetChildBool(const char *tag, bool v);
  // The child element of the tag, created when absent.
  IXMLNode *ChildElement(const char *tag);
  _xmlNode *ChildXml(const char *tag);

  // ---- Frame internals. ----
  // The construction step: a bound class sets up its list fields here.
  virtual void AfterConstruction() {}
  void Attach(TXMLDocument *doc, _xmlNode *node, const TClassInfo *cls);
  _xmlNode *XmlNode() const { return node_; }
  TXMLDocument *Doc() const { return doc_; }
  // The element whose registrations and children this object presents (itself for a node).
  IXMLNode *Host() { return host_ ? host_ : this; }
  const TClassInfo *ClassForChild(_xmlNode *child);
  std::uint32_t ChildStamp() const { return childStamp_; }
  void TouchChildren() { ++childStamp_; }

protected:
  TXMLDocument *doc_ = nullptr;
  _xmlNode *node_ = nullptr;
  const TClassInfo *cls_ = &GenericNodeClass;
  IXMLNode *host_ = nullptr;
  std::uint32_t childStamp_ = 0;
  IXMLNodeList *childList_ = nullptr;
  IXMLNodeList *attrList_ = nullptr;
};

class TXMLNode : public virtual IXMLNode {};

// ---- Node lists: the children or the attributes of one node, by position and by name. ----
class IXMLNodeList {
public:
  static inline const TInterfaceId IID{"IXMLNodeList"};
  IXMLNodeList(IXMLNode *owner, bool attributes) : owner_(owner), attributes_(attributes) {}
  std::int32_t Count();
  Ref<IXMLNode> Nodes(std::int32_t index);
  // By name; a missing child element or attribute is created.
  Ref<IXMLNode> Nodes(const std::string &name);
  // By name without creation; nothing when absent.
  Ref<IXMLNode> FindNode(const std::string &name);
  Ref<IXMLNode> First();
  Ref<IXMLNode> Last();
  std::int32_t IndexOf(const Ref<IXMLNode> &node);
  std::int32_t IndexOf(const std::string &name);
  // Appends a node; a node of another document is copied in, one of this document moved.
  std::int32_t Add(const Ref<IXMLNode> &node);
  void Insert(std::int32_t index, const Ref<IXMLNode> &node);
  // Add of a node of another document, for a list too long to hold as nodes (the stems of a
  // merge): this document keeps only the markup the copy is saved as at the end of the list, as
  // the document stands now. SaveToFile writes that markup after the list's nodes; lists and
  // look-ups do not see it. The node stays as it is in its own document.
  void AddAsMarkup(const Ref<IXMLNode> &node);
  std::int32_t Remove(const Ref<IXMLNode> &node);
  void Delete(std::int32_t index);
  void Delete(const std::string &name);
  void Clear();
private:
  friend class IXMLNode;
  void Refresh();
  void Inserted(std::int32_t index, _xmlNode *n);
  void Deleted(std::int32_t index);
  _xmlNode *At(std::int32_t index);
  IXMLNode *owner_;
  bool attributes_;
  std::vector<_xmlNode *> cache_;
  std::uint32_t stamp_ = 0;
  bool valid_ = false;
};

// ---- Collections: the children of one element that are its items. ----
class IXMLNodeCollection : public virtual IXMLNode {
public:
  static inline const TInterfaceId IID{"IXMLNodeCollection"};
  std::int32_t Count();
  Ref<IXMLNode> Nodes(std::int32_t index);
  void Clear();
  void Delete(std::int32_t index);
  std::int32_t Remove(const Ref<IXMLNode> &node);
  std::string ItemTag() const { return itemTag_; }
  // The namespace of the element the collection presents.
  std::string ItemNS() const;
  const TInterfaceId *ItemInterface() const { return itemIid_; }

  // ---- Frame internals used by the generated list classes. ----
  void InitCollection(IXMLNode *host, const char *itemTag, const TInterfaceId *itemIid);
  IXMLNode *ItemAt(std::int32_t index);
  IXMLNode *AddItem();
  IXMLNode *InsertItem(std::int32_t position);
  IXMLNode *AddValueItem(const std::string &text);
  IXMLNode *InsertValueItem(std::int32_t position, const std::string &text);
  std::string ItemText(std::int32_t index);
  std::uint32_t ItemUInt32(std::int32_t index);
private:
  void Refresh();
  bool IsItem(_xmlNode *child);
  const char *itemTag_ = "";
  const TInterfaceId *itemIid_ = &IXMLNode::IID;
  std::vector<_xmlNode *> items_;
  std::uint32_t stamp_ = 0;
  bool valid_ = false;
};

class TXMLNodeCollection : public TXMLNode, public virtual IXMLNodeCollection {
public:
  void *QueryInterface(const TInterfaceId *iid) override;
};

// ---- The document. ----
class IXMLDocument {
public:
  static inline const TInterfaceId IID{"IXMLDocument"};
  virtual ~IXMLDocument() = default;
  virtual bool Active() const = 0;
  virtual void SetActive(bool value) = 0;
  virtual std::string Encoding() const = 0;
  virtual void SetEncoding(const std::string &value) = 0;
  virtual std::string FileName() const = 0;
  virtual Ref<IXMLNode> DocumentElement() = 0;
  virtual Ref<IXMLNode> Node() = 0;
  // Writes the document over the file, as UTF-8, indented, through ReplaceFile (whole or not at
  // all), with the markup its lists keep in the place of nodes; the number of bytes written.
  // Throws EReplaceFileError naming the file and the reason.
  virtual std::int64_t SaveToFile(const std::string &fileName) = 0;
  virtual Ref<IXMLNode> GetDocBinding(const std::string &tag, const TClassInfo &rootClass,
                                      const std::string &ns) = 0;
};

class TXMLDocument final : public IXMLDocument {
public:
  // Reads and parses a file: no network, no external entities, no DTD, whitespace-only text
  // dropped, nothing printed. Failures raise EDOMParseError.
  static Ref<IXMLDocument> LoadFromFile(const std::string &fileName);
  // The same over bytes already in memory; fileName only names the source in messages.
  static Ref<IXMLDocument> LoadFromBytes(const std::string &bytes, const std::string &fileName);
  ~TXMLDocument() override;

  bool Active() const override { return true; }
  void SetActive(bool value) override;
  std::string Encoding() const override;
  void SetEncoding(const std::string &value) override;
  std::string FileName() const override { return fileName_; }
  Ref<IXMLNode> DocumentElement() override;
  Ref<IXMLNode> Node() override;
  std::int64_t SaveToFile(const std::string &fileName) override;
  Ref<IXMLNode> GetDocBinding(const std::string &tag, const TClassInfo &rootClass,
                              const std::string &ns) override;

  // ---- Frame internals. ----
  IXMLNode *Wrap(_xmlNode *n, const TClassInfo *cls);
  IXMLNode *WrapChild(IXMLNode *parentHost, _xmlNode *child);
  IXMLNode *WrapAny(_xmlNode *n);
  void Detach(_xmlNode *n);
  void Reattach(_xmlNode *n);
  // Keeps the markup of a node for the end of an element's children, in its place (AddAsMarkup).
  void AddMarkupTail(_xmlNode *owner, _xmlNode *node, int level, int format);
  _xmlDoc *XmlDoc() const { return doc_; }
  void AddRef() { ++refs_; }
  void Release() { if (--refs_ == 0) delete this; }

private:
  TXMLDocument() = default;
  const TClassInfo *ClassForRoot(_xmlNode *root);
  _xmlDoc *doc_ = nullptr;
  std::string fileName_;
  long refs_ = 0;
  struct Binding { std::string tag, ns; const TClassInfo *cls; };
  std::vector<Binding> bindings_;
  // Nodes live in blocks owned by the document and are destroyed with it.
  void *Allocate(std::size_t size, std::size_t align);
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  unsigned char *free_ = nullptr;
  std::size_t left_ = 0;
  std::vector<IXMLNode *> owned_;
  std::vector<_xmlNode *> detached_;
  // The markup of the tails is kept in a temporary file of its own, not in memory: a merge's
  // stems are as large as all its files. Each piece is a range of that file.
  struct MarkupTail {
    _xmlNode *owner;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
  };
  std::vector<MarkupTail> tails_;
  // Pieces up to the spool's size are in it, later ones in spoolBuffer_: what the spool refused
  // stays in memory.
  TScratchFile spool_;
  std::string spoolBuffer_;
};

inline void TDocOwner::AddRef(TXMLDocument *d) { d->AddRef(); }
inline void TDocOwner::Release(TXMLDocument *d) { d->Release(); }

template <class I> template <class J> bool Ref<I>::SameNode(J *o) const {
  if constexpr (std::is_convertible_v<I *, const IXMLNode *> && std::is_convertible_v<J *, const IXMLNode *>) {
    const IXMLNode *a = p_, *b = o;
    return a == b;
  } else {
    return static_cast<const void *>(p_) == static_cast<const void *>(o);
  }
}

// The interface cast: nothing for nothing, the node as I when its class supports I,
// otherwise "Interface not supported".
template <class I> Ref<I> Cast(IXMLNode *n) {
  if (!n) return Ref<I>();
  void *p = n->QueryInterface(&I::IID);
  if (!p) throw EIntfCastError();
  return Ref<I>(static_cast<I *>(p), n->Doc());
}
template <class I, class J> Ref<I> Cast(const Ref<J> &n) {
  return Cast<I>(static_cast<IXMLNode *>(n.get()));
}

// A value's text without the blanks XML allows around it.
std::string TrimXmlSpace(const std::string &s);
// Value conversions of the typed getters and setters.
std::int64_t ToInt64(const std::optional<std::string> &v);
std::uint32_t ToUInt32(const std::optional<std::string> &v);
bool ToBool(const std::optional<std::string> &v);
std::string FromUInt32(std::uint32_t v);
std::string FromInt64(std::int64_t v);
std::string FromBool(bool v);

// One version module: its classes, for tools and tests that walk the bindings.
struct TModuleInfo {
  const char *name;            // e.g. "HarvestingQualityControl_V3p1"
  const char *version;         // e.g. "3.1"
  const TClassInfo *const *classes;
  std::size_t classCount;
  // What the member table gives for this version.
  std::size_t elementTypeCount;
  std::size_t memberCount;
  std::size_t listTypeCount;
  std::size_t valueListCount;
};

} // namespace xmlbind
