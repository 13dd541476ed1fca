// The model's side of its report store: the named reports of table
// snapshots, text blocks and pictures that travel with the model file
// (blocks 620 to 662). The store itself lives in the reports layer above
// the model; the program installs a factory at start-up, and every model
// database made after that owns one store, clears it with the model, reads
// and writes it with the model file and passes on the model tables' notices.
// Without a factory the blocks stay in the kept blocks, unchanged.
#pragma once

#include <cstdint>
#include <memory>

class TKorvDataBase;
class TPackedFile;
class TSwapLong;

class TReportStoreOwner {
 public:
  virtual ~TReportStoreOwner() = default;

  // Empties the store: a new or cleared model.
  virtual void Clear() = 0;
  // Reads the store's blocks. False: they failed their check; the store
  // stays empty and the model keeps the blocks as they were read.
  virtual bool LoadFromModelFile(TPackedFile& file) = 0;
  virtual void SaveToModelFile(TPackedFile& file) = 0;
  // The blocks of the last load failed their check (cleared by Clear and by
  // a load that passes).
  virtual bool LoadFailed() const = 0;

  // Notices of the model tables. Entity kinds as the stored selections
  // number them: 0 nodes, 1 line elements, 2 lines, 3 interfaces,
  // 4 surfaces, 5 domains, 6 supports, 7 steel design parameter records,
  // 8 references; map[old] = new, 0 = gone.
  virtual void RenumberEntities(int32_t kind, const TSwapLong& map) = 0;
  virtual void RemoveMaterial(int32_t m) = 0;
  virtual void RemoveSection(int32_t s) = 0;
  virtual void RemovePart(int32_t p) = 0;
  // A load case or combination (its case id) went; the later ones move down.
  virtual void RemoveLoadCase(int32_t caseId) = 0;
};

namespace owners {
// Makes the report store of a model database; installed at start-up.
using TReportStoreFactory = std::unique_ptr<TReportStoreOwner> (*)(TKorvDataBase& db);
extern TReportStoreFactory ReportStoreFactory;
}  // namespace owners
