// The main window on its loads page over a supported plane frame in the X-Z
// plane: two 3 m steel columns fixed at their feet, a pitched roof of two
// rafters with its ridge 1 m above the eaves, a tie between the eaves and a
// diagonal truss, all of one section, with the program's units. Bars are
// selected and actions run as the user does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "sections/SzelvenyRec.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

class TiedFrameUse : public ProgramUnitsWindow {
 protected:
  static constexpr int32_t kLoadsPage = 2;
  // Nodes: the feet 1 and 4, the eaves 2 and 3, the ridge 5.
  static constexpr int32_t kLeftEaves = 2, kRightEaves = 3, kRidge = 5;
  // Lines: the columns 1 and 2, the rafters 3 and 4, the tie 5 and the
  // diagonal 6.
  static constexpr int64_t kLeftRafter = 3, kRightRafter = 4, kTie = 5, kDiagonal = 6;
  // Supports: under the left foot 1, under the right foot 2.
  static constexpr int64_t kRightSupport = 2;

  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(kLoadsPage);
    TKorvDataBase& db = Db();
    const TVector3 points[5] = {{0, 0, 0}, {0, 0, 3}, {6, 0, 3}, {6, 0, 0}, {3, 0, 4}};
    for (const TVector3& p : points) db.Nodes().AddNode(p, 0, false, 0);
    // Steel bars of one section: a bar without both is no element.
    TMaterialRec steel{};
    steel.Name.Set("S235");
    steel.Density = 7850;
    const int32_t material = int32_t(db.Materials().AddMaterial(steel));
    TSzelvenyRec section{};
    section.Name.Set("HEA 200");
    section.A = 0.00538;
    const int32_t sectionIndex = int32_t(db.Sections().Count() + 1);
    db.Sections().PutSection(sectionIndex, section);
    const int32_t ends[6][2] = {{1, 2}, {4, 3}, {2, 5}, {5, 3}, {2, 3}, {1, 3}};
    for (int i = 0; i < 6; ++i) {
      const int64_t line = fixture::AddLine(db, ends[i][0], ends[i][1], i < 4 ? lkBeam : lkTruss, material);
      TLineAttrRec attr = db.Lines().Attr(line);
      attr.Section = sectionIndex;
      db.Lines().PutAttr(line, attr);
    }
    for (const int32_t node : {1, 4}) {
      TSupportRec support{};
      support.Node = node;
      for (int k = 0; k < 6; ++k) support.Stiffness[k] = 1e10;
      db.Supports().AddSupport(support);
    }
    db.Changed({ckModified});
  }
  TTeherRec Load(int64_t i) {
    TTeherRec r{};
    Db().Loads().GetLoad(i, r);
    return r;
  }

 private:
};
