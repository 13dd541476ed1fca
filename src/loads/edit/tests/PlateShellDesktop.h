// The tool desktop for the tests of the surface load tools: quadrilateral
// and triangular surface elements of any kind placed one by one (each with
// its own corner nodes and edge lines), domains over them, and loads of the
// first case; the units as the program makes them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

class PlateShellDesktop : public TToolDesktop {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    UseSettingsFile("User_surfaceloads.ini");
    TToolDesktop::SetUp();
    ShowExceptionMessageProc = [](int32_t, const std::string& t) { Boxes().push_back(t); };
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    ShowExceptionMessageProc = nullptr;
    FreeQuantityObjects();
  }
  // An element through the corners given, its edges new lines.
  int64_t Element(uint8_t kind, std::vector<TVector3> corners, bool selected = true) {
    std::vector<int32_t> nodes, edges;
    for (const TVector3& p : corners) nodes.push_back(int32_t(Db().Nodes().AddNode(p, 0, true, 0)));
    for (size_t k = 0; k < nodes.size(); ++k)
      edges.push_back(int32_t(fixture::AddLine(Db(), nodes[k], nodes[(k + 1) % nodes.size()], lkElementEdge)));
    const int64_t s = fixture::AddSurface(Db(), nodes, edges, kind);
    Db().Surfaces().SetFlag(s, kFlagsSelected, selected);
    return s;
  }
  // A unit square in the x-y plane at (x, y, z).
  int64_t Square(uint8_t kind, double x, double y = 0, double z = 0, bool selected = true) {
    return Element(kind, {{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}}, selected);
  }
  // A domain of the kind whose mesh the elements are.
  int64_t DomainOver(uint8_t kind, std::vector<int64_t> elements, bool selected = true) {
    TRegioPoliDataA outline;
    const TSurfaceRec& first = Db().Surfaces().Surface(elements.front());
    for (int k = 0; k < first.CornerCount; ++k) outline.push_back({first.Edges[k], 1});
    const int64_t d = fixture::AddDomain(Db(), outline, kind);
    for (const int64_t s : elements) Db().Surfaces().SurfaceRef(s).Domain = int32_t(d);
    Db().Domains().ClearSurfaceChains();
    Db().Domains().SetFlag(d, kFlagsSelected, selected);
    return d;
  }
  int64_t AddLoad(const TTeherRec& r) { return Db().Loads().AddLoad(r); }
  TTeherRec Record(int64_t load) {
    TTeherRec r{};
    Db().Loads().GetLoad(load, r);
    return r;
  }
  float At(int64_t load, int offset) { return LoadSingle(Record(load), offset); }
  int32_t UndoDepth() {
    bool canUndo = false, canRedo = false;
    int32_t a = 0, b = 0, c = 0, d = 0;
    desktop->Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, d);
    return canUndo ? a - b + 1 : 0;
  }
  // Starts the tool with the dialog answered by answer.
  template <class TTool, class TDialog>
  void RunTool(std::function<int(TDialog&)> answer) {
    TTestResponder responder;
    responder.OnShowModal = [answer](TForm& f) { return answer(static_cast<TDialog&>(f)); };
    ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTool>(kLevelTool)));
  }
  std::string Temperature(double x) { return GetQuantityObject(12)->FormatValue(x, true); }
};
