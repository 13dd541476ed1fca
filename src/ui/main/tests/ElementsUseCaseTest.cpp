// An engineer gives a frame and a slab their elements in the real main
// window: on the elements page the frame's lines become steel beams of a
// section, both taken from the libraries, the top beam pinned at its start; a closed outline becomes a
// domain, a plate 0.25 thick; a
// loop inside it becomes an opening; the domain is meshed at 0.5; a domain
// that cannot be meshed shows its places selected and changes nothing;
// undo takes the mesh back and redo brings it again; the model saved and
// reopened holds the same domains, attributes and mesh. Two ribs of
// different eccentricities, modified together or selected with a line the
// dialog makes a rib, keep each their own through a save and reopen.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/FeluletTaszk.h"
#include "edit/elements/frmFelulet.h"
#include "edit/elements/frmMesh.h"
#include "edit/elements/frmRud.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "sections/SzelvenyList.h"
#include "solver/WorkerPool.h"
#include "ui/main/LibraryImports.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/TaskObj.h"

namespace {

std::string ElementUseTables(TKorvDataBase& db) {
  TDBRegioObj& d = db.Domains();
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Lines().Attrs()) +
         "|" + fixture::Bytes(db.Surfaces()) + "|" + fixture::Bytes(d.IndexStore()) + "|" +
         fixture::Bytes(d.DataStore()) + "|" + fixture::Bytes(d.Holes().DataStore()) + "|" +
         fixture::Bytes(d.HoleEdges().DataStore());
}

// The material library with the steel chosen.
struct TUseCaseSteelLibrary : TMaterialLibraryView {
  bool Empty() const override { return false; }
  int32_t ShowModal() override { return mrOk; }
  std::vector<TMaterialRec> Chosen() const override {
    TMaterialRec m{};
    m.Kind = mkSteel;
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    return {m};
  }
};

// The section library with one rolled section chosen.
struct TUseCaseSectionLibrary : TSectionSourceView {
  TSzelvenyList list;
  TUseCaseSectionLibrary() {
    list.CreatePlain();
    TSzelvenyRec section{};
    section.Name.Set("HEA 200");
    section.A = 5.38e-3;
    section.Width = 0.2;
    section.Height = 0.19;
    list.PutSection(1, section);
  }
  bool Empty() const override { return false; }
  int32_t ShowModal() override { return mrOk; }
  TSzelvenyList& Chosen() override { return list; }
};

class ElementsUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Name.Set("C25/30");
    m.Ex = 3.1e7;
    Db().Materials().AddMaterial(m);
    // The steel and the beams' section come from the libraries, through the
    // bar dialog's library buttons; these stand in for the library windows.
    CreateMaterialLibraryView = [] { return std::make_unique<TUseCaseSteelLibrary>(); };
    CreateSectionLibraryView = [](int32_t) { return std::make_unique<TUseCaseSectionLibrary>(); };
    ShowPage(1);
  }
  void TearDown() override {
    CreateMaterialLibraryView = nullptr;
    CreateSectionLibraryView = nullptr;
    ShownMainWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_elements.ini"; }
  // A closed loop of plain lines through the corners; its lines.
  std::vector<int32_t> Loop(const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n, lines;
    for (const auto& c : corners) n.push_back(int32_t(Db().Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    for (size_t k = 0; k < n.size(); ++k) lines.push_back(int32_t(fixture::AddLine(Db(), n[k], n[(k + 1) % n.size()])));
    return lines;
  }
  TRegioPoliDataA Edges(const std::vector<int32_t>& lines) {
    TRegioPoliDataA edges;
    for (const int32_t l : lines) edges.push_back({l, 1});
    return edges;
  }
};

}  // namespace

TEST_F(ElementsUseCase, AFrameAndASlabGetTheirElementsAreMeshedUndoneSavedAndReopened) {
  // A portal frame: two columns and a beam, the beam pinned at its start.
  const int32_t n1 = int32_t(Db().Nodes().AddNode({0, -4, 0}, 0, false, 0));
  const int32_t n2 = int32_t(Db().Nodes().AddNode({0, -4, 3}, 0, false, 0));
  const int32_t n3 = int32_t(Db().Nodes().AddNode({6, -4, 3}, 0, false, 0));
  const int32_t n4 = int32_t(Db().Nodes().AddNode({6, -4, 0}, 0, false, 0));
  const std::vector<int32_t> frame = {int32_t(fixture::AddLine(Db(), n1, n2)), int32_t(fixture::AddLine(Db(), n2, n3)),
                                      int32_t(fixture::AddLine(Db(), n3, n4))};
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    d->SetElementKind(1);
    d->ShowKindPanel();
    if (d->coAnyag->Items()->IndexOf("S235") >= 0 || d->coSzelv->Items()->Count() > 0) return int(mrCancel);
    d->btnAnyagtar->Click();
    d->btnSzelvenytar->Click();
    if (d->coAnyag->Text() != "S235" || d->coSzelv->Text() != "HEA 200") return int(mrCancel);
    d->coLokx->SetItemIndex(0);
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  SelectOnly(frame);
  Run("acRud");
  SelectOnly({frame[1]});
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    d->cbMore->SetChecked(true);
    d->ShowKindPanel();
    d->StartCode = "00000X";
    d->EndCode = "000000";
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  Run("acRud");
  for (const int32_t l : frame) {
    ASSERT_EQ(Db().Lines().GetKind(l), lkBeam);
    EXPECT_EQ(Db().Lines().Attr(l).Material, 2);
    EXPECT_EQ(Db().Lines().Attr(l).Section, 1);
  }
  EXPECT_EQ(Db().Lines().Attr(frame[1]).Beam.Ends[0][5].Connection, 1) << "pinned at the start";
  EXPECT_EQ(Db().Lines().Attr(frame[0]).Beam.Ends[0][5].Connection, 0);

  const std::vector<int32_t> outline = Loop({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
  const std::vector<int32_t> opening = Loop({{4, 2}, {6, 2}, {6, 4}, {4, 4}});
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    if (!d) return int(mrCancel);
    d->rgTipus->SetItemIndex(2);
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("C25/30"));
    d->lmVast->SetValueExt(0.25);
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  SelectOnly(outline);
  Run("acTartomany");
  ASSERT_EQ(Db().Domains().Count(), 1);
  TDomainRec slab;
  Db().Domains().GetDomain(1, slab);
  EXPECT_EQ(Val(slab.Props.Kind), 3);
  EXPECT_EQ(Val(slab.Props.Material), 1);
  EXPECT_FLOAT_EQ(Val(slab.Props.Thickness), 0.25f);

  SelectOnly(opening);
  Run("acLyuk");
  EXPECT_EQ(Db().Domains().Count(), 1);
  EXPECT_EQ(Db().Domains().HoleCount(1), 1);
  const std::string unmeshed = ElementUseTables(Db());

  Db().Domains().SetFlag(1, kFlagsSelected, true);
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmMesh*>(&f);
    if (!d) return int(mrCancel);
    d->SetMeshSize(0.5);
    return int(mrOk);
  };
  Run("acHaloGeneralas");
  ASSERT_GT(Db().Surfaces().Count(), 300) << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes().back());
  for (int64_t s = 1; s <= Db().Surfaces().Count(); ++s) {
    ASSERT_EQ(Val(Db().Surfaces().Surface(s).Kind), 3);
    ASSERT_FLOAT_EQ(Val(Db().Surfaces().Surface(s).Thickness), 0.25f);
  }
  const std::string meshed = ElementUseTables(Db());

  Run("acUndo");
  EXPECT_EQ(Db().Surfaces().Count(), 0);
  EXPECT_TRUE(ElementUseTables(Db()) == unmeshed);
  Run("acRedo");
  EXPECT_TRUE(ElementUseTables(Db()) == meshed);

  const std::string file = folder_.File("Slab.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_TRUE(ElementUseTables(Db()) == meshed) << "the same domains and mesh after the reopen";

  // A domain whose opening runs across its edge cannot be meshed: the
  // places the mesher names become the selection and the model stays.
  const int64_t bad = fixture::AddDomain(Db(), Edges(Loop({{20, 0}, {30, 0}, {30, 6}, {20, 6}})), ekPlate);
  fixture::AddHole(Db(), bad, Edges(Loop({{29.9, 3}, {30.5, 3}, {30.5, 4}, {29.9, 4}})));
  Db().Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
  const std::string withBad = ElementUseTables(Db());
  Db().SelectAll(false);
  Db().Domains().SetFlag(bad, kFlagsSelected, true);
  ShownWindowBoxes().clear();
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmMesh*>(&f);
    if (!d) return int(mrCancel);
    d->SetMeshSize(2);
    return int(mrOk);
  };
  Run("acHaloGeneralas");
  EXPECT_TRUE(ElementUseTables(Db()) == withBad);
  ASSERT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_EQ(ShownWindowBoxes()[0].rfind(ProgramText(1697) + "|", 0), 0u);
  EXPECT_GT(Db().Nodes().SelectedCount(), 0) << "the places the mesher names are selected";
}

// Two plates side by side, a rib on the outer edge of each with its own
// eccentricity: both ribs modified at once with the eccentricity box ticked
// and its field left empty, then selected again with the shared edge that
// the dialog makes a rib, keep each their own, saved and reopened.
TEST_F(ElementsUseCase, RibsOfDifferentEccentricitiesKeepTheirOwnThroughTheBarDialog) {
  TSzelvenyRec section{};
  section.Name.Set("R 30x50");
  section.A = 0.15;
  section.Width = 0.3;
  section.Height = 0.5;
  Db().Sections().AddSection(section);
  std::vector<int32_t> n;
  for (const auto& [x, y] : std::vector<std::array<double, 2>>{{0, 0}, {2, 0}, {4, 0}, {0, 2}, {2, 2}, {4, 2}})
    n.push_back(int32_t(Db().Nodes().AddNode({x, y, 0}, 0, false, 0)));
  auto line = [&](size_t a, size_t b) { return int32_t(fixture::AddLine(Db(), n[a], n[b])); };
  const int32_t l01 = line(0, 1), l12 = line(1, 2), l14 = line(1, 4);
  const int64_t plates[2] = {fixture::AddSurface(Db(), {n[0], n[1], n[4], n[3]}, {l01, l14, line(4, 3), line(3, 0)},
                                                 ekPlate, 1, 0.2f),
                             fixture::AddSurface(Db(), {n[1], n[2], n[5], n[4]}, {l12, line(2, 5), line(5, 4), l14},
                                                 ekPlate, 1, 0.2f)};
  const int32_t ribs[2] = {l01, l12};
  const float own[2] = {0.1f, 0.3f};
  for (int k = 0; k < 2; ++k) {
    Db().Lines().SetKind(ribs[k], lkRib);
    TLineAttrRec a = Db().Lines().Attr(ribs[k]);
    a.Material = 1;
    a.Section = 1;
    a.Direction = 1;
    a.Rib.Surface[0] = int32_t(plates[k]);
    a.Rib.EccentricityZ = own[k];
    Db().Lines().PutAttr(ribs[k], a);
  }
  Db().UpdateGeometry();
  Db().Changed({ckModified});

  TTestResponder r;
  bool shownEmpty = false;
  r.OnShowModal = [&shownEmpty](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d || d->Mode != 1) return int(mrCancel);
    d->SetElementKind(2);
    d->ShowKindPanel();
    shownEmpty = !d->lmExc->HasSisterText();
    d->cbMore->SetChecked(true);
    d->cbMore->OnClick(d->cbMore);
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  SelectOnly({ribs[0], ribs[1]});
  Run("acRud");
  EXPECT_TRUE(shownEmpty) << "different eccentricities show none";
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(Db().Lines().GetKind(ribs[k]), lkRib);
    EXPECT_FLOAT_EQ(Db().Lines().Attr(ribs[k]).Rib.EccentricityZ, own[k]) << "rib " << k;
  }

  // The shared edge made a rib too, with both ribs still selected: the
  // dialog defines, and its empty field is no eccentricity for the ribs.
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d || d->Mode != 0) return int(mrCancel);
    d->SetElementKind(2);
    d->ShowKindPanel();
    d->coAnyag->SetItemIndex(0);
    d->coSzelv->SetItemIndex(0);
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  SelectOnly({ribs[0], ribs[1], l14});
  Run("acRud");
  ASSERT_EQ(Db().Lines().GetKind(l14), lkRib) << "the shared edge is a rib now";
  for (int k = 0; k < 2; ++k) EXPECT_FLOAT_EQ(Db().Lines().Attr(ribs[k]).Rib.EccentricityZ, own[k]) << "rib " << k;

  const std::string file = folder_.File("Ribs.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(Db().Lines().GetKind(ribs[k]), lkRib) << "after the reopen";
    EXPECT_FLOAT_EQ(Db().Lines().Attr(ribs[k]).Rib.EccentricityZ, own[k]) << "rib " << k << " after the reopen";
  }
}

// Several slabs selected in the window are meshed with one use of the mesh
// tool, side by side on the worker threads: the model is the one a run on
// one thread gives, byte for byte, and one undo takes all the meshes back.
TEST_F(ElementsUseCase, SeveralSlabsAreMeshedSideBySideAsInTurn) {
  const fixture::TForcedThreadsReset restore;
  for (int k = 0; k < 4; ++k) {
    const double x = 12.0 * k;
    const int64_t d = fixture::AddDomain(Db(), Edges(Loop({{x, 0}, {x + 10, 0}, {x + 10, 6}, {x, 6}})), ekPlate);
    fixture::AddHole(Db(), d, Edges(Loop({{x + 4, 2}, {x + 6, 2}, {x + 6, 4}, {x + 4, 4}})));
  }
  Db().Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
  const std::string unmeshed = ElementUseTables(Db());
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmMesh*>(&f);
    if (!d) return int(mrCancel);
    d->SetMeshSize(0.4);
    return int(mrOk);
  };
  std::string inTurn;
  for (const int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    Db().SelectAll(false);
    for (int64_t d = 1; d <= Db().Domains().Count(); ++d) Db().Domains().SetFlag(d, kFlagsSelected, true);
    Run("acHaloGeneralas");
    for (int64_t d = 1; d <= Db().Domains().Count(); ++d) EXPECT_GT(Db().Domains().SurfacesOf(d).size(), 300u) << d;
    const std::string meshed = ElementUseTables(Db());
    if (threads == 1)
      inTurn = meshed;
    else
      EXPECT_TRUE(meshed == inTurn) << "the meshes made side by side are the ones made in turn";
    Run("acUndo");
    EXPECT_TRUE(ElementUseTables(Db()) == unmeshed);
  }
}
