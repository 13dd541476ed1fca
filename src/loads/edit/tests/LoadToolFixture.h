// The tool desktop for the tests of the load tools: two beams, a rib and a
// truss along x, four bars of length 4 side by side, in a model with undo on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

// What the boxes showed while a test ran.
inline std::vector<std::string>& LoadToolBoxes() { return TToolDesktop::Boxes(); }

class LoadToolFixture : public TToolDesktop {
 protected:
  void SetUp() override {
    TToolDesktop::SetUp();
    ShowExceptionMessageProc = [](int32_t context, const std::string& message) {
      LoadToolBoxes().push_back(ProgramText(context) + "|" + message);
    };
  }
  void BuildModel() override {
    const int32_t a = NodeAt(0, 0), b = NodeAt(4, 0), c = NodeAt(0, 1), d = NodeAt(4, 1), e = NodeAt(0, 2),
                  f = NodeAt(4, 2), g = NodeAt(0, 3), h = NodeAt(4, 3);
    Beam1 = int32_t(fixture::AddLine(Db(), a, b, lkBeam));
    Beam2 = int32_t(fixture::AddLine(Db(), c, d, lkBeam));
    Rib = int32_t(fixture::AddLine(Db(), e, f, lkRib));
    Truss = int32_t(fixture::AddLine(Db(), g, h, lkTruss));
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    ShowExceptionMessageProc = nullptr;
  }
  int32_t NodeAt(double x, double y) { return int32_t(Db().Nodes().AddNode({x, y, 0}, 0, false, 0)); }
  void SelectLine(int32_t line) { Db().Lines().Flags().SetFlags(line, kFlagsSelected); }
  int64_t SelectedCount() {
    return Db().Lines().Flags().SelectedCount() + Db().Loads().GetSelectedCount() + Db().Nodes().Flags().SelectedCount();
  }
  // A bar distributed load of the first case: pz from start to end over
  // the positions.
  int32_t AddBarLoad(int32_t line, float pz1, float pz2, float a1 = 0, float a2 = -1) {
    TTeherRec r = fixture::MakeLoad(1, line, Db().Lines().GetKind(line) == lkRib ? 24 : 4);
    SetLoadSingle(r, 17, pz1);
    SetLoadSingle(r, 41, pz2);
    SetLoadByte(r, 57, uint8_t('G'));
    SetLoadSingle(r, 58, a1);
    SetLoadSingle(r, 62, a2);
    return int32_t(Db().Loads().AddLoad(r));
  }
  int32_t UndoDepth() {
    bool canUndo = false, canRedo = false;
    int32_t a = 0, b = 0, c = 0, d = 0;
    desktop->Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, d);
    return canUndo ? a - b + 1 : 0;
  }

  int32_t Beam1 = 0, Beam2 = 0, Rib = 0, Truss = 0;
};
