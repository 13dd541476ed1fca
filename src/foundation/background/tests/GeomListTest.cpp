// The background geometry: deletions renumber regions and layers, searches
// and transforms keep arcs whole, by-layer attributes resolve, merges rename
// clashing layers and drawings, and the whole geometry round-trips as one block.
#include "foundation/background/GeomList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/geometry/ArcGeom.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/Strings.h"
#include "platform/system/SysFiles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void WriteText(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

std::vector<int32_t> Values(const TSwapLong& s) {
  std::vector<int32_t> v;
  for (int64_t i = 1; i <= s.Count(); ++i) v.push_back(s.GetValue(i));
  return v;
}

GeomItemHeader Head(int32_t layer, int32_t color = -1) { return {layer, color, -1, -1.0f}; }

int64_t AddPoint(TGeomList& g, int32_t layer, double x, double y = 0) {
  TGeomPointRec r{Head(layer), {x, y, 0}};
  return g.Points().AppendRecord(&r);
}

int64_t AddLine(TGeomList& g, int32_t layer, TVector3 a, TVector3 b) {
  TGeomLineRec r{Head(layer), a, b};
  return g.Lines().AppendRecord(&r);
}

int64_t AddArc(TGeomList& g, int32_t layer, TVector3 c, double radius, double sweep) {
  TGeomArcRec r{Head(layer), {c.x + radius, c.y, c.z}, sweep, c, {0, 0, 1}};
  return g.Arcs().AppendRecord(&r);
}

TGeomPointRec Point(TGeomList& g, int64_t i) {
  TGeomPointRec r{};
  g.Points().Records().Get(i, &r);
  return r;
}

TGeomArcRec Arc(TGeomList& g, int64_t i) {
  TGeomArcRec r{};
  g.Arcs().Records().Get(i, &r);
  return r;
}

std::string LayerName(TGeomList& g, int32_t i) {
  TLayerRec r;
  g.GetLayerRecord(i, r);
  return r.Name.Get();
}

// A geometry with five layers L1..L5.
void FiveLayers(TGeomList& g) {
  for (int32_t l = 1; l <= 5; ++l)
    g.AddLayer(l, "L" + std::to_string(l), 0x000080 * l, uint8_t(l), 0.1f * float(l), 1);
}

TEST(GeomClass, DeletingAnItemRenumbersRegionsAndDropsThoseThatUsedIt) {
  TGeomList g;
  FiveLayers(g);
  for (int i = 1; i <= 5; ++i) AddPoint(g, 1, i);
  g.Regions().AddRegion({{kGeomPoints, 2, 7}, {kGeomPoints, 5, 0}});
  g.Regions().AddRegion({{kGeomPoints, 4, 9}, {kGeomPoints, 1, 0}});
  g.Regions().SelectAll(true);  // the user's selection of regions survives
  std::vector<int32_t> seen;
  g.OnRenumber = [&](TGeomClass* store, TSwapLong& map) {
    EXPECT_EQ(store, &g.Points());
    seen = Values(map);
  };
  g.Points().DeleteMarked(2);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 2, 3, 4}));
  ASSERT_EQ(g.Points().Count(), 4);
  EXPECT_EQ(Point(g, 2).P.x, 3);
  ASSERT_EQ(g.Regions().Count(), 1);
  TGeomRgnDataArray items;
  g.Regions().GetItems(1, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Index, 3);
  EXPECT_EQ(items[0].Extra, 9);
  EXPECT_EQ(items[1].Index, 1);
  EXPECT_TRUE(g.Regions().HasFlag(1, kFlagsSelected));
  EXPECT_EQ(g.Regions().GetLayer(1), 1);
  EXPECT_EQ(g.Regions().GetLayer(2), 0);

  // Nothing selected: nothing goes, the event still comes with the identity.
  seen.clear();
  g.Points().DeleteMarked(0);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(g.Points().Count(), 4);
}

TEST(GeomClass, FindItemMatchesLinesEitherWayAndArcsWithinTheAngle) {
  TGeomList g;
  FiveLayers(g);
  AddLine(g, 2, {0, 0, 0}, {1, 0, 0});
  AddLine(g, 1, {0, 0, 0}, {4, 0, 0});
  TGeomLineRec swapped{Head(1), {4, 0, 0.005}, {0, 0.005, 0}};
  EXPECT_EQ(g.Lines().FindItem(&swapped, 0.01), 2);
  swapped.Head.Layer = 3;
  EXPECT_EQ(g.Lines().FindItem(&swapped, 0.01), 0);

  AddArc(g, 1, {0, 0, 0}, 10, 1.0);
  TGeomArcRec want = Arc(g, 1);
  const double limit = std::atan(0.001);
  want.Sweep = 1.0 + limit * 0.999;
  EXPECT_EQ(g.Arcs().FindItem(&want, 0.01), 1);
  want.Sweep = 1.0 + limit * 1.001;
  EXPECT_EQ(g.Arcs().FindItem(&want, 0.01), 0);

  TGeomPointRec p{Head(1), {0, 0, 0}};
  EXPECT_EQ(g.Points().FindItem(&p, 1), 0);
}

TEST(GeomClass, CopiesKeepOrReplaceTheLayerAndMoveThePoints) {
  TGeomList from, to;
  FiveLayers(from);
  AddArc(from, 2, {1, 1, 0}, 2, kPi);
  EXPECT_EQ(to.Arcs().CopyFrom(from, 1, 0, {10, 0, 0}, 0), 1);
  EXPECT_EQ(to.Arcs().CopyFrom(from, 1, 0, {0, 0, 0}, 5), 2);
  EXPECT_EQ(to.Arcs().CopyFrom(from, 7, 0, {0, 0, 0}, 5), 0);
  EXPECT_EQ(to.Regions().CopyFrom(from, 1, 0, {0, 0, 0}, 5), 0);
  EXPECT_EQ(Arc(to, 1).Head.Layer, 2);
  EXPECT_EQ(Arc(to, 1).Centre.x, 11);
  EXPECT_EQ(Arc(to, 1).Start.x, 13);
  EXPECT_EQ(Arc(to, 1).Sweep, kPi);
  EXPECT_EQ(Arc(to, 2).Head.Layer, 5);
  EXPECT_EQ(to.Arcs().Flags().Count(), 2);
}

TEST(GeomClass, AMirroredArcKeepsItsPointsAndReversesItsNormal) {
  TGeomList g;
  FiveLayers(g);
  AddArc(g, 1, {0, 0, 0}, 2, kPi);  // from (2,0) through (0,2) to (-2,0)
  g.Arcs().Transform(1, [](TVector3& p) { p.y = -p.y; });
  const TGeomArcRec a = Arc(g, 1);
  EXPECT_NEAR(a.Normal.z, -1, 1e-12);
  EXPECT_EQ(a.Sweep, kPi);
  TVector3 mid;
  PointOnCircleAtAngle(a.Centre, a.Start, a.Normal, kPi / 2, mid);
  EXPECT_NEAR(mid.x, 0, 1e-12);
  EXPECT_NEAR(mid.y, -2, 1e-12);
}

TEST(GeomList, PolylinesOfVisibleLayersCarryKindLayerAndArcChords) {
  TGeomList g;
  FiveLayers(g);
  g.Layers().SetLayerFlag(3, false);
  AddPoint(g, 1, 0);
  AddLine(g, 3, {0, 0, 0}, {1, 0, 0});  // hidden layer
  AddLine(g, 2, {0, 0, 0}, {1, 0, 0});
  AddArc(g, 4, {0, 0, 0}, 8, kPi / 2);
  // Divisor 4: chord tolerance R/4 = 2, whatever the chord argument says.
  auto list = g.BuildPolylineList(4, 0, 1e-6);
  ASSERT_EQ(list->Count(), 3);
  TAzonPoliRec e;
  list->GetEntry(3, e);
  EXPECT_EQ(e.CurveMark, 1);
  EXPECT_EQ(e.Kind, kGeomArcs);
  int32_t layer = 0;
  std::memcpy(&layer, reinterpret_cast<const uint8_t*>(&e) + 65, 4);
  EXPECT_EQ(layer, 4);
  TVector3A want;
  ArcPointsByChord({0, 0, 0}, {8, 0, 0}, {0, 0, 1}, kPi / 2, 2.0, want);
  std::vector<TVector3> pts;
  EXPECT_EQ(list->GetPolygon(3, pts), int64_t(want.size()));
  list->GetEntry(2, e);
  EXPECT_EQ(e.ItemNumber, 2);  // the second line: the first lies on a hidden layer
  EXPECT_EQ(e.Kind, kGeomLines);
}

TEST(GeomList, ByLayerAttributesResolve) {
  ScratchFolder folder;
  TKorvIniFile ini(folder.File("User_test.ini"));
  ProgramSettings = &ini;
  TGeomList g;
  g.DefaultColor = 0x123456;
  g.AddLayer(1, "Ghost", uint32_t(-3), 2, 0.5f, 1);
  g.AddLayer(2, "White", 0xFFFFFF, 3, 0.7f, 1);
  EXPECT_EQ(g.ResolveColor(1, -1), 0x123456);
  EXPECT_EQ(g.ResolveColor(9, -1), 0x123456);
  EXPECT_EQ(g.ResolveColor(1, -2), 0x123456);
  EXPECT_EQ(g.ResolveColor(1, 0x0000FF), 0x0000FF);
  EXPECT_EQ(g.ResolveColor(2, -1), 0x123456);  // scheme 1: white vanishes
  ini.SetColorScheme(4);
  EXPECT_EQ(g.ResolveColor(2, -1), 0xFFFFFF);
  EXPECT_EQ(g.ResolveColor(2, 0x050505), 0x123456);
  ProgramSettings = nullptr;
  EXPECT_EQ(g.ResolveWidth(0, -1), 0.25f);
  EXPECT_EQ(g.ResolveWidth(2, -1), 0.7f);
  EXPECT_EQ(g.ResolveWidth(2, -2), 0.25f);
  EXPECT_EQ(g.ResolveLineType(2, -1), 3);
  EXPECT_EQ(g.ResolveLineType(2, -2), 0);
  EXPECT_EQ(g.ResolveLineType(0, -1), 0);
}

TEST(GeomList, DeletingLayersMovesItemsAndDropsDrawingsLeftWithoutLayers) {
  TGeomList g;
  FiveLayers(g);
  AddPoint(g, 2, 1);
  AddPoint(g, 5, 2);
  AddLine(g, 4, {0, 0, 0}, {1, 0, 0});
  AddLine(g, 3, {0, 0, 0}, {1, 0, 0});  // drawn by hand on a drawing's layer
  auto plan = std::make_unique<TDXFFileRec>();
  plan->FileName = "/p/plan.dxf";
  plan->Layers.Add(3);
  g.DXFFiles().Add(std::move(plan));
  auto site = std::make_unique<TDXFFileRec>();
  site->FileName = "/p/site.dxf";
  site->Layers.Add(4);
  site->Layers.Add(5);
  g.DXFFiles().Add(std::move(site));
  g.UserLayers().Add(1);
  g.UserLayers().Add(5);
  g.UserLayers().SetCurrent(2);
  std::vector<int32_t> userMap;
  g.OnUserLayersRenumbered = [&](TSwapLong& map) { userMap = Values(map); };

  g.BeginLayerDelete();
  g.MarkLayerDeleted(2);
  g.MarkLayerDeleted(4);
  EXPECT_EQ(Values(g.Layers().KeepMap()), (std::vector<int32_t>{1, 0, 2, 0, 3}));
  g.ApplyLayerDeletes();
  EXPECT_EQ(userMap, (std::vector<int32_t>{1, 0, 2, 0, 3}));
  ASSERT_EQ(g.Points().Count(), 1);
  EXPECT_EQ(g.Points().GetLayer(1), 3);
  EXPECT_EQ(g.Lines().Count(), 1);
  EXPECT_EQ(g.Layers().Count(), 3);
  EXPECT_EQ(LayerName(g, 3), "L5");
  ASSERT_EQ(g.DXFFiles().Count(), 2);
  EXPECT_EQ(Values(g.DXFFiles().GetItem(1)->Layers), std::vector<int32_t>{3});
  EXPECT_EQ(g.UserLayers().CurrentLayer(), 3);

  // The drawing's layer goes, with the item drawn by hand on it.
  g.DXFFiles().RemoveFile(0);
  EXPECT_EQ(g.Lines().Count(), 0);
  EXPECT_EQ(g.DXFFiles().Count(), 1);
  EXPECT_EQ(g.DXFFiles().GetItem(0)->FileName, "/p/site.dxf");
  EXPECT_FALSE(g.HasDXFFile("/p/plan.dxf"));
  EXPECT_TRUE(g.HasDXFFile("/P/SITE.DXF"));
}

TEST(GeomList, MergingRenamesClashingLayersAndDrawings) {
  TGeomList mine, theirs;
  mine.AddLayer(1, "Walls", 0, 0, 0, 1);
  mine.AddLayer(2, "Walls_2", 0, 0, 0, 1);
  auto rec = std::make_unique<TDXFFileRec>();
  rec->FileName = "plan.dxf";
  rec->Layers.Add(1);
  mine.DXFFiles().Add(std::move(rec));
  auto rec0 = std::make_unique<TDXFFileRec>();
  rec0->FileName = "plan_0.dxf";
  rec0->Layers.Add(2);
  mine.DXFFiles().Add(std::move(rec0));

  theirs.AddLayer(1, "Walls", 0xFF, 1, 0.3f, 1);
  theirs.AddLayer(2, "Grid", 0xFF00, 2, 0.2f, 1);
  theirs.UserLayers().Add(1);
  auto other = std::make_unique<TDXFFileRec>();
  other->FileName = "plan.dxf";
  other->Layers.Add(2);
  theirs.DXFFiles().Add(std::move(other));
  AddPoint(theirs, 1, 1);
  AddPoint(theirs, 2, 2);
  theirs.Regions().AddRegion({{kGeomPoints, 1, 0}, {kGeomPoints, 2, 0}});

  mine.MergeFrom(theirs, {0, 0, 1}, 0);
  ASSERT_EQ(mine.Regions().Count(), 1);
  ASSERT_EQ(mine.Layers().Count(), 4);
  EXPECT_EQ(LayerName(mine, 3), "Walls_3");
  EXPECT_EQ(LayerName(mine, 4), "Grid");
  ASSERT_EQ(mine.DXFFiles().Count(), 3);
  EXPECT_EQ(mine.DXFFiles().GetItem(2)->FileName, "plan_1.dxf");
  EXPECT_EQ(Values(mine.DXFFiles().GetItem(2)->Layers), std::vector<int32_t>{4});
  EXPECT_EQ(mine.UserLayers().LayerAt(1), 3);
  ASSERT_EQ(mine.Points().Count(), 2);
  EXPECT_EQ(mine.Points().GetLayer(1), 3);
  EXPECT_EQ(mine.Points().GetLayer(2), 4);
  EXPECT_EQ(Point(mine, 2).P.z, 1);

  EXPECT_EQ(MaxLayerSuffix(mine.Layers(), "Walls"), 3);
  EXPECT_EQ(MaxLayerSuffix(mine.Layers(), "Roof"), -1);
  EXPECT_EQ(InsertBeforeExtension("/a.b/plan.dxf", "_0"), "/a.b/plan_0.dxf");
  EXPECT_EQ(InsertBeforeExtension("/a.b/plan", "_0"), "/a.b/plan");
}

TEST(GeomList, ImportingCopiesLayersItemsRegionsAndTheDrawingRecord) {
  TGeomList mine, read(false);
  mine.AddLayer(1, "Grid", 0, 0, 0, 1);
  read.AddLayer(1, "Walls", 0, 0, 0, 1);
  read.AddLayer(2, "Grid", 0, 0, 0, 1);
  read.ImportRecord().FileName = "x.dxf";
  AddLine(read, 1, {0, 0, 0}, {1, 0, 0});
  AddLine(read, 2, {1, 0, 0}, {1, 1, 0});
  AddArc(read, 2, {0, 0, 0}, 1, kPi / 2);
  read.Regions().AddRegion({{kGeomLines, 2, 0}, {kGeomArcs, 1, 0}});
  mine.ImportFrom(read, {5, 0, 0}, 0);
  EXPECT_EQ(Values(mine.LayerMap()), (std::vector<int32_t>{2, 1}));
  ASSERT_EQ(mine.DXFFiles().Count(), 1);
  EXPECT_EQ(Values(mine.DXFFiles().GetItem(0)->Layers), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(mine.Lines().GetLayer(2), 1);
  ASSERT_EQ(mine.Regions().Count(), 1);

  // A layer copied by a transform brings the region along, once.
  mine.CopyLayerTransformed(1, 0, [](TVector3& p) { p.z += 1; });
  EXPECT_EQ(mine.Lines().Count(), 3);
  EXPECT_EQ(mine.Arcs().Count(), 2);
  EXPECT_EQ(mine.Regions().Count(), 2);
  TGeomRgnDataArray items;
  mine.Regions().GetItems(2, items);
  EXPECT_EQ(items[0].Index, 3);
  EXPECT_EQ(items[1].Index, 2);
}

TEST(GeomList, UserLayersKeepAValidCurrentPosition) {
  TGeomList g;
  g.UserLayers().EnsureDefaultLayer();
  g.UserLayers().EnsureDefaultLayer();
  EXPECT_EQ(g.Layers().Count(), 1);
  EXPECT_EQ(g.UserLayers().Count(), 1);
  EXPECT_EQ(g.UserLayers().Current(), 1);
  g.AddLayer(2, "B", 0, 0, 0, 1);
  g.UserLayers().Add(2);
  g.UserLayers().SetCurrent(2);
  EXPECT_EQ(g.UserLayers().CurrentLayer(), 2);
  g.UserLayers().SetCurrent(3);
  EXPECT_EQ(g.UserLayers().Current(), 1);
  g.UserLayers().SetCurrent(0);
  EXPECT_EQ(g.UserLayers().Current(), 1);
  g.UserLayers().SelectLayer(2);
  EXPECT_EQ(g.UserLayers().Current(), 2);
  TStringList names;
  g.UserLayers().FillCombo(names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[1], "B");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(names.Objects(1)), 2u);
  TLayerRec r;
  g.UserLayers().GetLayerRecordAt(5, r);
  EXPECT_EQ(r.Id, 0);
}

TEST(GeomList, RoundTripsAsOneBlockAndSurvivesDamage) {
  TGeomList g;
  FiveLayers(g);
  AddPoint(g, 1, 1);
  AddLine(g, 2, {0, 0, 0}, {1, 2, 3});
  AddArc(g, 3, {0, 0, 0}, 1, 1);
  g.Regions().AddRegion({{kGeomLines, 1, 4}});
  g.Lines().SetFlag(1, kFlagsSelected, true);
  for (int f = 0; f < 2; ++f) {
    auto rec = std::make_unique<TDXFFileRec>();
    rec->FileName = f ? "/d/b.dxf" : "/d/ä.dxf";
    rec->FileTime = 46000.5 + f;
    rec->FileSize = 1234 + f;
    rec->Layers.Add(4 + f);
    rec->ChordTolerance = 0.01;
    rec->Scale = 1e-3;
    rec->LengthUnit = 4;
    rec->Offset = {1, 2, 3};
    rec->Option = 2;
    g.DXFFiles().Add(std::move(rec));
  }
  g.UserLayers().Add(1);
  g.UserLayers().Add(2);
  g.UserLayers().SetCurrent(2);

  TPackedFile file;
  file.Create();
  g.SaveToPacked(file, 606);
  TGeomList back;
  back.LoadFromPacked(file, 606);
  EXPECT_EQ(back.Layers().Count(), 5);
  EXPECT_EQ(back.TotalCount(), 4);
  EXPECT_TRUE(back.Lines().HasFlag(1, kFlagsSelected));
  EXPECT_EQ(back.Regions().GetLayer(1), 2);
  ASSERT_EQ(back.DXFFiles().Count(), 2);
  for (int f = 0; f < 2; ++f) {
    const TDXFFileRec& a = *g.DXFFiles().GetItem(f);
    const TDXFFileRec& b = *back.DXFFiles().GetItem(f);
    EXPECT_EQ(a.FileName, b.FileName);
    EXPECT_EQ(a.FileTime, b.FileTime);
    EXPECT_EQ(a.FileSize, b.FileSize);
    EXPECT_EQ(Values(a.Layers), Values(b.Layers));
    EXPECT_EQ(a.Scale, b.Scale);
    EXPECT_EQ(a.LengthUnit, b.LengthUnit);
    EXPECT_EQ(a.Offset.z, b.Offset.z);
    EXPECT_EQ(a.Option, b.Option);
  }
  EXPECT_EQ(back.UserLayers().Current(), 2);

  // A file list whose second record is cut short keeps the first.
  TPackedFile inner;
  inner.Create();
  TDXFFileList list(&g);
  for (int f = 0; f < 2; ++f) {
    auto rec = std::make_unique<TDXFFileRec>();
    rec->Assign(*g.DXFFiles().GetItem(f));
    list.Add(std::move(rec));
  }
  list.SaveToPacked(inner, 1001);
  std::vector<uint8_t> data(size_t(inner.GetBlockSize(1001)));
  inner.ReadBlock(1001, data.data(), int32_t(data.size()));
  inner.WriteBlock(1001, data.data(), int32_t(data.size()) - 10);
  TDXFFileList cut(&g);
  EXPECT_FALSE(cut.LoadFromPacked(inner, 1001));
  EXPECT_EQ(cut.Count(), 1);
  // An absurd name length is refused without taking the memory.
  const int32_t huge = 0x7FFFFFF0;
  std::memcpy(data.data() + 4, &huge, 4);
  inner.WriteBlock(1001, data.data(), int32_t(data.size()));
  EXPECT_FALSE(cut.LoadFromPacked(inner, 1001));
  EXPECT_EQ(cut.Count(), 0);

  // No block at all: an empty geometry.
  TPackedFile empty;
  empty.Create();
  TGeomList none;
  none.LoadFromPacked(empty, 606);
  EXPECT_EQ(none.TotalCount(), 0);
  EXPECT_EQ(none.UserLayers().Current(), 0);
}

// A stand-in reader: the drawing's geometry is one line on layer "Plan".
std::unique_ptr<TGeomList> ReadOneLine(const TDXFFileRec& rec, std::string& error) {
  if (rec.FileName.find("bad") != std::string::npos) {
    error = "cannot read";
    return nullptr;
  }
  auto g = std::make_unique<TGeomList>(false);
  g->AddLayer(1, "Plan", 0, 0, 0, 1);
  AddLine(*g, 1, {0, 0, 0}, {double(sys::FileSize(rec.FileName)), 0, 0});
  g->ImportRecord().Assign(rec);
  g->ImportRecord().Layers.Clear();
  sys::FileModifiedTime(rec.FileName, g->ImportRecord().FileTime);
  g->ImportRecord().FileSize = int32_t(sys::FileSize(rec.FileName));
  return g;
}

bool answer = true;
bool Answer(const std::string&, int32_t) { return answer; }
void Quiet(const std::string&) {}

TEST(GeomList, AChangedDrawingIsReadAgainAndTheModelsOwnItemsStay) {
  ScratchFolder folder;
  const std::string name = folder.File("plan.dxf");
  WriteText(name, "abc");
  DXFReadProc = ReadOneLine;
  AskYesNoProc = Answer;
  ShowErrorProc = Quiet;
  TGeomList g;
  g.AddLayer(1, "Mine", 0, 0, 0, 1);
  AddPoint(g, 1, 7);
  TDXFFileRec rec;
  rec.FileName = name;
  std::string error;
  auto first = ReadOneLine(rec, error);
  g.ImportGeometry(*first, 0);
  ASSERT_EQ(g.DXFFiles().Count(), 1);
  EXPECT_FALSE(g.IsDXFFileChanged(*g.DXFFiles().GetItem(0)));
  EXPECT_FALSE(g.ReloadChangedDXFFiles());

  WriteText(name, "abcdef");
  int changed = 0;
  g.OnChanged = [&] { ++changed; };
  answer = false;
  EXPECT_FALSE(g.ReloadChangedDXFFiles());
  answer = true;
  EXPECT_TRUE(g.ReloadChangedDXFFiles());
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(g.Lines().Count(), 1);
  TGeomLineRec l{};
  g.Lines().Records().Get(1, &l);
  EXPECT_EQ(l.P2.x, 6);
  EXPECT_EQ(g.Points().Count(), 1);
  EXPECT_EQ(g.DXFFiles().Count(), 1);
  EXPECT_FALSE(g.IsDXFFileChanged(*g.DXFFiles().GetItem(0)));

  // A drawing that cannot be read again keeps what was read before.
  g.DXFFiles().GetItem(0)->FileName = folder.File("bad.dxf");
  EXPECT_FALSE(g.ReloadDXFFile(0));
  EXPECT_EQ(g.Lines().Count(), 1);
  // A drawing that is gone is not offered.
  EXPECT_FALSE(g.IsDXFFileChanged(*g.DXFFiles().GetItem(0)));
  DXFReadProc = nullptr;
  AskYesNoProc = nullptr;
  ShowErrorProc = nullptr;
}

}  // namespace
