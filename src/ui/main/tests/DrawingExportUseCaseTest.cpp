// An engineer runs a slab with its surface design through the real main
// window and exports its required reinforcement as a layered DXF drawing and
// the view as a DXF drawing of release 2000: an outside reader (ezdxf) reads
// both, finds the nineteen layers and every entity where it belongs, and the
// view shows afterwards what it showed before, also when a drawing pass
// fails. A drawing that cannot be written leaves the file that was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/surface/VasParAssign.h"
#include "design/rcbeam/ui/SurfaceViewResults.h"
#include "design/rcbeam/ui/frmVasPar.h"
#include "exchange/export/DrawingExport.h"
#include "exchange/export/DrawingExportTasks.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/stores/FlagsObj.h"
#include "graphics/drawing/DrawingView.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/DesignStoreOwner.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/FileFaults.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ExportDlg.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The program's folders turned to the test's library folder while one lives.
struct TDrawingExportLibraryFolders {
  const std::string program = ProgramDir, model = ModelDir, document = DocumentDir;
  explicit TDrawingExportLibraryFolders(const std::string& libraries) { SetProgramFolders(libraries); }
  ~TDrawingExportLibraryFolders() {
    ProgramDir = program;
    ModelDir = model;
    DocumentDir = document;
  }
};

constexpr int32_t kDrawingExportConcretePage = 6;

// A plate of 8 x 4 elements of 0.5 m, 200 mm thick, held along its rim,
// under the Eurocode, a pressure of 10 kN/m²; its concrete C25/30.
std::string SaveDrawingExportSlab(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcEurocode);
  const TSlabGrid g = BuildSlab(db, 8, 4, 4.0, 0.2f, ekPlate, false);
  HoldSlabEdges(db, g);
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, -10);
  TMaterialRec c{};
  c.Name.Set("C25/30");
  c.Kind = mkConcrete;
  c.Standard = MaterialCodeNumber(dcEurocode);
  c.Ex = 3.1e7;
  c.Poisson = 0.2;
  SetMaterialValue(c, 221, 25000);
  SetMaterialValue(c, 229, 1.5);
  SetMaterialValue(c, 237, 0.85);
  SetMaterialValue(c, 213, 0.0035);
  db.Materials().AddMaterial(c);
  const std::string file = folder.File("DrawnSlab.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

std::string DrawingExportBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// What ezdxf reads of a DXF file: its audit errors, its layers and the
// entity types on each layer.
struct TDxfReading {
  int audit = -1;
  std::set<std::string> layers;
  std::map<std::string, std::map<std::string, int>> entities;  // layer -> type -> count
  std::vector<std::string> texts;
  std::string output;
};

TDxfReading ReadDrawingExportDxf(const std::string& file) {
  TDxfReading r;
  const std::string cmd = std::string("/usr/bin/python3 ") + KORVAN_SOURCE_DIR +
                          "/src/exchange/tests/data/dxf/check_written.py '" + file + "' 2>&1";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, p)) r.output += buf;
  if (::pclose(p) != 0) return r;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::stringstream ls(line);
    for (std::string part; std::getline(ls, part, line.rfind("audit", 0) == 0 ? ' ' : '\t');) f.push_back(part);
    if (f.size() == 2 && f[0] == "audit") r.audit = std::stoi(f[1]);
    else if (f.size() == 4 && f[0] == "layer") r.layers.insert(f[1]);
    else if (f.size() == 3 && f[0] == "entity") ++r.entities[f[2]][f[1]];
    else if (f.size() == 2 && f[0] == "text") r.texts.push_back(f[1]);
  }
  return r;
}

int EntitiesOn(const TDxfReading& r, const std::string& layer, const std::string& type = std::string()) {
  const auto it = r.entities.find(layer);
  if (it == r.entities.end()) return 0;
  int n = 0;
  for (const auto& [t, count] : it->second)
    if (type.empty() || t == type) n += count;
  return n;
}

// The state of a view that the export must give back.
struct TDrawingExportViewState {
  TViewSwitches switches;
  int32_t component = 0;
  uint8_t displayKind = 0;
  explicit TDrawingExportViewState(const TViewPanel& v)
      : switches(v.Switches), component(v.Component), displayKind(v.DisplayKind) {}
  bool operator==(const TDrawingExportViewState& o) const {
    return switches == o.switches && component == o.component && displayKind == o.displayKind;
  }
};

class DrawingExportUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    // The layer names are document texts, as the program opens them.
    ownDocumentTexts_ = !DocumentTexts;
    if (ownDocumentTexts_) ReloadDocumentTexts();
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
    InstallSurfaceDesignStores();
    InstallSurfaceViewResults();
    InstallAnalysisParamsDialogs();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    std::filesystem::create_directories(libraries_);
    TDrawingExportLibraryFolders libraries(libraries_);
    TRebarSteelRec steel{};
    steel.Name.Set("B500");
    steel.Standard = MaterialCodeNumber(dcEurocode);
    steel.E = 2e8;
    steel.Strength = 435000;
    steel.Strain1 = 0.0025;
    steel.Strain2 = 0.05;
    std::ofstream(RebarLibraryPath(dcEurocode), std::ios::binary)
        .write(reinterpret_cast<const char*>(&steel), sizeof steel);
    responder_.OnShowModal = [this](TForm& f) { return Answer(f); };
  }
  void TearDown() override {
    responder_.OnDialog = nullptr;
    AnalysedWindowUse::TearDown();
    owners::DesignStoreFactory = nullptr;
    BindDesignResultsProc = nullptr;
    InstallDesignFormulas(nullptr);
    AnalysisParamsDialog = nullptr;
    if (ownUnits_) FreeQuantityObjects();
    if (ownDocumentTexts_) DocumentTexts.reset();
  }
  std::string SettingsFileName() const override { return "User_drawing_export.ini"; }

  int Answer(TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;
    if (auto* d = dynamic_cast<TfrmVasPar*>(&f)) {
      TReinforcementParamRec p = d->Params;
      for (int32_t o : {kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop, kVasParCoverYBottom})
        p.SetFloatAt(o, 0.03f);
      d->SetParams(p);
      d->coBeton_MSz->SetItemIndex(0);
      d->coBetonacel_MSz->SetItemIndex(0);
      d->CloseMode = vcmOk;
      return int(mrOk);
    }
    return int(mrCancel);
  }
  // Open, run, select the slab, give it reinforcement parameters: the view
  // shows the x bottom reinforcement. Before the run the reinforcement
  // drawing is refused.
  void RunDesignedSlab() {
    const std::string file = SaveDrawingExportSlab(folder_);
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
    ShownWindowBoxes().clear();
    ExportAs(etReinforcementDXF, folder_.File("too_early.dxf"));
    EXPECT_FALSE(sys::FileExists(folder_.File("too_early.dxf")));
    ASSERT_EQ(ShownWindowBoxes().size(), 1u);
    EXPECT_NE(ShownWindowBoxes()[0].find(ProgramText(2660)), std::string::npos) << ShownWindowBoxes()[0];
    ShownWindowBoxes().clear();
    Run("acStatikaI");
    ShowPage(kDrawingExportConcretePage);
    for (int64_t s = 1; s <= Db().Surfaces().Count(); ++s) Db().Surfaces().SetFlag(s, kFlagsSelected, true);
    {
      TDrawingExportLibraryFolders libraries(libraries_);
      Run("acVasParam");
    }
    Db().Surfaces().SelectAll(false);
    ASSERT_NE(View(), nullptr);
    ASSERT_EQ(View()->Component, 81);
  }
  TViewPanel* View() const { return window_->Desktop->ActiveView(); }
  // The export dialog answered with a name, the file type picked in it.
  void ExportAs(int32_t type, const std::string& name) {
    responder_.FileNames = {name};
    responder_.OnDialog = [type](TCommonDialog& d) {
      if (auto* e = dynamic_cast<TExportDialog*>(&d)) e->TypeChanged(type);
    };
    Run("acExport");
    responder_.OnDialog = nullptr;
  }

  const std::string libraries_ = testing::TempDir() + "drawing_export_libraries/";
  TTestResponder responder_;
  bool ownUnits_ = false, ownDocumentTexts_ = false;
};

}  // namespace

TEST_F(DrawingExportUseCase, TheReinforcementDrawingHasItsNineteenLayersAndTheViewDrawingIsRead) {
  RunDesignedSlab();
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  // The element edges go on the edge layer, the break lines on the flagged
  // one; the slab has both.
  int edges = 0, breaks = 0;
  for (int64_t l = 1; l <= Db().Lines().Count(); ++l) {
    edges += Db().Lines().HasFlag(l, kLineElementEdge) ? 1 : 0;
    breaks += Db().Lines().HasFlag(l, kLineBreak) ? 1 : 0;
  }
  ASSERT_GT(edges, 0);
  ASSERT_GT(breaks, 0);
  // A view showing no reinforcement: refused, nothing written.
  View()->SetComponent(1);
  ExportAs(etReinforcementLayersDXF, folder_.File("no_reinforcement.dxf"));
  EXPECT_FALSE(sys::FileExists(folder_.File("no_reinforcement.dxf")));
  ASSERT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_NE(ShownWindowBoxes()[0].find(ProgramText(2658)), std::string::npos) << ShownWindowBoxes()[0];
  ShownWindowBoxes().clear();
  View()->SetComponent(85);  // another reinforcement component: the drawing is the same
  const TDrawingExportViewState before(*View());
  const bool modified = window_->Desktop->IsModified();

  const std::string drawing = folder_.File("slab_reinforcement.dxf");
  ExportAs(etReinforcementDXF, folder_.File("slab_reinforcement.txt"));
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_TRUE(TDrawingExportViewState(*View()) == before);
  EXPECT_EQ(window_->Desktop->IsModified(), modified);

  const TDxfReading r = ReadDrawingExportDxf(drawing);
  ASSERT_EQ(r.audit, 0) << r.output;
  std::vector<std::string> names;
  for (const int32_t id : kReinforcementLayerTexts) names.push_back(DocumentText(id));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(r.layers.count(name)) << name << "\n" << r.output;
  }
  // Nothing lands outside the nineteen layers.
  for (const auto& [layer, types] : r.entities)
    EXPECT_TRUE(std::find(names.begin(), names.end(), layer) != names.end()) << layer;
  // No truss, beam or rib in the slab; each edge and break line once.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(EntitiesOn(r, names[i]), 0) << names[i];
  EXPECT_EQ(EntitiesOn(r, names[3], "LINE"), edges);
  EXPECT_EQ(EntitiesOn(r, names[3]), edges);
  EXPECT_EQ(EntitiesOn(r, names[4], "LINE"), breaks);
  EXPECT_EQ(EntitiesOn(r, names[4]), breaks);
  // Each component: its areas, one label and one point per element, its legend.
  const int elements = int(Db().Surfaces().Count());
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_GT(EntitiesOn(r, names[7 + k]), 0) << names[7 + k];
    EXPECT_EQ(EntitiesOn(r, names[11 + k], "TEXT"), elements) << names[11 + k];
    EXPECT_EQ(EntitiesOn(r, names[11 + k], "POINT"), elements) << names[11 + k];
    EXPECT_EQ(EntitiesOn(r, names[11 + k]), 2 * elements) << names[11 + k];
    EXPECT_GE(EntitiesOn(r, names[15 + k], "LINE"), 4) << names[15 + k];
    EXPECT_GT(EntitiesOn(r, names[15 + k], "TEXT"), 0) << names[15 + k];
  }
  std::vector<std::string> values;
  for (const std::string& t : r.texts)
    if (!t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-')) values.push_back(t);
  EXPECT_GE(values.size(), size_t(4 * elements));

  // The view as DXF 2000: the selection does not limit it, so the box is off.
  Db().Surfaces().SetFlag(1, kFlagsSelected, true);
  bool selectionOffered = true;
  responder_.FileNames = {folder_.File("slab_view.dxf")};
  responder_.OnDialog = [&selectionOffered](TCommonDialog& d) {
    auto* e = dynamic_cast<TExportDialog*>(&d);
    if (!e) return;
    e->TypeChanged(etViewDXF2000);
    selectionOffered = e->CheckboxExp->Enabled();
  };
  Run("acExport");
  responder_.OnDialog = nullptr;
  EXPECT_FALSE(selectionOffered);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  const TDxfReading v = ReadDrawingExportDxf(folder_.File("slab_view.dxf"));
  ASSERT_EQ(v.audit, 0) << v.output;
  int shown = 0;
  for (const auto& [layer, types] : v.entities) shown += EntitiesOn(v, layer);
  EXPECT_GT(shown, elements) << v.output;
  EXPECT_LT(DrawingExportBytes(folder_.File("slab_view.dxf")).find("AC1015"), size_t(64))
      << "release 2000 in its header";
  EXPECT_TRUE(TDrawingExportViewState(*View()) == before);
  // And as release 12.
  ExportAs(etViewDXF12, folder_.File("slab_view12.dxf"));
  EXPECT_EQ(ReadDrawingExportDxf(folder_.File("slab_view12.dxf")).audit, 0);
  EXPECT_EQ(DrawingExportBytes(folder_.File("slab_view12.dxf")).find("AC1015"), std::string::npos)
      << "no release 2000 header";

  // Selected only: the one selected element has its areas and labels, the
  // lines and legends are drawn whole.
  const std::string selected = folder_.File("selected.dxf");
  TaskManager->StartTask(std::make_unique<TVBIExportTaszk>(selected, true, 1, 0));
  const TDxfReading s = ReadDrawingExportDxf(selected);
  ASSERT_EQ(s.audit, 0) << s.output;
  EXPECT_EQ(EntitiesOn(s, names[3]), edges);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(EntitiesOn(s, names[11 + k], "TEXT"), 1) << names[11 + k];
    EXPECT_EQ(EntitiesOn(s, names[15 + k]), EntitiesOn(r, names[15 + k])) << names[15 + k];
  }
}

TEST_F(DrawingExportUseCase, AFailedPassOrWriteKeepsTheOldFileAndGivesTheViewBack) {
  RunDesignedSlab();
  const std::string drawing = folder_.File("kept.dxf");
  const std::string old = "an older drawing\r\n";
  std::ofstream(drawing, std::ios::binary) << old;
  View()->SetSwitch(28, 0);
  View()->SetComponent(83);
  View()->SetDisplayKind(3);
  const TDrawingExportViewState before(*View());

  // A drawing pass raises: the view gets its state back and the file stays.
  auto& page = DrawingHooks().IsResultPage;
  const std::function<bool()> savedPage = page;
  int asked = 0;
  page = [&asked]() -> bool {
    if (++asked > 3) throw std::runtime_error("a pass fails");
    return true;
  };
  ShownWindowBoxes().clear();
  TaskManager->StartTask(std::make_unique<TVBIExportTaszk>(drawing, false, 1, 0));
  page = savedPage;
  EXPECT_GT(asked, 3);
  EXPECT_TRUE(TDrawingExportViewState(*View()) == before);
  EXPECT_EQ(DrawingExportBytes(drawing), old);
  ASSERT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_NE(ShownWindowBoxes()[0].find(drawing), std::string::npos) << ShownWindowBoxes()[0];

  // Every write of the file fails in turn, and its rename: the old file
  // stays, nothing is left beside it, and the user is told each time.
  sys::ClearFileFaults();
  TaskManager->StartTask(std::make_unique<TVBIExportTaszk>(folder_.File("count.dxf"), false, 1, 0));
  const int64_t writes = sys::FileWriteCount();
  ASSERT_GT(writes, 0);
  for (int64_t w = 1; w <= writes + 1; ++w) {
    ShownWindowBoxes().clear();
    sys::ClearFileFaults();
    if (w <= writes) sys::InjectFileFault(sys::FileFault::WriteFails, w);
    else sys::InjectFileFault(sys::FileFault::RenameFails, 1);
    TaskManager->StartTask(std::make_unique<TVBIExportTaszk>(drawing, false, 1, 0));
    EXPECT_EQ(DrawingExportBytes(drawing), old) << w;
    EXPECT_EQ(ShownWindowBoxes().size(), 1u) << w;
    EXPECT_TRUE(TDrawingExportViewState(*View()) == before) << w;
  }
  sys::ClearFileFaults();
  size_t beside = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_.Path()))
    if (e.path().filename().string().find("kept.dxf") != std::string::npos) ++beside;
  EXPECT_EQ(beside, 1u) << "no sibling left";

  // A symbolic link planted at the name is replaced, never written through.
  const std::string elsewhere = folder_.File("elsewhere.txt");
  std::ofstream(elsewhere, std::ios::binary) << old;
  const std::string linked = folder_.File("linked.dxf");
  std::filesystem::create_symlink(elsewhere, linked);
  ShownWindowBoxes().clear();
  TaskManager->StartTask(std::make_unique<TVBIExportTaszk>(linked, false, 1, 0));
  EXPECT_TRUE(ShownWindowBoxes().empty());
  EXPECT_EQ(DrawingExportBytes(elsewhere), old);
  EXPECT_FALSE(std::filesystem::is_symlink(linked));
  EXPECT_EQ(ReadDrawingExportDxf(linked).audit, 0);
}

// The plane of the drawing and the legends' corner from the box of the
// reinforced surfaces.
TEST(ReinforcementDrawingPlane, TheFlattestAxisIsLeftOut) {
  struct {
    TVector3 min, max;
    int32_t c1, c2;
    double x, y;
  } const cases[] = {
      {{0, 0, 3}, {8, 4, 3}, 1, 2, 10, 4},      // slab in x-y
      {{1, 0, 0}, {1, 6, 3}, 2, 3, 8, 3},       // wall in y-z
      {{0, 2, 0}, {5, 2, 3}, 1, 3, 7, 3},       // wall in x-z
      {{0, 0, 0}, {0, 0, 4}, 2, 3, 2, 4},       // flat along x and y: x counts
      {{0, 0, 0}, {0, 0, 0}, 2, 3, 2, 0},       // no reinforced surface
      {{-3, -2, 0}, {-1, 5, 0.5}, 1, 2, 1, 5},  // negative coordinates
  };
  for (const auto& c : cases) {
    const TReinforcementPlane p = ReinforcementPlaneOf(c.min, c.max);
    EXPECT_EQ(p.PlaneCoord1, c.c1);
    EXPECT_EQ(p.PlaneCoord2, c.c2);
    EXPECT_DOUBLE_EQ(p.LegendX, c.x);
    EXPECT_DOUBLE_EQ(p.LegendY, c.y);
  }
}
