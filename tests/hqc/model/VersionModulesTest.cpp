// Where the four version modules differ: machine heads, header modification dates, stem codes,
// species groups under ControlValues or Machine, and the class chains of derived types.
#include "HqcTestDocs.h"

#include <gtest/gtest.h>

using namespace hqctest;

namespace {
// SpeciesGroupDefinition appears once under ControlValues and twice directly under Machine. A
// count of 1 or 2 therefore shows which parent a version reads it from.
const std::string kMachine =
    "<Machine><MachineKey>K</MachineKey><MachineHeadManufacturer>HeadCo</MachineHeadManufacturer>"
    "<MachineHeadModel headModelYear=\"2019\">H1</MachineHeadModel><BaseMachineManufacturerID>B7</BaseMachineManufacturerID>"
    "<ControlValues><SpeciesGroupDefinition/></ControlValues><SpeciesGroupDefinition/><SpeciesGroupDefinition/></Machine>";
// The date carries an attribute, so a version that reads it as an element with text can be told
// from one that reads a plain string.
const std::string kHeader =
    "<HarvestingQualityControlHeader><ModificationDate modificationAuthor=\"me\">2020-02-02</ModificationDate>"
    "</HarvestingQualityControlHeader>";
} // namespace

TEST(VersionModules, MachineHeadAndSpeciesGroups) {
  Files files;
  std::string path = files.Write(Doc(kMachine));

  // 2.0 reads the head manufacturer as a string, and the head model as an element with a year
  // attribute and text.
  auto m20 = V20::LoadHarvestingQualityControlV2p0(path)->Machine()->Items(0);
  EXPECT_EQ(m20->MachineHeadManufacturer(), "HeadCo");
  EXPECT_EQ(m20->MachineHeadModel()->headModelYear(), "2019");
  EXPECT_EQ(m20->MachineHeadModel()->Text(), "H1");
  // 2.0 takes species groups from ControlValues, so it finds the single one there.
  EXPECT_EQ(m20->ControlValues()->SpeciesGroupDefinition()->Count(), 1);
  EXPECT_NO_THROW(xmlbind::Cast<V20::IXMLMachineType>(m20));

  auto m31 = V31::LoadHarvestingQualityControlV3p1(path)->Machine()->Items(0);
  EXPECT_EQ(m31->MachineHeadManufacturer(), "HeadCo");
  EXPECT_EQ(m31->BaseMachineManufacturerID(), "B7");
  // 3.1 takes them from Machine itself and finds two. The second is typed as the definition with
  // details and key.
  EXPECT_EQ(m31->SpeciesGroupDefinition()->Count(), 2);
  EXPECT_STREQ(m31->SpeciesGroupDefinition()->Items(1)->ClassName(), "TXMLSpeciesGroupDefinitionWithDetailsAndKeyType");
  // The 3.x machine is a machine with head, which is a machine.
  xmlbind::Ref<V31::IXMLMachineWithHeadType> withHead = xmlbind::Cast<V31::IXMLMachineWithHeadType>(m31);
  // Both casts succeed on the same object, which is also a machine with head.
  xmlbind::Ref<V31::IXMLMachineType> machine = xmlbind::Cast<V31::IXMLMachineType>(m31);
  EXPECT_EQ(withHead->MachineHeadModel()->Text(), "H1");
  EXPECT_EQ(machine->MachineKey(), "K");
  // The other module's interfaces are not supported.
  EXPECT_THROW(xmlbind::Cast<V30::IXMLMachineType>(m31), xmlbind::EIntfCastError);
}

TEST(VersionModules, HeaderModificationDate) {
  Files files;
  // versionDate is a root attribute. It is read here only through the 2.1 accessor.
  std::string path = files.Write(Doc(kHeader, " versionDate=\"2014-01-01\""));
  auto h20 = V20::LoadHarvestingQualityControlV2p0(path)->HarvestingQualityControlHeader();
  // 2.0 returns the element's text directly as a string.
  EXPECT_EQ(h20->ModificationDate(), "2020-02-02");
  auto r21 = V21::LoadHarvestingQualityControlV2p1(path);
  EXPECT_EQ(r21->versionDate(), "2014-01-01");
  auto d21 = r21->HarvestingQualityControlHeader()->ModificationDate();
  EXPECT_STREQ(d21->ClassName(), "TXMLModificationDateType");
  EXPECT_EQ(d21->modificationAuthor(), "me");
  EXPECT_EQ(d21->Text(), "2020-02-02");
  // CreationCoordinates is absent from the document. The getter still answers with a typed
  // element.
  EXPECT_STREQ(r21->HarvestingQualityControlHeader()->CreationCoordinates()->ClassName(), "TXMLCoordinatesType");
}

TEST(VersionModules, StemAndLogDifferences) {
  Files files;
  std::string path = files.Write(ControlValuesDoc(
      "<Stem><StemKey>4294967296</StemKey><ObjectKey>4294967296</ObjectKey><StemCode>SC</StemCode><StumpTreatment>true</StumpTreatment>"
      "<SingleTreeProcessedStem><StemGrade><GradeValue gradeStartPosition=\"10\"/><GradeValue gradeStartPosition=\"20\"/></StemGrade>"
      "<StemDiameters><DiameterValue diameterPosition=\"5\" diameterMeasurementCategory=\"Average\">231</DiameterValue></StemDiameters>"
      "<Log><CuttingCategory><CuttingReasonSpecification>s</CuttingReasonSpecification></CuttingCategory>"
      "<LogVolume logVolumeCategory=\"m3sob\" logMeasurementCategory=\"Machine\">0.1234</LogVolume>"
      "<LogMeasurement logMeasurementCategory=\"Operator\"><ControlLogDiameter diameterPosition=\"-1\">200</ControlLogDiameter>"
      "</LogMeasurement></Log></SingleTreeProcessedStem></Stem>"));
  auto s31 = V31::LoadHarvestingQualityControlV3p1(path)->Machine()->Items(0)->ControlValues()->Stem()->Items(0);
  // StemKey is read as a signed 64-bit value and keeps 4294967296. ObjectKey is read as 32 bits
  // unsigned, and 4294967296 mod 2^32 = 0.
  EXPECT_EQ(s31->StemKey(), 4294967296LL);
  EXPECT_EQ(s31->ObjectKey(), 0u);
  EXPECT_EQ(s31->StemCode(), "SC");
  EXPECT_TRUE(s31->StumpTreatment());
  auto single = s31->SingleTreeProcessedStem();
  // With two GradeValue elements under StemGrade, the single-element getter answers with the
  // first, whose start position is 10.
  EXPECT_EQ(single->StemGrade()->Items(0)->GradeValue()->gradeStartPosition(), 10u);  // the first of that name
  auto dv = single->StemDiameters()->DiameterValue()->Items(0);
  // Setting the attribute changes neither the element's text nor its other attribute.
  dv->Set_diameterPosition(6);
  EXPECT_EQ(dv->Text(), "231");
  EXPECT_EQ(dv->diameterMeasurementCategory(), "Average");
  auto log = single->Log()->Items(0);
  EXPECT_EQ(log->LogVolume()->Items(0)->Text(), "0.1234");
  EXPECT_EQ(log->LogVolume()->Items(0)->logVolumeCategory(), "m3sob");
  auto cld = log->LogMeasurement()->Items(0)->ControlLogDiameter()->Items(0);
  // "-1" read into an unsigned 32-bit member wraps to 2^32 - 1 = 4294967295.
  EXPECT_EQ(cld->diameterPosition(), 4294967295u);
  EXPECT_EQ(cld->Text(), "200");
  // 3.x has no CuttingReasonSpecification member; the element stays reachable generically.
  EXPECT_TRUE(log->CuttingCategory()->ChildNodes()->FindNode("CuttingReasonSpecification"));

  // The same file read with 2.0, which has a CuttingReasonSpecification list of strings.
  auto s20 = V20::LoadHarvestingQualityControlV2p0(path)->Machine()->Items(0)->ControlValues()->Stem()->Items(0);
  EXPECT_EQ(s20->SingleTreeProcessedStem()->Log()->Items(0)->CuttingCategory()->CuttingReasonSpecification()->Items(0), "s");
}
