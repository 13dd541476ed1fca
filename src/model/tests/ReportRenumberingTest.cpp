// The report's stored tables follow the model's node and surface tables:
// a node deletion renumbers the node lists exactly once (a second pass would
// move every later node twice), and clearing a surface's element takes that
// surface off the surface lists while the other surfaces keep their numbers.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/core/ReportStoreOwner.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Every renumbering the store was told of: its entity kind and map values.
using TRenumberLog = std::vector<std::pair<int32_t, std::vector<int32_t>>>;
TRenumberLog* renumberLog = nullptr;

class TRenumberRecordingStore : public TReportStoreOwner {
 public:
  void Clear() override {}
  bool LoadFromModelFile(TPackedFile&) override { return true; }
  void SaveToModelFile(TPackedFile&) override {}
  bool LoadFailed() const override { return false; }
  void RenumberEntities(int32_t kind, const TSwapLong& map) override {
    std::vector<int32_t> values;
    for (int64_t i = 1; i <= map.Count(); ++i) values.push_back(map.GetValue(i));
    if (renumberLog) renumberLog->emplace_back(kind, values);
  }
  void RemoveMaterial(int32_t) override {}
  void RemoveSection(int32_t) override {}
  void RemovePart(int32_t) override {}
  void RemoveLoadCase(int32_t) override {}
};

// Two plate triangles sharing the edge 2-3, and a free node 5.
class ReportRenumberingTest : public ::testing::Test {
 protected:
  ReportRenumberingTest() {
    renumberLog = &log;
    owners::ReportStoreFactory = [](TKorvDataBase&) -> std::unique_ptr<TReportStoreOwner> {
      return std::make_unique<TRenumberRecordingStore>();
    };
    db = std::make_unique<TKorvDataBase>();
    db->Create();
    for (const TVector3& p : {TVector3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 3, 0}})
      db->Nodes().AddNode(p, 0, true, 0);
    for (auto [p, q] : {std::pair{1, 2}, {2, 3}, {3, 1}, {2, 4}, {4, 3}}) fixture::AddLine(*db, p, q, lkPlainEdge);
    fixture::AddSurface(*db, {1, 2, 3}, {1, 2, 3}, ekPlate, 0, 0.2f);
    fixture::AddSurface(*db, {2, 4, 3}, {4, 5, 2}, ekPlate, 0, 0.2f);
    log.clear();
  }
  ~ReportRenumberingTest() override {
    db.reset();
    owners::ReportStoreFactory = saved;
    renumberLog = nullptr;
  }
  TRenumberLog Of(int32_t kind) const {
    TRenumberLog found;
    for (const auto& entry : log)
      if (entry.first == kind) found.push_back(entry);
    return found;
  }

  owners::TReportStoreFactory saved = owners::ReportStoreFactory;
  TRenumberLog log;
  std::unique_ptr<TKorvDataBase> db;
};

TEST_F(ReportRenumberingTest, ADeletedNodeRenumbersTheNodeListsOnce) {
  db->Nodes().DeleteNodes(1, false);
  EXPECT_EQ(Of(owners::kReportNodes), (TRenumberLog{{owners::kReportNodes, {0, 1, 2, 3, 4}}}));
}

TEST_F(ReportRenumberingTest, AClearedSurfaceElementLeavesTheSurfaceLists) {
  db->Surfaces().ClearElementProperties(1);
  EXPECT_EQ(Of(owners::kReportSurfaces), (TRenumberLog{{owners::kReportSurfaces, {0, 2}}}));
  EXPECT_EQ(Of(owners::kReportNodes), TRenumberLog{});
}

}  // namespace
