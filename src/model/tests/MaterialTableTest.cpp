// Materials and rebar steels: deleting one renumbers every reference and
// removes or disarms what named it (only after the user said yes), replacing
// one raises only the change kinds its changed values reach, names stay
// unique, and clipboard bytes that are not sound material records are
// refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/NameCombo.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/stores/DBJointObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Builds a zeroed material record with equal moduli in both directions. Standard stays 2 for every
// record made here, so lookups by code and kind differ only in the kind passed.
TMaterialRec Material(const char* name, int32_t kind, double ex) {
  TMaterialRec m{};
  m.Name.Set(name);
  m.Kind = kind;
  m.Standard = 2;
  m.Ex = m.Ey = ex;
  m.Poisson = 0.2;
  m.Density = 25;
  return m;
}

// The question count and the prepared reply live outside the fixture so that the free function
// Answer can reach them. They outlive a test, so SetUp resets both.
int questions = 0;
bool answer = false;
bool Answer(const std::string&) {
  ++questions;
  return answer;
}

// The fixture spreads references to materials 2 and 3 over surfaces, reinforcement, a domain,
// beams, an RC record and a joint, while nothing names material 1. Deleting 2 therefore tests
// removal and renumbering together, and material 1 serves as the unused one.
class MaterialTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AskQuestionProc = Answer;
    questions = 0;
    answer = true;
    db.Create();
    fixture::BuildGrid(db, 3, 3);  // 4 plain surfaces, one domain
    for (int k = 1; k <= 3; ++k) db.Materials().AddMaterial(Material(k == 2 ? "M2" : k == 1 ? "M1" : "M3", mkConcrete, 3e7));
    TDBFeluletObj& s = db.Surfaces();
    // Surface 1 is made of material 2 and surfaces 2 to 4 of material 3, but it is surface 2 whose
    // reinforcement names concrete 2. The element and its reinforcement thus refer to different
    // materials, so their handling can be told apart.
    for (int64_t i = 1; i <= 4; ++i) {
      TSurfaceRec r = s.Surface(i);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
      r.Material = i == 1 ? 2 : 3;
      s.PutSurface(i, r);
      // Surfaces are numbered from 1, while Records() is indexed from 0 and edited in place.
      TReinforcementParamRec& p = s.Params().Records()[i - 1];
      p.Defined = 1;
      p.Concrete = i == 2 ? 2 : 3;
      p.RebarSteel = 1;
    }
    TDomainRec d;
    db.Domains().GetDomain(1, d);
    d.Props.Kind = ekPlate;
    d.Props.Material = 3;
    db.Domains().PutDomain(1, d);
    beam2 = fixture::AddLine(db, 1, 9, lkBeam, 2);
    beam3 = fixture::AddLine(db, 3, 7, lkBeam, 3);
    TLineRCParamRec& rc = db.Lines().RCParams().Records()[beam3 - 1];
    rc.Material = 3;
    TRebarSteelRec steel{};
    steel.Name.Set("B450");
    steel.Standard = 2;
    db.RebarSteels().AddRebarSteel(steel);
    TJointRec j{};
    j.Material = 3;
    db.Joints().AddJoint(j);
  }
  // The hook is global, so it must not stay set for tests that run later.
  void TearDown() override { AskQuestionProc = nullptr; }

  TKorvDataBase db;
  int64_t beam2 = 0, beam3 = 0;
};

// An in-memory combo box whose state the tests read directly. The depth must be back at 0 once a
// fill has paired each BeginUpdate with an EndUpdate.
class TFakeCombo : public TNameCombo {
 public:
  void BeginUpdate() override { ++depth; }
  void EndUpdate() override { --depth; }
  void ClearItems() override { items.clear(); }
  void AddItem(const std::string& t) override { items.push_back(t); }
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  // Compares exactly, including case, and gives the first match or -1.
  int32_t IndexOfItem(const std::string& t) const override {
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k] == t) return int32_t(k);
    return -1;
  }
  int32_t ItemCount() const override { return int32_t(items.size()); }
  // Selecting an item also replaces the text, so k must lie between 0 and ItemCount() - 1.
  void SetItemIndex(int32_t k) override {
    index = k;
    text = items[size_t(k)];
  }
  std::vector<std::string> items;
  std::string text;
  int32_t index = -1;
  int depth = 0;
};

}  // namespace

TEST_F(MaterialTableTest, DeletingAMaterialRemovesWhatIsMadeOfItAndRenumbersTheRest) {
  ASSERT_TRUE(db.Materials().DeleteMaterial(2));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(db.Materials().Count(), 2);
  EXPECT_EQ(db.Materials().GetName(2), "M3");
  // The surface of material 2 went; the others now name material 2.
  ASSERT_EQ(db.Surfaces().Count(), 3);
  // Old surfaces 2 to 4 moved down to 1 to 3, and their material 3 became 2.
  for (int64_t i = 1; i <= 3; ++i) EXPECT_EQ(+db.Surfaces().Surface(i).Material, 2);
  // The reinforcement whose concrete was material 2 was disarmed.
  EXPECT_EQ(+db.Surfaces().Params().Records()[0].Defined, 0);
  // This record belonged to old surface 3, so its concrete went from 3 to 2 while it moved down
  // one place.
  EXPECT_EQ(+db.Surfaces().Params().Records()[1].Concrete, 2);
  TDomainRec d;
  db.Domains().GetDomain(1, d);
  EXPECT_EQ(+d.Props.Material, 2);
  // A beam of the deleted material stays in the table as a plain line, so line numbers such as
  // beam3 remain valid.
  EXPECT_EQ(db.Lines().GetKind(beam2), lkPlain);
  EXPECT_EQ(db.Lines().GetKind(beam3), lkBeam);
  EXPECT_EQ(+db.Lines().Attr(beam3).Material, 2);
  EXPECT_EQ(+db.Lines().RCParams().Records()[beam3 - 1].Material, 2);
  TJointRec j;
  db.Joints().GetJoint(1, j);
  EXPECT_EQ(+j.Material, 2);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(MaterialTableTest, DeletingTheMaterialOfTheDomainTakesTheDomain) {
  ASSERT_TRUE(db.Materials().DeleteMaterial(3));
  EXPECT_EQ(db.Domains().Count(), 0);
  // Only surface 1, made of material 2, is left.
  EXPECT_EQ(db.Surfaces().Count(), 1);
  EXPECT_EQ(db.Lines().GetKind(beam3), lkPlain);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(MaterialTableTest, NothingIsDeletedWhenTheUserDeclines) {
  answer = false;
  // The image of all tables taken beforehand shows that a refusal leaves no partial change, which
  // counts alone would miss.
  const std::string before = fixture::TablesImage(db);
  EXPECT_FALSE(db.Materials().DeleteMaterial(2));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
  // Without a shell nobody says yes.
  AskQuestionProc = nullptr;
  EXPECT_FALSE(db.Materials().DeleteMaterial(3));
  EXPECT_EQ(db.Materials().Count(), 3);
  // A material nothing is made of goes without a question.
  db.Materials().AddMaterial(Material("free", 0, 1));
  // The hook is still null here, and a question would count as declined, so success shows that
  // none was needed.
  EXPECT_TRUE(db.Materials().DeleteMaterial(4));
  EXPECT_EQ(db.Materials().Count(), 3);
}

TEST_F(MaterialTableTest, ReplacingRaisesOnlyTheKindsTheChangeReaches) {
  std::vector<TDBChangeSet> raised;
  db.OnChangeNotify = [&](TDBChangeSet& c) { raised.push_back(c); };
  // What the replacement raised, without what the change notice raises in
  // turn for the governing results.
  auto kinds = [&] {
    TDBChangeSet all;
    for (const TDBChangeSet& c : raised) all |= c;
    raised.clear();
    return all - TDBChangeSet{ckGoverning};
  };
  TDBAnyagObj& m = db.Materials();
  TMaterialRec r;
  m.GetMaterial(3, r);
  r.FillColor = 0xFF;
  r.Name.Set("renamed");
  m.ReplaceMaterial(true, true, r, 3);
  EXPECT_EQ(kinds(), TDBChangeSet{ckModified});
  r.Ex *= 2;
  m.ReplaceMaterial(true, false, r, 3);
  EXPECT_EQ(kinds(), kModelChanged);
  r.Ex /= 2;
  // The modulus changes again, but with the first argument false it raises only result and
  // reinforcement kinds instead of kModelChanged.
  m.ReplaceMaterial(false, true, r, 3);
  EXPECT_EQ(kinds(), (TDBChangeSet{ckModified, ckMaterialResults, ckRequiredReinforcement, ckReinforcementCheck,
                                   ckCrackWidths, 71, 72, 73}));
  // The design values of a concrete reach the reinforcement design only.
  r.Design[2] = 0.002;
  m.ReplaceMaterial(true, true, r, 3);
  EXPECT_EQ(kinds(), (TDBChangeSet{ckModified, ckMaterialResults, ckRequiredReinforcement, ckReinforcementCheck,
                                   ckCrackWidths, 71, 72, 73}));
  // Those of a steel reach the steel design.
  TMaterialRec steel = Material("S", mkSteel, 2e8);
  const int64_t s = m.AddMaterial(steel);
  // Discards what adding the steel raised, so the next check sees the replacement alone.
  kinds();
  steel.Design[1] = 360e3;
  m.ReplaceMaterial(true, false, steel, s);
  EXPECT_EQ(kinds(), (TDBChangeSet{ckModified, ckSteelDesign, 74}));
  // Outside the table the record is only written.
  m.ReplaceMaterial(true, true, steel, 99);
  EXPECT_EQ(kinds(), TDBChangeSet{ckModified});
}

TEST_F(MaterialTableTest, StoredValuesAndNames) {
  TDBAnyagObj& m = db.Materials();
  TMaterialRec r = Material("ABCDEFGHIJKLMNO", 0, 5);
  // A zero Ey is filled from Ex when the material is added, so 5 is read back below.
  r.Ey = 0;
  m.AddMaterial(r);
  TMaterialRec back;
  m.GetMaterial(4, back);
  EXPECT_EQ(+back.Ey, 5);
  std::string unique;
  // The name differs from the stored one only in case, so it counts as taken. Its 15 letters are
  // cut to 13 to make room for "_1", keeping the length at 15.
  m.UniqueName("abcdefghijklmno", 0, unique);
  EXPECT_EQ(unique, "abcdefghijklm_1");
  m.UniqueName("  fresh ", 0, unique);
  EXPECT_EQ(unique, "fresh");
  EXPECT_EQ(m.IndexOfName("m3"), 3);
  // Materials 1 to 3 all match, and the lowest index is returned.
  EXPECT_EQ(m.FindByCodeAndKind(2, mkConcrete), 1);
  EXPECT_FALSE(m.IsOfCodeAndKind(0, 2, mkConcrete));
  TFakeCombo combo;
  combo.items = {"old"};
  combo.text = "M3";
  m.FillCombo(combo);
  EXPECT_EQ(combo.depth, 0);
  // The old item is cleared, leaving the three fixture materials and the one added here. The text
  // M3 selects index 2, counted from 0, and a text not in the list falls back to index 0.
  EXPECT_EQ(combo.items.size(), 4u);
  EXPECT_EQ(combo.index, 2);
  combo.text = "gone";
  m.FillCombo(combo);
  EXPECT_EQ(combo.index, 0);
  const auto used = m.UsedByElements();
  EXPECT_TRUE(used->GetValue(2));
  EXPECT_TRUE(used->GetValue(3));
  EXPECT_FALSE(used->GetValue(1));
  const auto reinforced = m.UsedByReinforcement();
  EXPECT_TRUE(reinforced->GetValue(2));
  EXPECT_FALSE(reinforced->GetValue(1));
}

// With B450 from the fixture as steel 1, the three added here become 2 to 4. Deleting 3 moves
// B500C from 4 to 3.
TEST_F(MaterialTableTest, RebarSteelsFollowTheirDeletion) {
  TDBBetonacelObj& steels = db.RebarSteels();
  for (const char* n : {"B500A", "B500B", "B500C"}) {
    TRebarSteelRec r{};
    r.Name.Set(n);
    r.Standard = 2;
    steels.AddRebarSteel(r);
  }
  db.Surfaces().Params().Records()[3].RebarSteel = 4;
  TBeamDesignRec b{};
  const int32_t pair[2] = {3, 4};
  // The beam design record is raw bytes, with two steel indices stored as 32-bit integers from
  // byte 4. One names the deleted steel and the other the steel that is renumbered.
  std::memcpy(b.Bytes + 4, pair, 8);
  db.Lines().SetBeamDesignParams(beam3, b);
  steels.DeleteRebarSteel(3);
  EXPECT_EQ(steels.Count(), 3);
  EXPECT_EQ(steels.IndexOfName("b500c"), 3);
  EXPECT_EQ(+db.Surfaces().Params().Records()[3].RebarSteel, 3);
  EXPECT_EQ(+db.Surfaces().Params().Records()[0].RebarSteel, 1);
  // The beam design record lost one of its steels: the line loses it.
  EXPECT_FALSE(db.Lines().HasBeamDesignParams(beam3));
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // Steel 1 is named by reinforcement, steels 2 and 3 no longer.
  db.Surfaces().Params().Records()[3].Defined = 0;
  // A steel index in a record that is not Defined does not count as use. Steel 1 survives because
  // other surfaces still name it in defined records.
  steels.DeleteUnused();
  EXPECT_EQ(steels.Count(), 1);
  EXPECT_EQ(steels.FindByCode(2), 1);
  EXPECT_FALSE(steels.IsOfCode(2, 2));
  // Both surface and domain parameters must be disarmed before the last steel counts as unused.
  for (TDBVasParObj* p : {&db.Surfaces().Params(), &db.Domains().Params()})
    for (int64_t i = 1; i <= p->Count(); ++i) p->Records()[i - 1].Defined = 0;
  steels.DeleteUnused();
  EXPECT_EQ(steels.Count(), 0);
}

TEST(MaterialClipboard, SoundRecordsRoundTripAndBadOnesAreRefusedWhole) {
  std::vector<TMaterialRec> records = {Material("C30", mkConcrete, 3.3e7), Material("S355", mkSteel, 2.1e8)};
  // A nonzero byte in the unused area shows that the round trip keeps the whole record, not just
  // the named fields.
  records[1].Unused253[10] = 77;
  const std::vector<uint8_t> bytes = MaterialClipboardBytes(records);
  ASSERT_EQ(bytes.size(), 2u * 333);
  std::vector<TMaterialRec> back;
  ASSERT_TRUE(MaterialsFromClipboardBytes(bytes, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(std::memcmp(back.data(), records.data(), bytes.size()), 0);

  struct TCase {
    const char* what;
    size_t offset;
    std::vector<uint8_t> patch;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto raw = [](double v) {
    std::vector<uint8_t> b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
  };
  // Offsets count from the start of the clipboard bytes, and each record takes 333. Thus 333 + 4
  // is byte 4 of the second record, where a fault must also refuse the sound first record.
  const TCase cases[] = {
      {"designation", 333 + 4, {16}},   {"free designation", 20, {21}}, {"name", 45, {200}},
      {"modulus", 69, raw(nan)},        {"density", 333 + 165, raw(inf)}, {"design value", 245, raw(nan)},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> bad = bytes;
    std::memcpy(bad.data() + c.offset, c.patch.data(), c.patch.size());
    // The output list starts with one record, which must still be there after a refusal.
    std::vector<TMaterialRec> kept = {records[0]};
    std::string error;
    EXPECT_FALSE(MaterialsFromClipboardBytes(bad, kept, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(kept.size(), 1u) << c.what;
  }
  // One byte short leaves 665, which is not a multiple of 333. Empty input is refused too, rather
  // than read as zero materials.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
  EXPECT_FALSE(MaterialsFromClipboardBytes(cut, back));
  EXPECT_FALSE(MaterialsFromClipboardBytes({}, back));
}
