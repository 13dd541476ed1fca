// The steel parameter tool on a desktop: OK makes one member per chain in
// one undo step named by what was applied, values that differ between the
// selected members leave their field empty and keep OK refused, and taking
// the parameters over from a bar keeps asking until a bar with a member is
// picked.
#include "design/steel/ui/AcelParTaszk.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "design/steel/AcelParamRules.h"
#include "design/steel/ui/frmAcPar.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyRec.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/TaskHooks.h"

namespace {

using namespace acpar;

class AcelParToolTest : public TToolDesktop {
 protected:
  // Beams 1-2-3 along x (lines 1, 2) and, apart, 4-5 (line 3), of one steel
  // and an I section 0.3 m high, all selected; the Eurocode.
  void BuildModel() override {
    Db().AttachDesignCode(Db().CreateDesignCode(dcEurocode));
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Kind = 1;
    Db().Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("IPE 300");
    s.Height = 0.3;
    Db().Sections().AddSection(s);
    for (double x : {0.0, 1.0, 2.0}) Db().Nodes().AddNode({x, 0, 0}, 0, false, 0);
    for (double x : {0.0, 1.0}) Db().Nodes().AddNode({x, 5, 0}, 0, false, 0);
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{4, 5}}) {
      const int64_t l = fixture::AddLine(Db(), a, b, lkBeam, 1);
      TLineAttrRec attr{};
      Db().Lines().GetAttr(l, attr);
      attr.Section = 1;
      Db().Lines().PutAttr(l, attr);
      Db().Lines().SetFlag(l, kFlagsSelected, true);
    }
    TElemTaszk::PickPump() = [this] {
      if (picks.empty()) return false;
      auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
      if (!pick) return false;
      const int32_t line = picks.front();
      picks.pop_front();
      TAzonositasRec h;
      h.Clear();
      if (line > 0) {
        h.Kind = h.FoundKind = 3;
        h.Index = line;
        pick->Identifier()->Clear();
        pick->Identifier()->Append(&h);
        pick->Execute();
      } else {
        pick->Cancel();
      }
      return true;
    };
  }
  void TearDown() override {
    TElemTaszk::PickPump() = nullptr;
    TToolDesktop::TearDown();
  }
  TSteelParamBytes Record(double kz) {
    TAcParForm f = AcParDefaults(dcEurocode, 0);
    f.Value[kKz] = kz;
    return AcParRecord(dcEurocode, f);
  }
  void AddMember(const TSteelParamBytes& r, std::vector<int32_t> lines) {
    const int64_t k = Db().SteelParams().AddParams(r, lines.data(), int64_t(lines.size()));
    for (int32_t l : lines) Db().Lines().Attrs().Records()[size_t(l - 1)].SteelParams = int32_t(k);
  }
  std::deque<int32_t> picks;  // line numbers; 0 picks nothing
};

TEST_F(AcelParToolTest, OkMakesOneMemberPerChainInOneNamedUndoStep) {
  TTestResponder r;
  std::string material, section;
  double spacing = 0;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmAcPar*>(&f);
    if (!d) return int(mrCancel);
    material = d->laAnyagNev->Caption();
    section = d->laSzelvenyNev->Caption();
    EXPECT_EQ(d->FillMode, afmDefaults);
    // The spacing starts at twice the section's 0.3 m height, within the
    // shortest member (1 m): 0.6 m.
    spacing = d->ValueLabel(kSpacing)->ValueExt();
    d->ValueLabel(kKy)->SetValueExt(0.7);
    d->CloseMode = acmOk;
    d->Record = d->BuildRecord();
    return int(mrOk);
  };
  const std::string before = UndoName();
  TaskManager->StartTask(std::make_unique<TAcelParTaszk>(kLevelTool));
  EXPECT_EQ(material, "S235");
  EXPECT_EQ(section, "IPE 300");
  EXPECT_DOUBLE_EQ(spacing, 0.6);
  // Two runs: lines 1 and 2 chain through node 2, line 3 stands apart.
  const int64_t members = Db().SteelParams().Count();
  ASSERT_EQ(members, 2);
  EXPECT_EQ(Db().Lines().Attr(1).SteelParams, Db().Lines().Attr(2).SteelParams);
  EXPECT_NE(Db().Lines().Attr(1).SteelParams, Db().Lines().Attr(3).SteelParams);
  for (int64_t l = 1; l <= 3; ++l) EXPECT_GE(Db().Lines().Attr(l).SteelParams, 1) << l;
  TSteelParamBytes stored;
  Db().SteelParams().GetParams(1, stored);
  EXPECT_EQ(Field<double>(stored.b, 1), 0.7);
  std::string text;
  Db().DesignCode().SteelParamText(stored, text);
  const std::string step = UndoName();
  EXPECT_NE(step, before);
  EXPECT_EQ(step.rfind(ProgramText(100), 0), 0u) << step;
  EXPECT_NE(step.find("2x " + text), std::string::npos) << step;
  EXPECT_FALSE(Db().Lines().HasFlag(1, kFlagsSelected)) << "the tool clears the selection as it ends";
}

TEST_F(AcelParToolTest, DifferingValuesStayEmptyAndOkIsRefused) {
  AddMember(Record(0.5), {1});
  AddMember(Record(0.9), {3});
  TTestResponder r;
  bool kyShown = false, kzEmpty = false;
  TWinControl* invalid = nullptr;
  TWinControl* kzCombo = nullptr;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmAcPar*>(&f);
    if (!d) return int(mrCancel);
    EXPECT_EQ(d->FillMode, afmMerged);
    kyShown = d->ValueLabel(kKy)->HasSisterText() && d->ValueLabel(kKy)->ValueExt() == 1.0;
    kzEmpty = !d->ValueLabel(kKz)->HasSisterText();
    invalid = d->InvalidControl();
    kzCombo = dynamic_cast<TWinControl*>(d->ValueLabel(kKz)->Sister());
    d->CloseMode = acmCancel;
    return int(mrCancel);
  };
  TaskManager->StartTask(std::make_unique<TAcelParTaszk>(kLevelTool));
  EXPECT_TRUE(kyShown);
  EXPECT_TRUE(kzEmpty);
  EXPECT_EQ(invalid, kzCombo);
  EXPECT_EQ(Db().SteelParams().Count(), 2) << "Cancel changes nothing";
}

TEST_F(AcelParToolTest, TakingOverKeepsAskingUntilABarWithAMemberIsPicked) {
  AddMember(Record(0.45), {3});
  Db().Lines().SelectAll(false);
  Db().Lines().SetFlag(1, kFlagsSelected, true);
  picks = {2, 3};  // line 2 has no member: the pick is asked for again
  TTestResponder r;
  int shows = 0;
  double kzAfterPick = 0;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmAcPar*>(&f);
    if (!d) return int(mrCancel);
    if (++shows == 1) {
      d->CloseMode = acmPick;
      return int(mrCancel);
    }
    EXPECT_EQ(d->FillMode, afmPicked);
    kzAfterPick = d->ValueLabel(kKz)->ValueExt();
    d->CloseMode = acmCancel;
    return int(mrCancel);
  };
  TaskManager->StartTask(std::make_unique<TAcelParTaszk>(kLevelTool));
  EXPECT_EQ(shows, 2);
  EXPECT_TRUE(picks.empty()) << "both picks were asked for";
  EXPECT_DOUBLE_EQ(kzAfterPick, 0.45);
}

}  // namespace

namespace {

TEST_F(AcelParToolTest, WithNothingSelectedTheBarsAreAskedFor) {
  // The modal selection: OK with a bar chosen shows the dialog; Cancel, or
  // OK with nothing chosen, ends the tool.
  const struct {
    bool ok;
    int32_t choose;
    int shows;
  } cases[] = {{true, 3, 1}, {false, 3, 0}, {true, 0, 0}};
  for (const auto& c : cases) {
    Db().SelectAll(false);
    int32_t prompt = 0;
    TaskHooks().SelectObjectsModal = [&](int32_t p, const TObjKindSet& kinds) {
      prompt = p;
      EXPECT_TRUE(kinds.Has(3) && kinds.Has(4) && kinds.Has(5));
      if (c.choose) Db().Lines().SetFlag(c.choose, kFlagsSelected, true);
      return c.ok;
    };
    TTestResponder r;
    int shows = 0;
    r.OnShowModal = [&](TForm&) {
      ++shows;
      return int(mrCancel);
    };
    TaskManager->StartTask(std::make_unique<TAcelParTaszk>(kLevelTool));
    EXPECT_EQ(prompt, 1821) << c.ok << " " << c.choose;
    EXPECT_EQ(shows, c.shows) << c.ok << " " << c.choose;
    TaskHooks().SelectObjectsModal = nullptr;
  }
}

}  // namespace

namespace {

TEST_F(AcelParToolTest, APickOfNothingKeepsWhatWasTyped) {
  picks = {0};
  TTestResponder r;
  int shows = 0;
  double ky = 0;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmAcPar*>(&f);
    if (!d) return int(mrCancel);
    if (++shows == 1) {
      d->ValueLabel(kKy)->SetValueExt(0.85);
      d->CloseMode = acmPick;
      return int(mrCancel);
    }
    ky = d->ValueLabel(kKy)->ValueExt();
    d->CloseMode = acmCancel;
    return int(mrCancel);
  };
  TaskManager->StartTask(std::make_unique<TAcelParTaszk>(kLevelTool));
  EXPECT_EQ(shows, 2);
  EXPECT_DOUBLE_EQ(ky, 0.85);
}

}  // namespace
