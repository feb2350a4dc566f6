// Species groups and their functions, products with their classes and prices, objects,
// control-stem settings and calibrations, per version: which class each element binds to and
// how the members that differ between versions read and write.
#include "HqcTestDocs.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>

using namespace hqctest;
using xmlbind::IXMLNode;
using xmlbind::Ref;

namespace {

// Maps an index to a version module: 0 is 2.0, 1 is 2.1, 2 is 3.0, and 3 or any other value is
// 3.1, matching the order of Case::cls.
Ref<IXMLNode> LoadAs(int version, const std::string &path) {
  switch (version) {
  case 0: return V20::LoadHarvestingQualityControlV2p0(path);
  case 1: return V21::LoadHarvestingQualityControlV2p1(path);
  case 2: return V30::LoadHarvestingQualityControlV3p0(path);
  default: return V31::LoadHarvestingQualityControlV3p1(path);
  }
}

// The class of the element at a path of tags below the root, found without creating anything.
std::string ClassAt(Ref<IXMLNode> n, const std::string &path) {
  std::stringstream ss(path);
  std::string tag;
  // Each '/'-separated tag is looked up among the current node's children, so
  // Machine/ControlValues takes two FindNode steps, and the walk stops as soon as one tag is
  // missing.
  while (std::getline(ss, tag, '/')) {
    n = n->ChildNodes()->FindNode(tag);
    if (!n) return "absent";
  }
  // A bound element reports its own class name, while an unbound one reports TXMLNode.
  return n->ClassName();
}

// Runs f and returns the what() text of any std::exception it throws, or the empty string when it
// returns normally. Exceptions of other types still escape.
template <class F> std::string ErrorOf(F f) {
  try {
    f();
  } catch (const std::exception &e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(ElementTypes, ClassOfEachElementPerVersion) {
  struct Case {
    const char *name;
    std::string xml;   // content of the document element
    const char *path;
    std::array<const char *, 4> cls;  // 2.0, 2.1, 3.0, 3.1
  };
  // Version 2.x keeps SpeciesGroupDefinition under ControlValues and 3.x keeps it directly under
  // Machine, so each species-group path fits only one family and yields TXMLNode in the other.
  const std::string sg2 = "<Machine><ControlValues><SpeciesGroupDefinition>";
  const std::string sg2End = "</SpeciesGroupDefinition></ControlValues></Machine>";
  const std::string sg3 = "<Machine><SpeciesGroupDefinition>";
  const std::string sg3End = "</SpeciesGroupDefinition></Machine>";
  // Products and objects sit under ControlValues in all four versions, so their expected classes
  // show which versions bind each child.
  const std::string pd = "<Machine><ControlValues><ProductDefinition><ClassifiedProductDefinition>";
  const std::string pdEnd = "</ClassifiedProductDefinition></ProductDefinition></ControlValues></Machine>";
  const std::string od = "<Machine><ControlValues><ObjectDefinition>";
  const std::string odEnd = "</ObjectDefinition></ControlValues></Machine>";
  // For instance, SpeciesGroupModificationDate has a class only in 2.1, since 2.0 reads it as
  // plain text. ModificationDate under a classified product is bound from 2.1 on, and ProductInfo
  // only in 3.x.
  const Case cases[] = {
      {"2.x species group modification date", sg2 + "<SpeciesGroupModificationDate/>" + sg2End,
       "Machine/ControlValues/SpeciesGroupDefinition/SpeciesGroupModificationDate",
       {"TXMLNode", "TXMLModificationDateType", "TXMLNode", "TXMLNode"}},
      {"2.x species group", sg2 + sg2End, "Machine/ControlValues/SpeciesGroupDefinition",
       {"TXMLSpeciesGroupDefinitionMachineType", "TXMLSpeciesGroupDefinitionMachineType", "TXMLNode", "TXMLNode"}},
      {"3.x species group", sg3 + sg3End, "Machine/SpeciesGroupDefinition",
       {"TXMLNode", "TXMLNode", "TXMLSpeciesGroupDefinitionWithDetailsAndKeyType", "TXMLSpeciesGroupDefinitionWithDetailsAndKeyType"}},
      {"3.x species group info", sg3 + "<SpeciesGroupInfo>i</SpeciesGroupInfo>" + sg3End, "Machine/SpeciesGroupDefinition/SpeciesGroupInfo",
       {"TXMLNode", "TXMLNode", "TXMLInfoType", "TXMLInfoType"}},
      {"2.x species group info", sg2 + "<SpeciesGroupInfo>i</SpeciesGroupInfo>" + sg2End,
       "Machine/ControlValues/SpeciesGroupDefinition/SpeciesGroupInfo", {"TXMLNode", "TXMLNode", "TXMLNode", "TXMLNode"}},
      {"stem code", sg3 + "<StemCode>1</StemCode>" + sg3End, "Machine/SpeciesGroupDefinition/StemCode",
       {"TXMLNode", "TXMLNode", "TXMLStemCodeType", "TXMLStemCodeType"}},
      {"German bark deduction, 2.x", sg2 + "<BarkFunction><German><BarkDeduction/></German></BarkFunction>" + sg2End,
       "Machine/ControlValues/SpeciesGroupDefinition/BarkFunction/German/BarkDeduction",
       {"TXMLBarkDeductionType", "TXMLBarkDeductionType", "TXMLNode", "TXMLNode"}},
      {"German bark deduction, 3.x", sg3 + "<BarkFunction><German><BarkDeduction/></German></BarkFunction>" + sg3End,
       "Machine/SpeciesGroupDefinition/BarkFunction/German/BarkDeduction",
       {"TXMLNode", "TXMLNode", "TXMLBarkDeductionType", "TXMLBarkDeductionType"}},
      {"distance-based bark deduction, 3.x",
       sg3 + "<BarkFunction><GermanDistanceBased><BarkDeduction/></GermanDistanceBased></BarkFunction>" + sg3End,
       "Machine/SpeciesGroupDefinition/BarkFunction/GermanDistanceBased/BarkDeduction",
       {"TXMLNode", "TXMLNode", "TXMLBarkDeductionDistanceType", "TXMLBarkDeductionDistanceType"}},
      {"distance-based bark function, 2.x",
       sg2 + "<BarkFunction><GermanDistanceBased><BarkDeduction/></GermanDistanceBased></BarkFunction>" + sg2End,
       "Machine/ControlValues/SpeciesGroupDefinition/BarkFunction/GermanDistanceBased", {"TXMLNode", "TXMLNode", "TXMLNode", "TXMLNode"}},
      {"butt-end function parameter",
       sg3 + "<ButtEndProfileExtrapolation><ButtEndProfileExtrapolationFunction><Parameter/></ButtEndProfileExtrapolationFunction>"
             "</ButtEndProfileExtrapolation>" + sg3End,
       "Machine/SpeciesGroupDefinition/ButtEndProfileExtrapolation/ButtEndProfileExtrapolationFunction/Parameter",
       {"TXMLNode", "TXMLNode", "TXMLButtEndProfileExtrapolationFunctionParameterType", "TXMLButtEndProfileExtrapolationFunctionParameterType"}},
      {"classified product", pd + pdEnd, "Machine/ControlValues/ProductDefinition/ClassifiedProductDefinition",
       {"TXMLClassifiedProductDefinitionMachineType", "TXMLClassifiedProductDefinitionMachineType",
        "TXMLClassifiedProductDefinitionMachineHarvestingQualityControlType", "TXMLClassifiedProductDefinitionMachineHarvestingQualityControlType"}},
      {"product info", pd + "<ProductInfo>x</ProductInfo>" + pdEnd, "Machine/ControlValues/ProductDefinition/ClassifiedProductDefinition/ProductInfo",
       {"TXMLNode", "TXMLNode", "TXMLInfoType", "TXMLInfoType"}},
      {"product modification date", pd + "<ModificationDate/>" + pdEnd,
       "Machine/ControlValues/ProductDefinition/ClassifiedProductDefinition/ModificationDate",
       {"TXMLNode", "TXMLModificationDateType", "TXMLModificationDateType", "TXMLModificationDateType"}},
      {"unclassified product version",
       "<Machine><ControlValues><ProductDefinition><UnclassifiedProductDefinition><ProductVersion/></UnclassifiedProductDefinition>"
       "</ProductDefinition></ControlValues></Machine>",
       "Machine/ControlValues/ProductDefinition/UnclassifiedProductDefinition/ProductVersion", {"TXMLNode", "TXMLNode", "TXMLVersionType", "TXMLVersionType"}},
      {"long timber", pd + "<LengthDefinition><LengthClass><LongTimberDefinition/></LengthClass></LengthDefinition>" + pdEnd,
       "Machine/ControlValues/ProductDefinition/ClassifiedProductDefinition/LengthDefinition/LengthClass/LongTimberDefinition",
       {"TXMLLongTimberDefinitionType", "TXMLLongTimberDefinitionType", "TXMLLongTimberDefinitionType", "TXMLLongTimberDefinitionType"}},
      {"volume diameter category", pd + "<PriceDefinition><VolumeDiameterCategory/></PriceDefinition>" + pdEnd,
       "Machine/ControlValues/ProductDefinition/ClassifiedProductDefinition/PriceDefinition/VolumeDiameterCategory",
       {"TXMLVolumeDiameterCategoryBaseType", "TXMLVolumeDiameterCategoryBaseType", "TXMLVolumeDiameterCategoryBaseType",
        "TXMLVolumeDiameterCategoryBaseType"}},
      {"object modification date", od + "<ObjectModificationDate/>" + odEnd, "Machine/ControlValues/ObjectDefinition/ObjectModificationDate",
       {"TXMLNode", "TXMLNode", "TXMLModificationDateType", "TXMLModificationDateType"}},
      {"sub-object real estate", od + "<SubObject><RealEstateIDSubObject/></SubObject>" + odEnd,
       "Machine/ControlValues/ObjectDefinition/SubObject/RealEstateIDSubObject",
       {"TXMLRealEstateIDObjectType", "TXMLRealEstateIDObjectType", "TXMLRealEstateIDObjectType", "TXMLRealEstateIDObjectType"}},
      {"control-stem species group", "<Machine><ControlValues><ControlStemSettings><SpeciesGroupUserID/></ControlStemSettings></ControlValues></Machine>",
       "Machine/ControlValues/ControlStemSettings/SpeciesGroupUserID", {"TXMLUserIDType", "TXMLUserIDType", "TXMLUserIDType", "TXMLUserIDType"}},
      {"butt-log length adjustment",
       "<Machine><CalibrationValues><LengthCalibration><LengthCalibrationAdjustmentButtLog/></LengthCalibration></CalibrationValues></Machine>",
       "Machine/CalibrationValues/LengthCalibration/LengthCalibrationAdjustmentButtLog",
       {"TXMLLengthCalibrationAdjustmentButtLogType", "TXMLLengthCalibrationAdjustmentButtLogType", "TXMLLengthCalibrationAdjustmentButtLogType",
        "TXMLLengthCalibrationAdjustmentButtLogType"}},
  };
  Files files;
  for (const Case &c : cases) {
    // One document per case, loaded by each of the four modules so the classes found in a single
    // file can be compared.
    std::string path = files.Write(Doc(c.xml));
    for (int v = 0; v < 4; ++v) {
      // Below a parent that the module does not bind, elements stay generic nodes.
      EXPECT_EQ(ClassAt(LoadAs(v, path), c.path), c.cls[static_cast<std::size_t>(v)]) << c.name << " in module " << v;
    }
  }
}

TEST(ElementTypes, SpeciesGroupMembersThatChangeKind) {
  Files files;
  // In 2.0 the modification date and info of a species group are plain strings with setters. In
  // 2.1 the date becomes a node whose Text holds the value, and in 3.1 info is a node with its own
  // attribute.
  std::string p2 = files.Write(Doc("<Machine><ControlValues><SpeciesGroupDefinition><SpeciesGroupModificationDate>2017-06-20</SpeciesGroupModificationDate>"
                                   "<SpeciesGroupInfo>2</SpeciesGroupInfo><SpeciesGroupKey>284</SpeciesGroupKey></SpeciesGroupDefinition>"
                                   "</ControlValues></Machine>"));
  auto sg20 = V20::LoadHarvestingQualityControlV2p0(p2)->Machine()->Items(0)->ControlValues()->SpeciesGroupDefinition()->Items(0);
  EXPECT_EQ(sg20->SpeciesGroupModificationDate(), "2017-06-20");
  // The setter rewrites the text in place, so reading again gives the new date.
  sg20->Set_SpeciesGroupModificationDate("2018-01-01");
  EXPECT_EQ(sg20->SpeciesGroupModificationDate(), "2018-01-01");
  EXPECT_EQ(sg20->SpeciesGroupInfo(), "2");
  // SpeciesGroupKey converts the text 284 to an unsigned number.
  EXPECT_EQ(sg20->SpeciesGroupKey(), 284u);
  auto sg21 = V21::LoadHarvestingQualityControlV2p1(p2)->Machine()->Items(0)->ControlValues()->SpeciesGroupDefinition()->Items(0);
  EXPECT_EQ(sg21->SpeciesGroupModificationDate()->Text(), "2017-06-20");

  // A 3.x layout, with SpeciesGroupDefinition directly under Machine, since only there does 3.1
  // bind the group.
  std::string p3 = files.Write(Doc("<Machine><SpeciesGroupDefinition><SpeciesGroupInfo modificationRestricted=\"1\">Gran</SpeciesGroupInfo>"
                                   "</SpeciesGroupDefinition></Machine>"));
  auto sg31 = V31::LoadHarvestingQualityControlV3p1(p3)->Machine()->Items(0)->SpeciesGroupDefinition()->Items(0);
  EXPECT_EQ(sg31->SpeciesGroupInfo()->Text(), "Gran");
  // The attribute text 1 reads as true.
  EXPECT_TRUE(sg31->SpeciesGroupInfo()->modificationRestricted());
  // Empty lists of a species group, and adding to them.
  for (auto count : {sg31->StemTypeDefinition()->Count(), sg31->Grades()->Grade()->Count(), sg31->StemCode()->Count()}) EXPECT_EQ(count, 0);
  // Adding to the empty StemCode list appends a bound element as the group's last child.
  auto code = sg31->StemCode()->Add();
  EXPECT_STREQ(code->ClassName(), "TXMLStemCodeType");
  EXPECT_EQ(sg31->ChildNodes()->Last()->NodeName(), "StemCode");
  // Grade items live inside a Grades wrapper, so a new Grade's parent is Grades, not the species
  // group.
  EXPECT_EQ(sg31->Grades()->Grade()->Add()->ParentNode()->NodeName(), "Grades");
}

TEST(ElementTypes, SpeciesFunctions) {
  Files files;
  // Bark functions, sound-knot grades and butt-end extrapolation in one species group, with the
  // distance-based children interleaved.
  std::string path = files.Write(Doc(
      "<Machine><SpeciesGroupDefinition><BarkFunction barkFunctionCategory=\"German\">"
      "<German><BarkDeduction lowerDiameterLimit=\"100\">3</BarkDeduction></German>"
      "<GermanDistanceBased><BarkDeduction distanceClassLowerLimit=\"1\" dBHClassLowerLimit=\"2\"/><DistanceClassLowerLimit>10</DistanceClassLowerLimit>"
      "<BarkDeduction distanceClassLowerLimit=\"3\" dBHClassLowerLimit=\"4\"/><DBHClassLowerLimit>20</DBHClassLowerLimit>"
      "<DistanceClassLowerLimit>30</DistanceClassLowerLimit><DBHClassLowerLimit/></GermanDistanceBased></BarkFunction>"
      "<SoundKnotFunction><GradeIncluded>1</GradeIncluded><GradeIncluded>4</GradeIncluded></SoundKnotFunction>"
      "<ButtEndProfileExtrapolation buttEndProfileExtrapolationMethod=\"Standardised\"><ButtEndProfileExtrapolationTable>"
      "<ExtrapolationCoefficient diameterClass=\"1\" distanceClass=\"2\">0.5</ExtrapolationCoefficient></ButtEndProfileExtrapolationTable>"
      "<ButtEndProfileExtrapolationFunction ButtEndProfileExtrapolationFunctionCategory=\"f\"/></ButtEndProfileExtrapolation>"
      "</SpeciesGroupDefinition></Machine>"));
  // Loaded by 3.1, where the species group sits directly under Machine.
  auto sg = V31::LoadHarvestingQualityControlV3p1(path)->Machine()->Items(0)->SpeciesGroupDefinition()->Items(0);
  auto bark = sg->BarkFunction();
  EXPECT_EQ(bark->barkFunctionCategory(), "German");
  auto german = bark->German();
  ASSERT_EQ(german->Count(), 1);
  // lowerDiameterLimit comes from the attribute 100, while Text is the element content 3.
  EXPECT_EQ(german->Items(0)->lowerDiameterLimit(), 100u);
  EXPECT_EQ(german->Items(0)->Text(), "3");
  // Add appends a BarkDeduction of the German kind, raising the count from 1 to 2.
  auto added = german->Add();
  EXPECT_STREQ(added->ClassName(), "TXMLBarkDeductionType");
  EXPECT_EQ(german->Count(), 2);

  // Interleaved children give three independent lists.
  auto dist = bark->GermanDistanceBased();
  // The two BarkDeduction elements are counted regardless of the limit elements between them. Item
  // 1 is the one with attributes 3 and 4.
  ASSERT_EQ(dist->BarkDeduction()->Count(), 2);
  EXPECT_EQ(dist->BarkDeduction()->Items(1)->distanceClassLowerLimit(), 3u);
  EXPECT_EQ(dist->BarkDeduction()->Items(1)->dBHClassLowerLimit(), 4u);
  ASSERT_EQ(dist->DistanceClassLowerLimit()->Count(), 2);
  // DistanceClassLowerLimit holds 10 and 30 in document order, so item 1 is 30.
  EXPECT_EQ(dist->DistanceClassLowerLimit()->Items(1), 30u);
  ASSERT_EQ(dist->DBHClassLowerLimit()->Count(), 2);
  EXPECT_EQ(dist->DBHClassLowerLimit()->Items(0), 20u);
  // The second DBHClassLowerLimit is empty, so converting it to a number throws instead of
  // yielding 0.
  EXPECT_EQ(ErrorOf([&] { dist->DBHClassLowerLimit()->Items(1); }), "Could not convert variant of type (Null) into type (Int64)");
  // Add on the distance-based list gives the distance kind of bark deduction, unlike the German
  // list above.
  EXPECT_STREQ(dist->BarkDeduction()->Add()->ClassName(), "TXMLBarkDeductionDistanceType");

  // GradeIncluded is a list of unsigned numbers, 1 and 4 here.
  auto grades = sg->SoundKnotFunction()->GradeIncluded();
  ASSERT_EQ(grades->Count(), 2);
  EXPECT_EQ(grades->Items(1), 4u);
  // Adding the largest 32-bit unsigned value appends a GradeIncluded whose text is -1. ProductKey
  // further down reads -1 back as that same value.
  grades->Add(4294967295u);
  EXPECT_EQ(sg->SoundKnotFunction()->ChildNodes()->Last()->Text(), "-1");

  auto butt = sg->ButtEndProfileExtrapolation();
  auto table = butt->ButtEndProfileExtrapolationTable();
  // The coefficient's distanceClass attribute 2 is read, not its content 0.5.
  EXPECT_EQ(table->Items(0)->distanceClass(), 2u);
  EXPECT_STREQ(table->Add()->ClassName(), "TXMLExtrapolationCoefficientType");
  auto function = butt->ButtEndProfileExtrapolationFunction();
  // The function element is itself the list of its Parameter children. It has none yet, but it
  // still exposes its own category attribute.
  EXPECT_EQ(function->Count(), 0);
  EXPECT_EQ(function->ButtEndProfileExtrapolationFunctionCategory(), "f");
  // Adding a parameter and setting its value makes it item 0 with the text 1.25, and the count
  // becomes 1.
  auto parameter = function->Add();
  parameter->Set_ParameterValue("1.25");
  EXPECT_EQ(function->Items(0)->ParameterValue(), "1.25");
  EXPECT_EQ(function->Count(), 1);
}

TEST(ElementTypes, ProductsAndClasses) {
  Files files;
  // A full classified product followed by an empty ProductDefinition, all under ControlValues so
  // both the 3.1 and the 2.0 module can read it.
  std::string path = files.Write(Doc(
      "<Machine><ControlValues><ProductDefinition><ProductKey>-1</ProductKey><ClassifiedProductDefinition>"
      "<ProductName>Timmer</ProductName><ModificationDate>2017-01-01</ModificationDate><ProductInfo>i</ProductInfo>"
      "<ProductClass>Saw log</ProductClass>"
      "<DiameterDefinition modificationRestricted=\"false\"><DiameterClasses diameterClassCategory=\"Top\"><DiameterClass>"
      "<DiameterClassLowerLimit>120</DiameterClassLowerLimit></DiameterClass><DiameterClass><DiameterClassLowerLimit>140</DiameterClassLowerLimit>"
      "</DiameterClass></DiameterClasses></DiameterDefinition>"
      "<LengthDefinition><LengthClass><LengthClassLowerLimit>310</LengthClassLowerLimit></LengthClass>"
      "<LengthClass><LengthClassLowerLimit>340</LengthClassLowerLimit></LengthClass></LengthDefinition>"
      "<PriceDefinition modificationRestricted=\"1\"><VolumeDiameterCategory volumeDiameterTopPosition=\"7\">All</VolumeDiameterCategory>"
      "</PriceDefinition></ClassifiedProductDefinition></ProductDefinition><ProductDefinition/></ControlValues></Machine>"));

  // Both ProductDefinition elements form one list: item 0 is the full product and item 1 the empty
  // one.
  auto products31 = V31::LoadHarvestingQualityControlV3p1(path)->Machine()->Items(0)->ControlValues()->ProductDefinition();
  auto pd = products31->Items(0);
  // The key text -1 reads as 4294967295, the same 32-bit pattern taken as unsigned.
  EXPECT_EQ(pd->ProductKey(), 4294967295u);
  auto cpd = pd->ClassifiedProductDefinition();
  EXPECT_EQ(cpd->ProductClass(), "Saw log");
  EXPECT_EQ(cpd->ProductInfo()->Text(), "i");
  EXPECT_EQ(cpd->ModificationDate()->Text(), "2017-01-01");
  EXPECT_EQ(cpd->ProductDestination()->Count(), 0);
  // ProductDestination starts empty, and Add yields a contact-information element.
  EXPECT_STREQ(cpd->ProductDestination()->Add()->ClassName(), "TXMLContactInformationType");
  auto dc = cpd->DiameterDefinition()->DiameterClasses();
  EXPECT_EQ(dc->diameterClassCategory(), "Top");
  ASSERT_EQ(dc->DiameterClass()->Count(), 2);
  // Item 1 is the second DiameterClass, with lower limit 140 after 120.
  EXPECT_EQ(dc->DiameterClass()->Items(1)->DiameterClassLowerLimit(), 140u);
  // Both false and 1 are accepted as Boolean text: the diameter definition's false reads false,
  // and the price definition's 1 reads true.
  EXPECT_FALSE(cpd->DiameterDefinition()->modificationRestricted());
  EXPECT_EQ(cpd->LengthDefinition()->LengthClass()->Items(1)->LengthClassLowerLimit(), 340u);
  EXPECT_TRUE(cpd->PriceDefinition()->modificationRestricted());
  EXPECT_EQ(cpd->PriceDefinition()->VolumeDiameterCategory()->volumeDiameterTopPosition(), 7u);
  // A missing Boolean attribute is added empty and fails to convert.
  auto length = cpd->LengthDefinition();
  // LengthDefinition has no modificationRestricted attribute, so the read throws. The next check
  // shows that the read itself left an empty attribute behind.
  EXPECT_EQ(ErrorOf([&] { length->modificationRestricted(); }), "Could not convert variant of type (Null) into type (Boolean)");
  EXPECT_EQ(length->GetAttribute("modificationRestricted"), std::optional<std::string>(""));
  // Setting it writes the text true over the empty value.
  length->Set_modificationRestricted(true);
  EXPECT_EQ(length->GetAttribute("modificationRestricted"), std::optional<std::string>("true"));
  // A missing key fails and its empty element stays.
  auto empty = products31->Items(1);
  // The second ProductDefinition has no key: the read throws and, as the next check shows, leaves
  // an empty ProductKey child in place.
  EXPECT_EQ(ErrorOf([&] { empty->ProductKey(); }), "Could not convert variant of type (Null) into type (Int64)");
  EXPECT_TRUE(empty->ChildNodes()->FindNode("ProductKey"));

  // The 2.0 module reads the same file, giving the date and info as plain strings with a setter,
  // while diameter classes read as in 3.1.
  auto cpd20 = V20::LoadHarvestingQualityControlV2p0(path)->Machine()->Items(0)->ControlValues()->ProductDefinition()->Items(0)->ClassifiedProductDefinition();
  EXPECT_EQ(cpd20->ModificationDate(), "2017-01-01");
  EXPECT_EQ(cpd20->ProductInfo(), "i");
  cpd20->Set_ProductInfo("j");
  EXPECT_EQ(cpd20->ProductInfo(), "j");
  EXPECT_EQ(cpd20->DiameterDefinition()->DiameterClasses()->DiameterClass()->Items(1)->DiameterClassLowerLimit(), 140u);
}

TEST(ElementTypes, ObjectsSettingsAndCalibrations) {
  Files files;
  // An object, control-stem settings and a diameter calibration, read by both 2.0 and 2.1 to
  // compare OperatorKey.
  std::string path = files.Write(Doc(
      "<Machine><ControlValues><ObjectDefinition><ObjectUserID>O1</ObjectUserID><ContractNumber ContractCategory=\"c\">42</ContractNumber>"
      "<ObjectKey>3</ObjectKey><StartDate>2017-06-01T08:00:00+02:00</StartDate></ObjectDefinition>"
      "<ControlStemSettings><RandomFrequency>50</RandomFrequency><RandomSettingDateTime>2017-06-01T10:00:00</RandomSettingDateTime>"
      "</ControlStemSettings></ControlValues>"
      "<CalibrationValues><DiameterCalibration><OperatorKey>abc</OperatorKey><DiameterCalibrationAdjustment diameterCalibrationPosition=\"2\">-3"
      "</DiameterCalibrationAdjustment></DiameterCalibration></CalibrationValues></Machine>"));
  auto m20 = V20::LoadHarvestingQualityControlV2p0(path)->Machine()->Items(0);
  auto obj = m20->ControlValues()->ObjectDefinition()->Items(0);
  // ObjectUserID is a node, so its value comes through Text, while ContractCategory is an
  // attribute of ContractNumber.
  EXPECT_EQ(obj->ObjectUserID()->Text(), "O1");
  EXPECT_EQ(obj->ContractNumber()->ContractCategory(), "c");
  EXPECT_EQ(obj->ObjectKey(), 3u);
  // StartDate comes back as the written string, time-zone offset included.
  EXPECT_EQ(obj->StartDate(), "2017-06-01T08:00:00+02:00");
  EXPECT_EQ(obj->ForestCertification()->Count(), 0);
  // Calling Items on an empty list throws with this message.
  EXPECT_EQ(ErrorOf([&] { obj->ForestCertification()->Items(0); }), "List index out of bounds (0).  TXMLNodeList is empty");
  // A new SubObject gets its key through the setter, and 8 reads back from item 0.
  auto sub = obj->SubObject()->Add();
  sub->Set_SubObjectKey(8);
  EXPECT_EQ(obj->SubObject()->Items(0)->SubObjectKey(), 8u);
  auto settings = m20->ControlValues()->ControlStemSettings()->Items(0);
  // RandomFrequency reads 50 as a number, while RandomSettingDateTime stays as the written text.
  EXPECT_EQ(settings->RandomFrequency(), 50u);
  EXPECT_EQ(settings->RandomSettingDateTime(), "2017-06-01T10:00:00");
  // The calibration operator key is text in 2.0 and an unsigned integer from 2.1 on.
  auto cal20 = m20->CalibrationValues()->DiameterCalibration()->Items(0);
  // In 2.0 OperatorKey is text, so abc reads unchanged.
  EXPECT_EQ(cal20->OperatorKey(), "abc");
  // The position 2 is an attribute, and the adjustment -3 is the element text.
  EXPECT_EQ(cal20->DiameterCalibrationAdjustment()->Items(0)->diameterCalibrationPosition(), 2u);
  EXPECT_EQ(cal20->DiameterCalibrationAdjustment()->Items(0)->Text(), "-3");
  auto cal21 = V21::LoadHarvestingQualityControlV2p1(path)->Machine()->Items(0)->CalibrationValues()->DiameterCalibration()->Items(0);
  // 2.1 converts the same abc text to a number and fails with this message.
  EXPECT_EQ(ErrorOf([&] { cal21->OperatorKey(); }), "Could not convert variant of type (OleStr) into type (Int64)");
  // Writing 12 through the 2.1 setter makes the key readable as 12.
  cal21->Set_OperatorKey(12);
  EXPECT_EQ(cal21->OperatorKey(), 12u);
}
