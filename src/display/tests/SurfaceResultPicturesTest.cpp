// Pictures of a plate's moments drawn by the surface result drawing in a view on a real X
// display, with the view's colour legend, kept as PNG files beside the build for a person to
// look at: colour bands and iso-lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/SlabModels.h"
#include "display/DrawFelIge.h"
#include "graphics/drawing/DrawingResults.h"
#include "display/frColorMap.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/stores/KvTyp01.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SmoothedCorners.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {
const TViewChangeSet kPlateGeometry = {vcFlagSizes, vcPartFlags, vcSectionFlags, vcSupportLoads, vcPositions,
                                       vcLayerPolys, vcWindowIndex, vcDepthList, vcDepthSort};

// How many of the scale's band colours a picture shows.
int32_t SurfaceBandColoursShown(const TGrab& g, const TViewPanel& v) {
  std::set<TColor> shown;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) shown.insert(g.Pixel(x, y));
  int32_t n = 0;
  for (int32_t b = 0; b <= v.ColourCount; ++b) n += shown.count(ScaleColor(v.Colours[size_t(b)]) & 0xFFFFFF) > 0;
  return n;
}

std::string SurfacePicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../surface-" + name; }
}  // namespace

TEST(SurfaceResultPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SurfaceResultPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the surface result pictures are not as they should be on the X display";
}

TEST(SurfaceResultPicturesChild, APlatesMomentsInBandsAndIsoLinesWithTheLegend) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  OpenProgramTexts();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };

  // A simply supported plate under a uniform load, analysed.
  constexpr int32_t n = 12;
  TKorvDataBase db;
  db.Create();
  const TSlabGrid g = BuildSquareSlab(db, n, 10, 0.1f, ekPlate, false);
  HoldSlabEdges(db, g);
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, -10);
  ScratchFolder folder;
  ASSERT_TRUE(db.Save(folder.File("plate.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  AskYesNoProc = nullptr;
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  CreateQuantityObjects();
  InstallColourLegend();
  const int32_t count = int32_t(db.Surfaces().Count());
  std::vector<std::array<float, 72>> forces(static_cast<size_t>(count));
  // The smoothed copy whole, whichever way it is kept.
  const std::vector<float> whole = ReadSmoothedSurfaceForces(*db.ResultFile(), SmoothedCornerCounts(db.Surfaces()), count);
  ASSERT_EQ(whole.size(), size_t(count) * 72);
  std::memcpy(forces.data(), whole.data(), whole.size() * sizeof(float));

  TForm form(nullptr);
  form.SetBounds(20, 20, 640, 520);
  auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &db);
  view->SetParent(&form);
  view->Create();
  view->SetBounds(0, 0, 620, 500);
  // mx at the nine result points of every element in the view's buffer.
  view->SurfaceValues.Clear();
  float lowest = 0, highest = 0;
  for (int32_t s = 1; s <= count; ++s) {
    TFelRajzRec r{};
    for (int32_t p = 0; p < 9; ++p) {
      r.Values[p] = forces[size_t(s - 1)][size_t(8 * p + 3)];
      lowest = std::min(lowest, r.Values[p]);
      highest = std::max(highest, r.Values[p]);
    }
    view->SurfaceValues.Append(&r);
  }
  view->Component = 21;
  view->DisplayKind = 3;
  view->SetComponentScaleMode(21, 2);
  view->SetComponentColourCount(21, 9);
  TLevels levels{};
  // Nine custom levels from the plate's largest sag moment up to 0.
  for (int32_t i = 1; i <= 9; ++i) levels[size_t(i)] = lowest * float(9 - i) / 8;
  view->SetComponentLevels(21, levels);
  view->RebuildColourScale();
  view->DrawingKind = 7;
  view->Drawing = std::make_unique<TDrawFelIge>(view->GetGDIDevice(), view);
  // Values on surfaces, each element's largest (the buffer holds no extreme flags here).
  view->SetSwitch(28, 1);
  view->SetSwitch(72, 0);
  view->SetViewKind(1);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  view->DispatchChanges(kPlateGeometry);
  view->FitView(false, false);
  view->DispatchChanges(kPlateGeometry);
  view->Invalidate({vcRepaint});
  view->Repaint();
  auto* legend = dynamic_cast<TfrmColorMap*>(view->Legend);
  ASSERT_NE(legend, nullptr);
  view->SetSwitch(swLegend, 1);
  legend->LoadFromView();
  Application->ProcessMessages();
  view->SetLegendVisible(true);
  ASSERT_TRUE(WaitUntilShown(legend));
  ASSERT_TRUE(GrabToPng(&form, SurfacePicture("bands.png")));
  // The plate's edges (0) to its middle cross every band of the scale.
  EXPECT_GE(SurfaceBandColoursShown(Grab(view), *view), 9);

  view->DisplayKind = 2;
  view->RebuildColourScale();
  view->Invalidate({vcRepaint});
  view->Repaint();
  legend->LoadFromView();
  Application->ProcessMessages();
  ASSERT_TRUE(GrabToPng(&form, SurfacePicture("isolines.png")));
  EXPECT_GE(SurfaceBandColoursShown(Grab(view), *view), 8);

  view->Drawing.reset();
  FreeQuantityObjects();
  CloseTextTables();
  MakeViewLegend = nullptr;
}
