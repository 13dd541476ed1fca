// The model's side of its column sections (the reinforced-concrete column
// design's list of named bar layouts, blocks 555 and 417). The list itself
// lives in the design layer above the model; the program installs a factory
// at start-up, and every model database made after that owns one list,
// clears it with the model, reads and writes it with the model file and
// passes on the notices of its material, rebar steel and cross-section
// tables. Without a factory the blocks stay in the kept blocks, unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TKorvDataBase;
class TPackedFile;
class TSwapBool;
class TSwapLong;

class TColumnSectionOwner {
 public:
  virtual ~TColumnSectionOwner() = default;

  virtual void Clear() = 0;
  virtual int64_t SectionCount() const = 0;
  // Reads blocks 555 and 417. False: they failed their check; the list stays
  // empty, Fault() says why, and the model keeps the blocks as they were read.
  virtual bool LoadFromModelFile(TPackedFile& file) = 0;
  virtual void SaveToModelFile(TPackedFile& file) = 0;
  virtual bool LoadFailed() const = 0;
  virtual std::string Fault() const = 0;

  // Material d was deleted: concrete d becomes 0, later ones drop by one.
  virtual void MaterialDeleted(int32_t d) = 0;
  // The rebar steels follow map[old] = new (0: deleted).
  virtual void RebarSteelsRenumbered(const TSwapLong& map) = 0;
  // Flags the rebar steels the sections name.
  virtual void MarkRebarSteels(TSwapBool& used) const = 0;
  // The sections built on this cross-section go (its shape changed).
  virtual void DeleteSectionsOf(int32_t crossSection) = 0;
  // Cross-section d was deleted: the sections on it go, later ones drop by one.
  virtual void CrossSectionDeleted(int32_t d) = 0;
};

namespace owners {
// Makes the column section list of a model database; installed at start-up.
using TColumnSectionFactory = std::unique_ptr<TColumnSectionOwner> (*)(TKorvDataBase& db);
extern TColumnSectionFactory ColumnSectionFactory;
}  // namespace owners
