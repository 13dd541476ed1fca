// An engineer imports STL surfaces through the main window's Import
// command: a binary file in millimetres, then a text one added to it. The
// nodes, lines and triangles appear joined, each import is one undo step
// named after its file, a cancelled dialog records nothing, and the model
// saved and opened again keeps the surfaces. The command routes a file by
// its extension whatever its case and keeps the type for the next import.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "edit/geometry/frmGeoEllen.h"
#include "exchange/import/ImportTasks.h"
#include "exchange/import/KVSPlacingTask.h"
#include "exchange/import/frSTLImport.h"
#include "foundation/settings/IniFile.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ImportModel.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/Views.h"

namespace {

using ImportUseTriangle = std::array<std::array<float, 3>, 3>;

// Two triangles of a 1000 mm square, sharing its diagonal.
const std::vector<ImportUseTriangle> kImportUseSquare = {
    {{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}},
    {{{0, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}},
};

void WriteImportUseBinary(const std::string& path, const std::vector<ImportUseTriangle>& triangles) {
  std::ofstream f(path, std::ios::binary);
  const std::string header(80, ' ');
  f.write(header.data(), 80);
  const uint32_t n = uint32_t(triangles.size());
  f.write(reinterpret_cast<const char*>(&n), 4);
  for (const ImportUseTriangle& t : triangles) {
    const float normal[3] = {0, 0, 1};
    f.write(reinterpret_cast<const char*>(normal), sizeof normal);
    for (const auto& v : t) f.write(reinterpret_cast<const char*>(v.data()), 12);
    const uint16_t attribute = 0;
    f.write(reinterpret_cast<const char*>(&attribute), 2);
  }
}

void WriteImportUseText(const std::string& path, const std::vector<ImportUseTriangle>& triangles) {
  std::ofstream f(path);
  f << "solid roof\n";
  for (const ImportUseTriangle& t : triangles) {
    f << "  facet normal 0 0 1\n    outer loop\n";
    for (const auto& v : t) f << "      vertex " << v[0] << " " << v[1] << " " << v[2] << "\n";
    f << "    endloop\n  endfacet\n";
  }
  f << "endsolid roof\n";
}

// A building of two storeys, each a wall and a slab; without objects when
// asked.
std::string WriteImportUseAch(const std::string& file, bool withObjects) {
  achfix::TWriter w(139);
  w.Layer(1, "Walls");
  w.SimpleFill(10, "Concrete");
  w.BeginObjects();
  for (int16_t level = 0; withObjects && level <= 3; level += 3) {
    achfix::TObject wall;
    wall.Kind = akWall;
    wall.Level = level;
    wall.FillId = 10;
    wall.Origin[2] = level;
    wall.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 0.3), 0, 3));
    w.Object(wall);
    achfix::TObject slab = wall;
    slab.Kind = akSlab;
    slab.Rings[0] = achfix::Prism(achfix::Rectangle(0, 0, 4, 6), 2.8, 3);
    w.Object(slab);
  }
  std::ofstream(file, std::ios::binary) << w.Bytes();
  return file;
}

// Two bars from p along d: three nodes, two lines.
void ImportUseTwoBars(TKorvDataBase& db, TCoordRec p, TCoordRec d) {
  for (int k = 0; k < 3; ++k)
    db.Nodes().AddNode({p.x + k * d.x, p.y + k * d.y, p.z + k * d.z}, DefaultDofMask, false, 0);
  const int32_t first = int32_t(db.Nodes().Count()) - 2;
  for (int k = 0; k < 2; ++k) fixture::AddLine(db, first + k, first + k + 1);
}

class ImportUseCase : public ProgramUnitsWindow {
 protected:
  std::string SettingsFileName() const override { return "User_import.ini"; }
  // The Import command answered with a file, the dialog showing the given
  // filter, and the STL options answered in millimetres (or cancelled).
  void ImportFile(const std::string& file, int32_t shownFilter, bool overwrite, bool ok = true) {
    responder_.FileNames = {file};
    optionsShown_ = 0;
    responder_.OnDialog = [shownFilter, this](TCommonDialog& d) {
      if (auto* o = dynamic_cast<TOpenDialog*>(&d)) {
        openedIn_ = o->InitialDir;
        openedFilter_ = o->FilterIndex;
        o->FilterIndex = shownFilter;
      }
    };
    responder_.OnShowModal = [this, overwrite, ok](TForm& form) {
      auto* stl = dynamic_cast<TfrmSTLImport*>(&form);
      if (!stl) return int(mrCancel);
      ++optionsShown_;
      metresPreselected_ = stl->LengthUnit() == 4;
      stl->SetLengthUnit(1);
      (overwrite ? stl->rbFelulir : stl->rbBovit)->SetChecked(true);
      return int(ok ? mrOk : mrCancel);
    };
    Run("acImport");
    Application->ProcessMessages();
    responder_.OnDialog = nullptr;
    responder_.OnShowModal = nullptr;
  }
  // The Import command answered with a model file and its merge dialog
  // answered OK (or cancelled), its tolerance left as it comes.
  void ImportModelFile(const std::string& file, bool ok = true, bool place = false) {
    responder_.FileNames = {file};
    optionsShown_ = 0;
    mergeCaption_.clear();
    placementShown_ = true;
    responder_.OnShowModal = [this, ok, place](TForm& form) {
      auto* merge = dynamic_cast<TfrmGeoEllen*>(&form);
      if (!merge) return int(mrCancel);
      ++optionsShown_;
      mergeCaption_ = merge->Caption();
      placementShown_ = merge->btnElhelyezes->Visible();
      if (ok && place) {
        merge->btnElhelyezesClick();
        return int(mrOk);
      }
      return int(ok ? mrOk : mrCancel);
    };
    Run("acImport");
    Application->ProcessMessages();
    responder_.OnShowModal = nullptr;
  }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  std::string NewestUndoName() const {
    std::string name;
    TDesktopUndo& undo = window_->Desktop->Undo();
    if (window_->Desktop->CanUndo()) name = undo.GetUndoStepName(undo.History().Position());
    return name;
  }
  // The counts of nodes, lines and surface elements.
  std::vector<int64_t> Counts() const {
    return {Db().Nodes().Count(), Db().Lines().Count(), Db().Surfaces().Count()};
  }
  TCoordRec NodeAt(int64_t n) const {
    TCoordRec p{};
    Db().Nodes().Get(n, &p);
    return p;
  }
  TTestResponder responder_;
  std::string openedIn_;
  int32_t openedFilter_ = -1;
  int optionsShown_ = 0;
  bool metresPreselected_ = false;
  std::string mergeCaption_;
  bool placementShown_ = true;
};

}  // namespace

TEST(ImportRouting, TheExtensionDecidesInAnyCase) {
  const struct {
    const char* name;
    TImportType type;
  } rows[] = {
      {"/m/Frame.kvs", itModel}, {"/m/Hall.ACH", itArchModel}, {"/m/PLAN.DXF", itDXF},  {"/m/roof.Stl", itSTL},
      {"/m/roof.stl.txt", itNone}, {"/m.stl/roof", itNone},    {"/m/noextension", itNone},
  };
  for (const auto& r : rows) EXPECT_EQ(ImportTypeOfFile(r.name), r.type) << r.name;
  EXPECT_EQ(ImportFilter().substr(ImportFilter().size() - 9), "(*.*)|*.*");
}

TEST_F(ImportUseCase, STLSurfacesInMillimetresAreOneUndoStepEachAndStayAfterSaveAndOpen) {
  const std::string binary = folder_.File("square.stl");
  WriteImportUseBinary(binary, kImportUseSquare);
  // The text file: one triangle above the square's corner, in capitals.
  const std::string text = folder_.File("ROOF.STL");
  WriteImportUseText(text, {{{{1000, 0, 0}, {1000, 1000, 0}, {1000, 500, 800}}}});
  ASSERT_EQ(Counts(), (std::vector<int64_t>{0, 0, 0}));
  const std::string undoBefore = NewestUndoName();

  // A cancelled options dialog records nothing and changes nothing; the
  // first dialog opened in the program folder.
  ImportFile(binary, 5, true, false);
  EXPECT_EQ(optionsShown_, 1);
  EXPECT_TRUE(metresPreselected_);
  EXPECT_EQ(openedIn_, ProgramFolder());
  EXPECT_EQ(Counts(), (std::vector<int64_t>{0, 0, 0}));
  EXPECT_EQ(NewestUndoName(), undoBefore);

  // The binary file with "all files" shown: the STL type is kept.
  ImportFile(binary, 5, true);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(ini_->GetImportType(), itSTL);
  EXPECT_EQ(ini_->GetLastImportFolder(), folder_.Path());
  ASSERT_EQ(Counts(), (std::vector<int64_t>{4, 5, 2}));
  double maxX = 0;
  for (int64_t n = 1; n <= 4; ++n) maxX = std::max(maxX, NodeAt(n).x);
  EXPECT_DOUBLE_EQ(maxX, 1.0) << "1000 mm";
  EXPECT_EQ(NewestUndoName(), ProgramText(kTextSTLImportUndo) + " (" + binary + ")");

  // Undo takes the whole import back.
  Run("acUndo");
  EXPECT_EQ(Counts(), (std::vector<int64_t>{0, 0, 0}));
  ImportFile(binary, 4, true);
  ASSERT_EQ(Counts(), (std::vector<int64_t>{4, 5, 2}));
  EXPECT_EQ(openedIn_, folder_.Path());
  EXPECT_EQ(openedFilter_, itSTL);

  // The text triangle added: it shares the square's edge from (1, 0, 0) to
  // (1, 1, 0), so one node, two lines and a surface come.
  ImportFile(text, 4, false);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_EQ(Counts(), (std::vector<int64_t>{5, 7, 3}));
  EXPECT_EQ(NewestUndoName(), ProgramText(kTextSTLImportUndo) + " (" + text + ")");
  Run("acUndo");
  EXPECT_EQ(Counts(), (std::vector<int64_t>{4, 5, 2}));
  ImportFile(text, 4, false);
  ASSERT_EQ(Counts(), (std::vector<int64_t>{5, 7, 3}));

  // Saved and opened again: the surfaces are there.
  const std::string model = folder_.File("Imported.kvs");
  responder_.FileNames = {model};
  Run("acMentesNevvel");
  Open(model);
  ASSERT_EQ(Counts(), (std::vector<int64_t>{5, 7, 3}));
  double maxZ = 0;
  for (int64_t n = 1; n <= 5; ++n) maxZ = std::max(maxZ, NodeAt(n).z);
  EXPECT_NEAR(maxZ, 0.8, 1e-6);
  for (int64_t s = 1; s <= 3; ++s) EXPECT_EQ(+Db().Surfaces().Surface(s).CornerCount, 3) << s;
}

TEST_F(ImportUseCase, AFileOfNoKnownTypeSaysSoAndStillKeepsTheFolderAndFilter) {
  const std::string other = folder_.File("notes.txt");
  std::ofstream(other) << "not a model\n";
  ImportFile(other, 3, true);
  EXPECT_EQ(optionsShown_, 0);
  ASSERT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_EQ(ShownWindowBoxes()[0], ProgramText(kTextImportError) + "|" + ProgramText(kTextImportUnknownType));
  EXPECT_EQ(ini_->GetImportType(), 3);
  EXPECT_EQ(ini_->GetLastImportFolder(), folder_.Path());
  EXPECT_EQ(Counts(), (std::vector<int64_t>{0, 0, 0}));
}

TEST_F(ImportUseCase, AnArchitecturalModelReplacesTheKeptOneAndAnUnreadableFileKeepsIt) {
  const std::string building = WriteImportUseAch(folder_.File("Building.ACH"), true);
  ImportFile(building, 5, true);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(ini_->GetImportType(), itArchModel);
  ASSERT_EQ(Db().Arch().GetObjectCount(), 4);
  EXPECT_EQ(NewestUndoName(), ProgramText(kTextArchImportUndo) + " (" + building + ")");
  // The same file again replaces the objects instead of adding to them.
  ImportFile(building, 2, true);
  EXPECT_EQ(Db().Arch().GetObjectCount(), 4);
  // A file without objects says so and leaves the building.
  const std::string empty = WriteImportUseAch(folder_.File("Empty.ach"), false);
  ImportFile(empty, 2, true);
  ASSERT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_NE(ShownWindowBoxes()[0].find(empty), std::string::npos) << ShownWindowBoxes()[0];
  EXPECT_EQ(Db().Arch().GetObjectCount(), 4);
  EXPECT_EQ(Counts(), (std::vector<int64_t>{0, 0, 0}));
  // Undone back to before the first import: no building.
  Run("acUndo");
  Run("acUndo");
  Run("acUndo");
  EXPECT_EQ(Db().Arch().GetObjectCount(), 0);
}

TEST_F(ImportUseCase, AnotherModelIsMergedAsOneUndoStepAndStaysAfterSaveAndOpen) {
  // The open model: two bars along x; the other: two bars along y from
  // (5, 0, 0), its first node on nothing of the open model.
  ImportUseTwoBars(Db(), {0, 0, 0}, {1, 0, 0});
  TKorvDataBase other;
  other.Create();
  ImportUseTwoBars(other, {5, 0, 0}, {0, 1, 0});
  const int32_t firstBar = 1;
  other.Parts().AddMembers(other.Parts().AddNamedPart("Tower", {}), 1, &firstBar, pmLine);
  other.Parts().SetPartShown(1, false);  // hidden where it was made
  ASSERT_TRUE(other.Save(folder_.File("Other"), false));
  const std::string file = folder_.File("Other.kvs");
  const std::string undoBefore = NewestUndoName();

  // A cancelled dialog records nothing and changes nothing.
  ImportModelFile(file, false);
  EXPECT_EQ(optionsShown_, 1);
  EXPECT_EQ(Counts(), (std::vector<int64_t>{3, 2, 0}));
  EXPECT_EQ(NewestUndoName(), undoBefore);

  ImportModelFile(file);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_NE(mergeCaption_.find("Other.kvs"), std::string::npos) << mergeCaption_;
  EXPECT_TRUE(placementShown_);
  EXPECT_EQ(ini_->GetImportType(), itModel);
  ASSERT_EQ(Counts(), (std::vector<int64_t>{6, 4, 0}));
  // The other model's last node: (5, 2, 0), numbered after the open model's three.
  EXPECT_DOUBLE_EQ(NodeAt(6).x, 5.0);
  EXPECT_DOUBLE_EQ(NodeAt(6).y, 2.0);
  EXPECT_EQ(+Db().Lines().Line(4).N1, 5);
  EXPECT_EQ(+Db().Lines().Line(4).N2, 6);
  EXPECT_EQ(NewestUndoName(), ProgramText(kTextKVSImportUndo) + " (" + file + ")");
  // The merged part, on the merged first bar, is shown in every view.
  ASSERT_EQ(Db().Parts().Count(), 1);
  for (int32_t k = 1; k <= window_->Desktop->ViewCount(); ++k)
    EXPECT_TRUE(window_->Desktop->View(k)->PartsShown.Count() >= 1 && window_->Desktop->View(k)->PartsShown.GetValue(1))
        << k;

  Run("acUndo");
  EXPECT_EQ(Counts(), (std::vector<int64_t>{3, 2, 0}));
  ImportModelFile(file);
  ASSERT_EQ(Counts(), (std::vector<int64_t>{6, 4, 0}));

  // A file that is no model says so and changes nothing.
  const std::string junk = folder_.File("Junk.kvs");
  std::ofstream(junk, std::ios::binary) << std::string(100, 'x');
  const std::string undoMerged = NewestUndoName();
  ImportModelFile(junk);
  EXPECT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_EQ(Counts(), (std::vector<int64_t>{6, 4, 0}));
  EXPECT_EQ(NewestUndoName(), undoMerged);

  // A model file cut short says that it is damaged, names itself, and
  // merges none of what lies before the cut.
  const std::string cut = folder_.File("Cut.kvs");
  {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  ImportModelFile(cut);
  ASSERT_EQ(ShownWindowBoxes().size(), 2u);
  EXPECT_NE(ShownWindowBoxes()[1].find(ProgramText(kTextDamagedModel)), std::string::npos)
      << ShownWindowBoxes()[1];
  EXPECT_NE(ShownWindowBoxes()[1].find(cut), std::string::npos) << ShownWindowBoxes()[1];
  EXPECT_EQ(Counts(), (std::vector<int64_t>{6, 4, 0}));
  EXPECT_EQ(NewestUndoName(), undoMerged);

  const std::string model = folder_.File("Merged.kvs");
  responder_.FileNames = {model};
  Run("acMentesNevvel");
  Open(model);
  ASSERT_EQ(Counts(), (std::vector<int64_t>{6, 4, 0}));
  EXPECT_DOUBLE_EQ(NodeAt(6).y, 2.0);
}

TEST_F(ImportUseCase, MergedBarsCrossingTheModelsOwnAreSplitWhenAutomaticIntersectionIsOn) {
  // The open model: bars (0..1, 0, 0) and (1..2, 0, 0); the other: bars
  // (1.5, -0.5..0.5, 0) and (1.5, 0.5..1.5, 0). Its first bar crosses the
  // second bar here at (1.5, 0, 0).
  ImportUseTwoBars(Db(), {0, 0, 0}, {1, 0, 0});
  TKorvDataBase other;
  other.Create();
  ImportUseTwoBars(other, {1.5, -0.5, 0}, {0, 1, 0});
  ASSERT_TRUE(other.Save(folder_.File("Crossing"), false));
  const std::string file = folder_.File("Crossing.kvs");
  // Off: 3 + 3 nodes, 2 + 2 bars.
  Db().ModelSettings.AutoIntersect = 0;
  ImportModelFile(file);
  EXPECT_EQ(Counts(), (std::vector<int64_t>{6, 4, 0}));
  Run("acUndo");
  ASSERT_EQ(Counts(), (std::vector<int64_t>{3, 2, 0}));
  // On: a seventh node at the crossing splits both bars, in the same undo step.
  Db().ModelSettings.AutoIntersect = 1;
  ImportModelFile(file);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_EQ(Counts(), (std::vector<int64_t>{7, 6, 0}));
  EXPECT_DOUBLE_EQ(NodeAt(7).x, 1.5);
  EXPECT_DOUBLE_EQ(NodeAt(7).y, 0.0);
  int atCrossing = 0;
  for (int64_t l = 1; l <= Db().Lines().Count(); ++l)
    atCrossing += Db().Lines().Line(l).N1 == 7 || Db().Lines().Line(l).N2 == 7;
  EXPECT_EQ(atCrossing, 4);
  EXPECT_EQ(NewestUndoName(), ProgramText(kTextKVSImportUndo) + " (" + file + ")");
  Run("acUndo");
  EXPECT_EQ(Counts(), (std::vector<int64_t>{3, 2, 0}));
}

TEST_F(ImportUseCase, AnotherModelPlacedByAPickPutsItsBasePointThere) {
  ImportUseTwoBars(Db(), {0, 0, 0}, {1, 0, 0});
  // Its first node is the base point in every kind of view: the smallest
  // sum of any two axes, ties by y or z, then the first.
  TKorvDataBase other;
  other.Create();
  ImportUseTwoBars(other, {5, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(other.Save(folder_.File("Placed"), false));
  const std::string file = folder_.File("Placed.kvs");
  bool cancel = true;
  int picks = 0;
  TKVSImportTaszk::PlacingPump() = [&cancel, &picks] {
    auto* t = dynamic_cast<TKVSElhelyezoTaszk*>(TaskManager->CurrentTask);
    if (!t) return false;
    ++picks;
    // The cursor holds the other model with its base point at the origin.
    auto* cursor = dynamic_cast<TKVSCursor*>(t->AuxCursor());
    EXPECT_TRUE(cursor && cursor->Model == t->Model() && t->Model());
    EXPECT_DOUBLE_EQ(t->Placing().Base.x, 5.0);
    EXPECT_DOUBLE_EQ(t->Placing().BoxMax.y, 2.0);
    if (cancel) {
      t->Cancel();
    } else {
      t->Identifier()->Clear();
      t->AuxCursor()->SetMark({20, 0, 0});
      t->Execute();
    }
    Application->ProcessMessages();
    return true;
  };
  // Esc while placing: nothing merged, no undo step.
  const std::string undoBefore = NewestUndoName();
  ImportModelFile(file, true, true);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(Counts(), (std::vector<int64_t>{3, 2, 0}));
  EXPECT_EQ(NewestUndoName(), undoBefore);
  // A pick at (20, 0, 0): the model moves by (15, 0, 0).
  cancel = false;
  ImportModelFile(file, true, true);
  TKVSImportTaszk::PlacingPump() = nullptr;
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_EQ(Counts(), (std::vector<int64_t>{6, 4, 0}));
  EXPECT_DOUBLE_EQ(NodeAt(4).x, 20.0);
  EXPECT_DOUBLE_EQ(NodeAt(6).x, 20.0);
  EXPECT_DOUBLE_EQ(NodeAt(6).y, 2.0);
  EXPECT_EQ(NewestUndoName(), ProgramText(kTextKVSImportUndo) + " (" + file + ")");
  EXPECT_EQ(TaskManager->CurrentTask == nullptr || !dynamic_cast<TKVSElhelyezoTaszk*>(TaskManager->CurrentTask), true);
}
