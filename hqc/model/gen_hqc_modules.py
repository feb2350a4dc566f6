#!/usr/bin/env python3
"""Generates the four HQC version modules from HarvestingQualityControl.members.

Usage: gen_hqc_modules.py TABLE OUTDIR

Writes, per version, HarvestingQualityControl_<module>.h and .cpp, and one test include
HarvestingQualityControl_MemberChecks.inc that sets and reads back every simple member and
casts every complex member and list item of every version.
"""
import os
import sys

VERSIONS = [
    ("2.0", "V2p0", "HarvestingQualityControl_V2p0_no_documentation"),
    ("2.1", "V2p1", "HarvestingQualityControl_V2p1_no_documentation"),
    ("3.0", "V3p0", "HarvestingQualityControl_V3p0"),
    ("3.1", "V3p1", "HarvestingQualityControl_V3p1"),
]
ALL = [v[0] for v in VERSIONS]
SIMPLE = {"text", "uint32", "int64", "bool"}
NAMESPACE = "urn:fenwarde:stanford2010"
# Names the generic node and collection already use; a member must not hide them.
RESERVED = {
    "QueryInterface", "ClassInfo", "ClassName", "NodeType", "NodeName", "LocalName", "Prefix",
    "NamespaceURI", "Text", "SetText", "NodeValue", "SetNodeValue", "HasChildNodes", "IsTextElement",
    "ChildNodes", "AttributeNodes", "GetAttribute", "HasAttribute", "SetAttribute", "ChildValue",
    "ParentNode", "NextSibling", "PreviousSibling", "OwnerDocument", "AddChild", "AsNode", "Count",
    "Nodes", "Clear", "Delete", "Remove", "ItemTag", "ItemNS", "ItemInterface", "Add", "Insert", "Items",
    "Host", "Doc", "XmlNode", "Attach", "AfterConstruction", "ChildElement",
}


class TableError(Exception):
    pass


def parse_versions(text, where):
    if text == "all":
        return list(ALL)
    vs = text.split(",")
    for v in vs:
        if v not in ALL:
            raise TableError(f"{where}: unknown version {v!r}")
    return vs


class Member:
    def __init__(self, kind, tag, value, list_class, versions, line):
        self.kind = kind          # attr, elem, repeated
        self.tag = tag
        self.value = value        # simple kind or element class; for repeated: item class or None
        self.list_class = list_class
        self.versions = versions
        self.line = line


class Type:
    def __init__(self, name, versions, line):
        self.name = name
        self.versions = versions
        self.bases = {}           # version -> base class name
        self.members = []
        self.collection = None    # (item class, item tag) of a collection type
        self.line = line


def parse(path):
    types, lists, value_lists, root = {}, {}, {}, None
    order = []
    current = None
    with open(path, encoding="utf-8") as f:
        for no, raw in enumerate(f, 1):
            where = f"{path}:{no}"
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            indented = line[0] in " \t"
            w = line.split()
            if not indented:
                current = None
                if w[0] == "type" and len(w) == 3:
                    if w[1] in types:
                        raise TableError(f"{where}: type {w[1]} given twice")
                    current = Type(w[1], parse_versions(w[2], where), where)
                    types[w[1]] = current
                    order.append(w[1])
                elif w[0] == "list" and len(w) == 7 and w[2] == "of" and w[4] == "tag":
                    lists[w[1]] = {"item": w[3], "tag": w[5], "versions": parse_versions(w[6], where), "line": where}
                elif w[0] == "valuelist" and len(w) == 6 and w[3] == "tag" and w[2] in ("text", "uint32"):
                    value_lists[w[1]] = {"kind": w[2], "tags": w[4].split(","), "versions": parse_versions(w[5], where),
                                         "line": where}
                elif w[0] == "root" and len(w) == 3:
                    root = (w[1], w[2])
                else:
                    raise TableError(f"{where}: cannot read {line.strip()!r}")
                continue
            if current is None:
                raise TableError(f"{where}: member row outside a type")
            if w[0] == "base" and len(w) == 3:
                for v in parse_versions(w[2], where):
                    current.bases[v] = w[1]
            elif w[0] == "collection" and len(w) == 4 and w[2] == "tag":
                current.collection = (w[1], w[3])
            elif w[0] in ("attr", "elem") and len(w) == 4:
                current.members.append(Member(w[0], w[1], w[2], None, parse_versions(w[3], where), where))
            elif w[0] == "repeated" and len(w) == 6 and w[3] == "of":
                current.members.append(Member("repeated", w[1], w[4], w[2], parse_versions(w[5], where), where))
            elif w[0] == "repeated" and len(w) == 4:
                current.members.append(Member("repeated", w[1], None, w[2], parse_versions(w[3], where), where))
            else:
                raise TableError(f"{where}: cannot read member row {line.strip()!r}")
    if root is None:
        raise TableError(f"{path}: no root line")
    return types, order, lists, value_lists, root


def check(types, lists, value_lists, root):
    for t in types.values():
        for v, b in t.bases.items():
            if v not in t.versions:
                raise TableError(f"{t.line}: {t.name} has a base in {v}, where it does not exist")
            if b not in types or v not in types[b].versions:
                raise TableError(f"{t.line}: base {b} of {t.name} does not exist in {v}")
        for m in t.members:
            for v in m.versions:
                if v not in t.versions:
                    raise TableError(f"{m.line}: member {m.tag} in {v}, where {t.name} does not exist")
                if m.kind == "repeated" and m.value is not None:
                    l = lists.get(m.list_class)
                    if not l or l["item"] != m.value or l["tag"] != m.tag or v not in l["versions"]:
                        raise TableError(f"{m.line}: list {m.list_class} of {m.value} with tag {m.tag} not declared for {v}")
                    if m.value not in types or v not in types[m.value].versions:
                        raise TableError(f"{m.line}: item type {m.value} does not exist in {v}")
                elif m.kind == "repeated":
                    vl = value_lists.get(m.list_class)
                    if not vl or m.tag not in vl["tags"] or v not in vl["versions"]:
                        raise TableError(f"{m.line}: value list {m.list_class} with tag {m.tag} not declared for {v}")
                elif m.value not in SIMPLE:
                    if m.kind == "attr":
                        raise TableError(f"{m.line}: attribute {m.tag} of an element type")
                    if m.value not in types or v not in types[m.value].versions:
                        raise TableError(f"{m.line}: type {m.value} does not exist in {v}")
            if m.tag in RESERVED:
                raise TableError(f"{m.line}: member {m.tag} would hide a node operation")
            if t.collection and m.kind != "attr":
                raise TableError(f"{m.line}: a collection type has attribute members only")
        if t.collection:
            item = types.get(t.collection[0])
            if t.bases or not item or any(v not in item.versions for v in t.versions):
                raise TableError(f"{t.line}: collection {t.name} needs no base and an item type in all its versions")
    for name, l in lists.items():
        if l["item"] not in types:
            raise TableError(f"{l['line']}: item type {l['item']} of {name} is not in the table")
    if root[1] not in types:
        raise TableError(f"root class {root[1]} is not in the table")


class Version:
    """The table as one version sees it."""

    def __init__(self, version, types, order, lists, value_lists, root):
        self.version = version
        self.types = {n: types[n] for n in order if version in types[n].versions}
        self.lists = {n: l for n, l in lists.items() if version in l["versions"]}
        self.value_lists = {n: l for n, l in value_lists.items() if version in l["versions"]}
        self.root = root
        self.order = self.sorted_types()

    def base(self, name):
        return self.types[name].bases.get(self.version)

    def members(self, name):
        return [m for m in self.types[name].members if self.version in m.versions]

    def chain(self, name):
        out = []
        while name:
            out.append(name)
            name = self.base(name)
        return out

    def sorted_types(self):
        done, out = set(), []

        def visit(n):
            if n in done:
                return
            b = self.base(n)
            if b:
                visit(b)
            done.add(n)
            out.append(n)

        for n in self.types:
            visit(n)
        return out

    def registrations(self, name):
        """Effective registrations: own members first, then the base's; a later entry for the
        same tag replaces the class of the earlier one in its place."""
        regs = []
        if self.types[name].collection:
            item, tag = self.types[name].collection
            regs.append((tag, item))
        for cls in self.chain(name):
            for m in self.members(cls):
                target = None
                if m.kind == "elem" and m.value not in SIMPLE:
                    target = m.value
                elif m.kind == "repeated" and m.value is not None:
                    target = m.value
                if target is None:
                    continue
                for i, (tag, _) in enumerate(regs):
                    if tag == m.tag:
                        regs[i] = (tag, target)
                        break
                else:
                    regs.append((m.tag, target))
        return regs

    def check_names(self):
        for n in self.types:
            seen = {}
            for cls in reversed(self.chain(n)):
                for m in self.members(cls):
                    if m.tag in seen and seen[m.tag] != cls:
                        raise TableError(f"{m.line}: {n} has two members {m.tag} in {self.version}")
                    seen[m.tag] = cls


def cpp_type(m):
    if m.kind == "repeated":
        return f"Ref<I{m.list_class[1:]}>"
    return {"text": "std::string", "uint32": "std::uint32_t", "int64": "std::int64_t", "bool": "bool"}.get(
        m.value, f"Ref<I{m.value[1:] if m.value else ''}>")


def setter_param(m):
    return {"text": "const std::string &", "uint32": "std::uint32_t ", "int64": "std::int64_t ", "bool": "bool "}[m.value]


def is_simple(m):
    return m.kind in ("attr", "elem") and m.value in SIMPLE


def getter_body(m):
    tag = m.tag
    if m.kind == "repeated":
        return f"return Ref<I{m.list_class[1:]}>(&F{tag}, doc_);"
    if m.value not in SIMPLE:
        return f"return xmlbind::Cast<I{m.value[1:]}>(ChildElement(\"{tag}\"));"
    prefix = "GetAttr" if m.kind == "attr" else "GetChild"
    suffix = {"text": "Text", "uint32": "UInt32", "int64": "Int64", "bool": "Bool"}[m.value]
    return f"return {prefix}{suffix}(\"{tag}\");"


def setter_body(m):
    prefix = "SetAttr" if m.kind == "attr" else "SetChild"
    suffix = {"text": "Text", "uint32": "UInt32", "int64": "Int64", "bool": "Bool"}[m.value]
    return f"{prefix}{suffix}(\"{m.tag}\", value);"


HEADER_NOTE = "// Generated by gen_hqc_modules.py from HarvestingQualityControl.members; do not edit.\n"


def emit_module(V, short, module):
    h, c = [], []
    h.append(HEADER_NOTE)
    h.append(f"// The typed document classes of HarvestingQualityControl {V.version}.\n")
    h.append("#pragma once\n\n#include \"hqc/model/XmlBinding.h\"\n\n#include <cstdint>\n#include <string>\n\n")
    h.append(f"namespace {module} {{\n\n")
    for n in ("IXMLNode", "IXMLNodeCollection", "IXMLNodeList", "IXMLDocument", "TXMLNode", "TXMLNodeCollection", "Ref"):
        h.append(f"using xmlbind::{n};\n")
    h.append(f"\ninline constexpr const char *TargetNamespace = \"{NAMESPACE}\";\n\n")
    for n in V.order:
        h.append(f"class I{n[1:]};\n")
    for n in list(V.lists) + list(V.value_lists):
        h.append(f"class I{n[1:]};\n")
    h.append("\n// ---- Interfaces\n\n")
    for n in V.order:
        b = V.base(n)
        coll = V.types[n].collection
        parent = f"public virtual I{b[1:]}" if b else ("public virtual IXMLNodeCollection" if coll else "public virtual IXMLNode")
        h.append(f"class I{n[1:]} : {parent} {{\npublic:\n")
        h.append(f"  static inline const xmlbind::TInterfaceId IID{{\"{module}.I{n[1:]}\"}};\n")
        ms = V.members(n)
        for m in ms:
            h.append(f"  virtual {cpp_type(m)} {m.tag}() = 0;\n")
        if coll:
            h.append(f"  virtual Ref<I{coll[0][1:]}> Items(std::int32_t index) = 0;\n")
        for m in ms:
            if is_simple(m):
                h.append(f"  virtual void Set_{m.tag}({setter_param(m)}value) = 0;\n")
        if coll:
            h.append(f"  virtual Ref<I{coll[0][1:]}> Add() = 0;\n  virtual Ref<I{coll[0][1:]}> Insert(std::int32_t index) = 0;\n")
        h.append("};\n\n")
    for n, l in V.lists.items():
        item = "I" + l["item"][1:]
        h.append(f"class I{n[1:]} : public virtual IXMLNodeCollection {{\npublic:\n")
        h.append(f"  static inline const xmlbind::TInterfaceId IID{{\"{module}.I{n[1:]}\"}};\n")
        h.append(f"  virtual Ref<{item}> Add() = 0;\n  virtual Ref<{item}> Insert(std::int32_t index) = 0;\n")
        h.append(f"  virtual Ref<{item}> Items(std::int32_t index) = 0;\n}};\n\n")
    for n, l in V.value_lists.items():
        vt, vp = ("std::string", "const std::string &") if l["kind"] == "text" else ("std::uint32_t", "std::uint32_t ")
        h.append(f"class I{n[1:]} : public virtual IXMLNodeCollection {{\npublic:\n")
        h.append(f"  static inline const xmlbind::TInterfaceId IID{{\"{module}.I{n[1:]}\"}};\n")
        h.append(f"  virtual Ref<IXMLNode> Add({vp}value) = 0;\n")
        h.append(f"  virtual Ref<IXMLNode> Insert(std::int32_t index, {vp}value) = 0;\n")
        h.append(f"  virtual {vt} Items(std::int32_t index) = 0;\n}};\n\n")

    h.append("// ---- List classes\n\n")
    for n, l in V.lists.items():
        item = "I" + l["item"][1:]
        h.append(f"class {n} : public TXMLNodeCollection, public virtual I{n[1:]} {{\npublic:\n")
        h.append("  static const xmlbind::TClassInfo Class;\n")
        h.append(f"  {n}() {{ cls_ = &Class; }}\n")
        h.append("  void *QueryInterface(const xmlbind::TInterfaceId *iid) override;\n")
        h.append(f"  Ref<{item}> Add() override {{ return xmlbind::Cast<{item}>(AddItem()); }}\n")
        h.append(f"  Ref<{item}> Insert(std::int32_t index) override {{ return xmlbind::Cast<{item}>(InsertItem(index)); }}\n")
        h.append(f"  Ref<{item}> Items(std::int32_t index) override {{ return xmlbind::Cast<{item}>(ItemAt(index)); }}\n")
        h.append("};\n\n")
    for n, l in V.value_lists.items():
        text = l["kind"] == "text"
        vt, vp = ("std::string", "const std::string &") if text else ("std::uint32_t", "std::uint32_t ")
        conv = "value" if text else "xmlbind::FromUInt32(value)"
        h.append(f"class {n} : public TXMLNodeCollection, public virtual I{n[1:]} {{\npublic:\n")
        h.append("  static const xmlbind::TClassInfo Class;\n")
        h.append(f"  {n}() {{ cls_ = &Class; }}\n")
        h.append("  void *QueryInterface(const xmlbind::TInterfaceId *iid) override;\n")
        h.append(f"  Ref<IXMLNode> Add({vp}value) override {{ return Ref<IXMLNode>(AddValueItem({conv}), doc_); }}\n")
        h.append(f"  Ref<IXMLNode> Insert(std::int32_t index, {vp}value) override {{ return Ref<IXMLNode>(InsertValueItem(index, {conv}), doc_); }}\n")
        h.append(f"  {vt} Items(std::int32_t index) override {{ return {'ItemText' if text else 'ItemUInt32'}(index); }}\n")
        h.append("};\n\n")

    h.append("// ---- Element classes\n\n")
    for n in V.order:
        coll = V.types[n].collection
        b = V.base(n) or ("TXMLNodeCollection" if coll else "TXMLNode")
        h.append(f"class {n} : public {b}, public virtual I{n[1:]} {{\npublic:\n")
        h.append("  static const xmlbind::TClassInfo Class;\n")
        h.append("  void *QueryInterface(const xmlbind::TInterfaceId *iid) override;\n")
        ms = V.members(n)
        reps = [m for m in ms if m.kind == "repeated"]
        if reps or coll:
            h.append("  void AfterConstruction() override;\n")
        if coll:
            item = "I" + coll[0][1:]
            h.append(f"  Ref<{item}> Items(std::int32_t index) override {{ return xmlbind::Cast<{item}>(ItemAt(index)); }}\n")
            h.append(f"  Ref<{item}> Add() override {{ return xmlbind::Cast<{item}>(AddItem()); }}\n")
            h.append(f"  Ref<{item}> Insert(std::int32_t index) override {{ return xmlbind::Cast<{item}>(InsertItem(index)); }}\n")
        for m in ms:
            h.append(f"  {cpp_type(m)} {m.tag}() override {{ {getter_body(m)} }}\n")
        for m in ms:
            if is_simple(m):
                h.append(f"  void Set_{m.tag}({setter_param(m)}value) override {{ {setter_body(m)} }}\n")
        if reps:
            h.append("protected:\n")
            for m in reps:
                h.append(f"  {m.list_class} F{m.tag};\n")
        h.append("};\n\n")

    root_tag, root_cls = V.root
    h.append(f"// Loads a file and binds its document element; the root keeps the document alive.\n")
    h.append(f"Ref<I{root_cls[1:]}> LoadHarvestingQualityControl{short}(const std::string &fileName);\n")
    h.append("// The classes of this module, for tools and tests.\nconst xmlbind::TModuleInfo &ModuleInfo();\n\n")
    h.append(f"}} // namespace {module}\n")

    c.append(HEADER_NOTE)
    c.append(f"#include \"{module}.h\"\n\n#include <new>\n\nnamespace {module} {{\n\nnamespace {{\n")
    for n in list(V.lists) + list(V.value_lists) + V.order:
        c.append(f"IXMLNode *Create_{n}(void *mem) {{ return new (mem) {n}(); }}\n")
    for n in V.order:
        regs = V.registrations(n)
        if regs:
            c.append(f"const xmlbind::TChildReg Regs_{n}[] = {{\n")
            for tag, cls in regs:
                c.append(f"    {{\"{tag}\", &{cls}::Class}},\n")
            c.append("};\n")
    c.append("} // namespace\n\n")
    for n in list(V.lists) + list(V.value_lists):
        c.append(f"const xmlbind::TClassInfo {n}::Class{{\"{n}\", &Create_{n}, sizeof({n}), alignof({n}), nullptr, 0, nullptr, nullptr}};\n")
        c.append(f"void *{n}::QueryInterface(const xmlbind::TInterfaceId *iid) {{\n")
        c.append(f"  if (iid == &I{n[1:]}::IID) return static_cast<I{n[1:]} *>(this);\n")
        c.append("  return TXMLNodeCollection::QueryInterface(iid);\n}\n\n")
    for n in V.order:
        regs = V.registrations(n)
        r = (f"Regs_{n}", str(len(regs))) if regs else ("nullptr", "0")
        coll = V.types[n].collection
        b = V.base(n) or ("TXMLNodeCollection" if coll else "TXMLNode")
        ci = (f"\"{coll[1]}\"", f"&I{coll[0][1:]}::IID") if coll else ("nullptr", "nullptr")
        c.append(f"const xmlbind::TClassInfo {n}::Class{{\"{n}\", &Create_{n}, sizeof({n}), alignof({n}), {r[0]}, {r[1]}, "
                 f"{ci[0]}, {ci[1]}}};\n")
        c.append(f"void *{n}::QueryInterface(const xmlbind::TInterfaceId *iid) {{\n")
        c.append(f"  if (iid == &I{n[1:]}::IID) return static_cast<I{n[1:]} *>(this);\n")
        c.append(f"  return {b}::QueryInterface(iid);\n}}\n")
        reps = [m for m in V.members(n) if m.kind == "repeated"]
        if coll:
            c.append(f"void {n}::AfterConstruction() {{\n")
            c.append(f"  InitCollection(this, \"{coll[1]}\", &I{coll[0][1:]}::IID);\n")
            c.append(f"  {b}::AfterConstruction();\n}}\n")
        if reps:
            c.append(f"void {n}::AfterConstruction() {{\n")
            for m in reps:
                iid = f"&I{m.value[1:]}::IID" if m.value else "&IXMLNode::IID"
                c.append(f"  F{m.tag}.InitCollection(this, \"{m.tag}\", {iid});\n")
            c.append(f"  {b}::AfterConstruction();\n}}\n")
        c.append("\n")
    c.append(f"Ref<I{root_cls[1:]}> LoadHarvestingQualityControl{short}(const std::string &fileName) {{\n")
    c.append("  Ref<IXMLDocument> doc = xmlbind::TXMLDocument::LoadFromFile(fileName);\n")
    c.append(f"  return xmlbind::Cast<I{root_cls[1:]}>(doc->GetDocBinding(\"{root_tag}\", {root_cls}::Class, TargetNamespace));\n}}\n\n")
    all_classes = V.order + list(V.lists) + list(V.value_lists)
    c.append("const xmlbind::TModuleInfo &ModuleInfo() {\n  static const xmlbind::TClassInfo *const classes[] = {\n")
    for n in all_classes:
        c.append(f"      &{n}::Class,\n")
    c.append("  };\n")
    members = sum(len(V.members(n)) for n in V.order)
    c.append(f"  static const xmlbind::TModuleInfo info{{\"{module}\", \"{V.version}\", classes, {len(all_classes)}, "
             f"{len(V.order)}, {members}, {len(V.lists)}, "
             f"{len(V.value_lists)}}};\n  return info;\n}}\n\n")
    c.append(f"}} // namespace {module}\n")
    return "".join(h), "".join(c)


def emit_checks(versions):
    out = [HEADER_NOTE, "// Sets and reads back every simple member, casts every complex member and list item.\n"]
    for V, short, module in versions:
        out.append(f"namespace memberchecks_{short} {{\nnamespace M = {module};\nusing xmlbind::Ref;\n")
        for n in V.order:
            out.append(f"void Check_{n}(const Ref<M::I{n[1:]}> &n, const std::string &path, int depth);\n")
        for n in V.order:
            out.append(f"void Check_{n}(const Ref<M::I{n[1:]}> &n, const std::string &path, int depth) {{\n")
            out.append("  ASSERT_TRUE(n) << path;\n")
            out.append("  if (depth > 24) return;\n")
            b = V.base(n)
            if b:
                out.append(f"  Check_{b}(n, path, depth);\n")
            coll = V.types[n].collection
            if coll:
                out.append(f"  {{\n    auto item = n->Add();\n    EXPECT_TRUE(n->Items(n->Count() - 1) == item) << path;\n")
                out.append(f"    EXPECT_STREQ(item->ClassName(), \"{coll[0]}\") << path;\n")
                out.append(f"    Check_{coll[0]}(item, path + \"/{coll[1]}\", depth + 1);\n  }}\n")
            for m in V.members(n):
                p = f"path + \"/{m.tag}\""
                if is_simple(m):
                    if m.value == "text":
                        out.append(f"  n->Set_{m.tag}(\"v {m.tag}\");\n  EXPECT_EQ(n->{m.tag}(), \"v {m.tag}\") << {p};\n")
                    elif m.value == "uint32":
                        out.append(f"  n->Set_{m.tag}(4000000000u);\n  EXPECT_EQ(n->{m.tag}(), 4000000000u) << {p};\n")
                        out.append(f"  n->Set_{m.tag}(7u);\n  EXPECT_EQ(n->{m.tag}(), 7u) << {p};\n")
                    elif m.value == "int64":
                        out.append(f"  n->Set_{m.tag}(-9007199254740993LL);\n  EXPECT_EQ(n->{m.tag}(), -9007199254740993LL) << {p};\n")
                    else:
                        out.append(f"  n->Set_{m.tag}(true);\n  EXPECT_TRUE(n->{m.tag}()) << {p};\n")
                        out.append(f"  n->Set_{m.tag}(false);\n  EXPECT_FALSE(n->{m.tag}()) << {p};\n")
                elif m.kind == "repeated" and m.value is None:
                    vl = V.value_lists[m.list_class]
                    val = "\"item\"" if vl["kind"] == "text" else "4000000000u"
                    out.append(f"  {{\n    auto l = n->{m.tag}();\n    ASSERT_TRUE(l) << {p};\n    l->Add({val});\n")
                    out.append(f"    EXPECT_EQ(l->Items(l->Count() - 1), {val}) << {p};\n  }}\n")
                elif m.kind == "repeated":
                    out.append(f"  {{\n    auto l = n->{m.tag}();\n    ASSERT_TRUE(l) << {p};\n    auto item = l->Add();\n")
                    out.append(f"    EXPECT_TRUE(l->Items(l->Count() - 1) == item) << {p};\n")
                    out.append(f"    EXPECT_STREQ(item->ClassName(), \"{m.value}\") << {p};\n")
                    out.append(f"    Check_{m.value}(item, {p}, depth + 1);\n  }}\n")
                else:
                    out.append(f"  {{\n    auto child = n->{m.tag}();\n    ASSERT_TRUE(child) << {p};\n")
                    out.append(f"    EXPECT_STREQ(child->ClassName(), \"{m.value}\") << {p};\n")
                    out.append(f"    Check_{m.value}(child, {p}, depth + 1);\n  }}\n")
            out.append("}\n")
        root_cls = V.root[1]
        out.append(f"inline void CheckAll(const std::string &file) {{\n  auto root = M::LoadHarvestingQualityControl{short}(file);\n")
        out.append(f"  ASSERT_TRUE(root);\n  EXPECT_STREQ(root->ClassName(), \"{root_cls}\");\n")
        out.append(f"  Check_{root_cls}(root, \"{V.version}\", 0);\n}}\n")
        out.append(f"}} // namespace memberchecks_{short}\n\n")
    return "".join(out)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    table, outdir = argv[1], argv[2]
    try:
        types, order, lists, value_lists, root = parse(table)
        check(types, lists, value_lists, root)
        versions = []
        for version, short, module in VERSIONS:
            V = Version(version, types, order, lists, value_lists, root)
            V.check_names()
            versions.append((V, short, module))
    except TableError as e:
        sys.stderr.write(f"error: {e}\n")
        return 1
    os.makedirs(outdir, exist_ok=True)
    for V, short, module in versions:
        h, c = emit_module(V, short, module)
        write_if_changed(os.path.join(outdir, module + ".h"), h)
        write_if_changed(os.path.join(outdir, module + ".cpp"), c)
    write_if_changed(os.path.join(outdir, "HarvestingQualityControl_MemberChecks.inc"), emit_checks(versions))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
