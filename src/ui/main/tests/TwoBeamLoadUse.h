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
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "sections/SzelvenyRec.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

class TwoBeamLoadUse : public ProgramUnitsWindow {
 protected:
  static constexpr int32_t kLoadsPage = 2;

  // The beams' section: its name and area.
  TwoBeamLoadUse(const char* section, double area) : section_(section), area_(area) {}

  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(kLoadsPage);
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

 private:
  const char* section_;
  double area_;
};
