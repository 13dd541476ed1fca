// The record of a named joint type: every stored parameter in its place of
// the 503 bytes (bolt size and grade by name), read back to the same
// parameters, a name cut to 32 bytes, and the fit of a stored type to the
// joints of a window: splice types only for splices, and only the member
// blocks the joint kind has compared, within the tolerance.
#include "design/steel/JointTypeRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace joint;

TJointParams JtrtParams(uint8_t kind) {
  TJointParams j;
  j.P.JointKind = kind;
  j.SetDefaultSections();
  j.UpdateParameters(kNoTag, kNoTag, true);
  j.P.JointKind = kind;
  j.P.AutoPosition = false;
  j.P.ExtBoltRow = true;
  j.P.ExtStiffener = true;
  j.P.RowCount = 3;
  j.P.RowPos = std::vector<double>(kMaxRows, 0.0);
  j.P.RowPos[0] = 0.040, j.P.RowPos[1] = 0.160, j.P.RowPos[2] = 0.240;
  j.P.RowStiffener = std::vector<bool>(kMaxRows, false);
  j.P.RowStiffener[1] = true;
  j.P.BoltSize = 2;   // M 20
  j.P.BoltGrade = 3;  // 10.9
  j.P.HorizStiffener = 3;
  j.P.DiagStiffener = 1;
  j.P.WebPlateFlags = 1;
  j.P.PlateMaterial = 2;
  j.Edit[kTagT1].Value = 0.008;
  j.Edit[kTagThickness].Value = 0.020;
  j.Edit[kTagWeld].Value = 0.008;
  j.Edit[kTagA].Value = 0.280;
  j.Edit[kTagB].Value = 0.090;
  j.Edit[kTagC].Value = 0.510;
  j.Edit[kTagD].Value = 0.150;
  j.Edit[kTagWebShear].Value = 0.0072;
  return j;
}

template <typename T>
T JtrtAt(const TJointRec& r, size_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, sizeof v);
  return v;
}

TEST(JointTypeRecord, ParametersInTheirPlacesAndBack) {
  const TJointParams j = JtrtParams(3);
  const TJointRec r = MakeJointTypeRecord(j, "Knee 20");
  EXPECT_EQ(r.Name.Get(), "Knee 20");
  EXPECT_EQ(JtrtAt<uint8_t>(r, 33), 3);
  EXPECT_EQ(JtrtAt<int32_t>(r, 34), 2);
  EXPECT_EQ(JtrtAt<uint8_t>(r, 38), 0);
  const auto* bytes = reinterpret_cast<const char*>(&r);
  EXPECT_EQ(std::string(bytes + 40, size_t(bytes[39])), "M 20");
  EXPECT_EQ(std::string(bytes + 51, size_t(bytes[50])), "10.9");
  EXPECT_EQ(JtrtAt<int32_t>(r, 61), 3);
  EXPECT_EQ(JtrtAt<double>(r, 65), 0.150);
  EXPECT_EQ(JtrtAt<double>(r, 73 + 8), 0.160);
  EXPECT_EQ(JtrtAt<uint8_t>(r, 145 + 1), 1);
  EXPECT_EQ(JtrtAt<double>(r, 154 + 8), j.BeamDepth[1]);
  EXPECT_EQ(JtrtAt<double>(r, 218 + 8), j.ColDepth);
  EXPECT_EQ(JtrtAt<double>(r, 250 + 8), j.ColDepth);  // kind 3 has a column above
  EXPECT_EQ(JtrtAt<uint8_t>(r, 282), 3);
  EXPECT_EQ(JtrtAt<uint8_t>(r, 284), 1);
  EXPECT_EQ(JtrtAt<double>(r, 285), 0.008);
  EXPECT_EQ(JtrtAt<double>(r, 301), 0.020);
  EXPECT_EQ(JtrtAt<double>(r, 333), 0.510);
  EXPECT_EQ(JtrtAt<uint8_t>(r, 341), 1);
  EXPECT_EQ(JtrtAt<uint8_t>(r, 342), 1);
  EXPECT_EQ(JtrtAt<double>(r, 343), 0.0072);
  for (size_t i = 351; i < sizeof r; ++i) ASSERT_EQ(JtrtAt<uint8_t>(r, i), 0) << i;

  const TJointParameters want = j.GatherParameters();
  const TJointParameters got = JointTypeParameters(r);
  EXPECT_EQ(+got.JointKind, 3);
  EXPECT_EQ(got.PlateMaterial, want.PlateMaterial);
  EXPECT_EQ(got.AutoPosition, want.AutoPosition);
  EXPECT_EQ(got.BoltSize, 2);
  EXPECT_EQ(got.BoltGrade, 3);
  EXPECT_EQ(got.RowCount, 3);
  EXPECT_EQ(got.RowPos, want.RowPos);
  EXPECT_EQ(got.RowStiffener, want.RowStiffener);
  EXPECT_EQ(got.PlateThickness, want.PlateThickness);
  EXPECT_EQ(got.PlateExt, want.PlateExt);
  EXPECT_EQ(got.ExtStiffener, want.ExtStiffener);
  EXPECT_EQ(got.WebShearArea, want.WebShearArea);
  EXPECT_EQ(got.ColWebPlateT, want.ColWebPlateT);
}

TEST(JointTypeRecord, ANameIsCutTo32Bytes) {
  const TJointRec r = MakeJointTypeRecord(JtrtParams(0), std::string(40, 'x'));
  EXPECT_EQ(r.Name.Get(), std::string(32, 'x'));
}

TEST(JointTypeRecord, ATypedNameKeepsWholeCharactersWithin32Bytes) {
  EXPECT_EQ(JointTypeName(std::string(40, 'x')), std::string(32, 'x'));
  EXPECT_EQ(JointTypeName("Knee"), "Knee");
  // 31 bytes and a two-byte letter: the letter would end at byte 33.
  EXPECT_EQ(JointTypeName(std::string(31, 'x') + "\xc3\xa9"), std::string(31, 'x'));
  EXPECT_EQ(JointTypeName(std::string(30, 'x') + "\xc3\xa9"), std::string(30, 'x') + "\xc3\xa9");
}

TEST(JointTypeRecord, ATypeFitsOnlyJointsOfItsKindAndMembers) {
  const double tol = 1e-4;
  const TJointParams corner = JtrtParams(0);
  const TJointRec r = MakeJointTypeRecord(corner, "Corner");
  TJointTypeGeometry g = JointTypeGeometry(corner);
  EXPECT_TRUE(JointTypeFits(r, 0, g, tol));
  // A corner has no continuing beam and no column above: those blocks stay
  // zero and are not compared.
  EXPECT_EQ(g[4], 0);
  EXPECT_EQ(g[12], 0);
  EXPECT_FALSE(JointTypeFits(r, 4, g, tol)) << "a beam-to-column type for a splice";
  const TJointRec splice = MakeJointTypeRecord(JtrtParams(4), "Splice");
  EXPECT_FALSE(JointTypeFits(splice, 0, g, tol)) << "a splice type for a beam-to-column joint";
  // Another column flange (HEA against HEB of one depth): not usable.
  TJointTypeGeometry other = g;
  other[11] += 0.003;
  EXPECT_FALSE(JointTypeFits(r, 0, other, tol));
  other[11] = g[11] + 0.5 * tol;
  EXPECT_TRUE(JointTypeFits(r, 0, other, tol));
  other[11] = g[11] + 1.5 * tol;
  EXPECT_FALSE(JointTypeFits(r, 0, other, tol));
}

}  // namespace
