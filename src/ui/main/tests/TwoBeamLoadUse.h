// The main window on its loads page over two steel beams of one section,
// 4 and 5 m long and 3 m apart, with the program's units: the start of the
// bar load use tests. Lines are selected and actions run as the user does.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "sections/SzelvenyRec.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

class TwoBeamLoadUse : public ShownMainWindow {
 protected:
  static constexpr int32_t kLoadsPage = 2;

  // The beams' section: its name and area.
  TwoBeamLoadUse(const char* section, double area) : section_(section), area_(area) {}

  void SetUp() override {
    // The units as the program's start-up makes them.
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    ShownMainWindow::SetUp();
    window_->PageControl1->SetActivePageIndex(kLoadsPage);
    window_->PageControl1Change(window_->PageControl1);
    TKorvDataBase& db = Db();
    TMaterialRec steel{};
    steel.Name.Set("S235");
    steel.Density = 7850;
    const int32_t material = int32_t(db.Materials().AddMaterial(steel));
    TSzelvenyRec section{};
    section.Name.Set(section_);
    section.A = area_;
    const int32_t sectionIndex = int32_t(db.Sections().Count() + 1);
    db.Sections().PutSection(sectionIndex, section);
    for (int i = 0; i < 2; ++i) {
      const int32_t a = int32_t(db.Nodes().AddNode(TVector3{0, 3.0 * i, 0}, 0, false, 0));
      const int32_t b = int32_t(db.Nodes().AddNode(TVector3{4.0 + i, 3.0 * i, 0}, 0, false, 0));
      const int64_t line = fixture::AddLine(db, a, b, lkBeam, material);
      TLineAttrRec attr = db.Lines().Attr(line);
      attr.Section = sectionIndex;
      db.Lines().PutAttr(line, attr);
    }
    db.Changed({ckModified});
  }
  void TearDown() override {
    ShownMainWindow::TearDown();
    if (ownUnits_) FreeQuantityObjects();
  }
  void Select(std::initializer_list<int64_t> lines) {
    Db().Lines().SelectAll(false);
    for (int64_t l : lines) Db().Lines().SetFlag(l, kFlagsSelected, true);
  }
  // An action as the menu runs it: enabled by the idle pass first.
  void Run(const char* name) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(name);
    ASSERT_TRUE(a->Enabled()) << name;
    a->Execute();
  }

 private:
  const char* section_;
  double area_;
  bool ownUnits_ = false;
};
