// Every member of every version module, as the member table generates them: each simple member
// reads back what was set, each complex member and list item casts to its own type.
#include "HqcTestDocs.h"

#include <gtest/gtest.h>

#include <set>

#include "HarvestingQualityControl_MemberChecks.inc"

using namespace hqctest;

TEST(GeneratedMembers, EveryVersionReadsBackEveryMember) {
  Files files;
  std::string path = files.Write(Doc(""));
  memberchecks_V2p0::CheckAll(path);
  memberchecks_V2p1::CheckAll(path);
  memberchecks_V3p0::CheckAll(path);
  memberchecks_V3p1::CheckAll(path);
}

TEST(GeneratedMembers, EveryClassHasItsOwnInterfaceIdentity) {
  // Interface identities are compared by address; the names must differ across all modules.
  std::set<std::string> names;
  for (const xmlbind::TModuleInfo *m : {&V20::ModuleInfo(), &V21::ModuleInfo(), &V30::ModuleInfo(), &V31::ModuleInfo()})
    for (std::size_t i = 0; i < m->classCount; ++i)
      EXPECT_TRUE(names.insert(std::string(m->name) + "." + m->classes[i]->name).second) << m->classes[i]->name;
  EXPECT_NE(&V20::IXMLStemType::IID, &V31::IXMLStemType::IID);
  EXPECT_STRNE(V20::IXMLStemType::IID.name, V31::IXMLStemType::IID.name);
}

TEST(GeneratedMembers, TableCountsMatchTheSchemaMemberTables) {
  // Taken independently from the schema's member tables: element types, member rows, list
  // types and value lists that exist in each version.
  struct Expected {
    const xmlbind::TModuleInfo *module;
    std::size_t types, members, lists, valueLists;
  };
  const Expected expected[] = {
      {&V20::ModuleInfo(), 80, 287, 27, 2},
      {&V21::ModuleInfo(), 81, 291, 27, 3},
      {&V30::ModuleInfo(), 88, 308, 29, 3},
      {&V31::ModuleInfo(), 88, 309, 29, 3},
  };
  for (const Expected &e : expected) {
    const xmlbind::TModuleInfo &m = *e.module;
    EXPECT_EQ(m.elementTypeCount, e.types) << m.version;
    EXPECT_EQ(m.memberCount, e.members) << m.version;
    EXPECT_EQ(m.listTypeCount, e.lists) << m.version;
    EXPECT_EQ(m.valueListCount, e.valueLists) << m.version;
    EXPECT_EQ(m.classCount, e.types + e.lists + e.valueLists) << m.version;
  }
}
