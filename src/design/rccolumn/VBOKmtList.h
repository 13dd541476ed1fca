// The column sections of the reinforced-concrete column design: each section
// is a named bar layout drawn on one of the model's cross-sections, with the
// column's material and code parameters. The model owns one list (line
// elements refer to its entries by 1-based index); the column window keeps a
// working list of its own whose entry 1 is the section being edited.
//
// Stores: an index store of 59-byte section records, each starting with the
// run of its bars (first bar, count), and a data store of 12-byte bar
// records in which the bars of one section lie contiguously; a flag word
// per bar (0x8000 selected, 0x4000 saved selection), not part of the model
// file but part of every undo step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/stores/DataBaseUndoFwd.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/text/ShortString.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/nodes_lines/LineRecords.h"

class TKorvDataBase;
class TPackedFile;
class TPaintDevice;
class TSwapBool;
class TSwapLong;
class TVBOListUndo;

#pragma pack(push, 1)
// The column's parameters; the same 28 bytes stand at offset 4 of each line
// element's RC column record (TLineRCParamRec).
struct TColumnParamBlock {
  int32_t Concrete;      // 1-based material index
  int32_t RebarSteel;    // 1-based rebar steel index
  float StirrupSpacing;  // m; a section counts as parameterised only above 0
  uint8_t HardeningSteel;  // Romanian code: nonzero selects the steel law with hardening
  float ConcreteFactor;    // Romanian code: working-condition factor m_b_c on the concrete strength
  float SecondFactor;      // Romanian code: the parameter dialog sets it to 1.0
  uint8_t Reserved[7];     // carried unchanged
};

struct TColumnSectionRec {
  int32_t FirstBar;  // 1-based index of the first bar in the bar store
  int32_t BarCount;
  ShortString<18> Name;
  int32_t CrossSection;  // 1-based index of the model cross-section the bars lie on
  TColumnParamBlock Params;
};

struct TColumnBarRec {
  float Y;  // m, first coordinate of the section plane (the shape's own system)
  float Z;  // m, second coordinate
  float D;  // diameter, mm
};
#pragma pack(pop)

static_assert(sizeof(TColumnParamBlock) == 28);
static_assert(offsetof(TColumnParamBlock, StirrupSpacing) == 8);
static_assert(offsetof(TColumnParamBlock, HardeningSteel) == 12);
static_assert(offsetof(TColumnParamBlock, ConcreteFactor) == 13);
static_assert(offsetof(TColumnParamBlock, SecondFactor) == 17);
static_assert(offsetof(TColumnParamBlock, Reserved) == 21);
static_assert(sizeof(TColumnSectionRec) == 59);
static_assert(offsetof(TColumnSectionRec, Name) == 8);
static_assert(offsetof(TColumnSectionRec, CrossSection) == 27);
static_assert(offsetof(TColumnSectionRec, Params) == 31);
static_assert(sizeof(TColumnBarRec) == 12);

// The parameter block stands in a line element's RC column record from its
// material field on, up to the record's field at offset 32.
static_assert(offsetof(TLineRCParamRec, Material) == 4);
static_assert(offsetof(TLineRCParamRec, Param12) == 12);
static_assert(4 + sizeof(TColumnParamBlock) == offsetof(TLineRCParamRec, Param32));

// The column parameters a line element carries, and writing them back (its
// column section field stays).
TColumnParamBlock ColumnParamsOfLine(const TLineRCParamRec& line);
void SetColumnParamsOfLine(TLineRCParamRec& line, const TColumnParamBlock& params);

// Blocks of the model file and of an undo step.
constexpr uint16_t kColumnSectionBlockId = 555;
constexpr uint16_t kColumnBarBlockId = 417;
constexpr uint16_t kColumnFlagBlockId = 3;

// Flag bits of a bar.
constexpr uint16_t kBarSelected = kFlagsSelected;
constexpr uint16_t kBarSavedSelection = kFlagsSavedSelection;

// Draw flags of DrawBars.
constexpr int32_t kBarDrawFilled = 1;
constexpr int32_t kBarDrawSelection = 2;

class TVBOKmtList : public TColumnSectionOwner {
 public:
  // The owner database is used when a section is deleted (its line elements
  // follow); a working list may have none. undoLevels: depth of the undo
  // history (0: no undo).
  explicit TVBOKmtList(TKorvDataBase* owner, int32_t undoLevels = 0);
  ~TVBOKmtList() override;
  TVBOKmtList(const TVBOKmtList&) = delete;
  TVBOKmtList& operator=(const TVBOKmtList&) = delete;

  // --- Sections (1-based; an index outside 1..Count is ignored) ---
  void Clear() override;
  int64_t Count() const { return store_.Count(); }
  // Outside 1..Count: the record is zero-filled and false returned.
  bool GetSection(int64_t i, TColumnSectionRec& r) const;
  // Writes the record's name, cross-section and parameters; the run fields
  // stay the list's own (bars come through AddBar and CopySection). An index
  // beyond Count raises Count to it with empty entries.
  void PutSection(int64_t i, const TColumnSectionRec& r);
  // The name of a section; empty outside 1..Count.
  std::string GetName(int64_t i) const;
  int32_t GetCrossSectionIndex(int64_t i) const;
  void SetCrossSectionIndex(int64_t i, int32_t value);
  bool GetParams(int64_t i, TColumnParamBlock& p) const;
  void SetParams(int64_t i, const TColumnParamBlock& p);
  // When dest >= 1: dest's bars go, the source's bars are appended (flag
  // words 0) and the source record written at dest (Count raised as needed).
  void CopySection(int64_t dest, const TVBOKmtList& source, int64_t sourceIndex);
  // Removes the section, its bars and flag words; with an owner database its
  // line elements' references follow (the section's become 0, later ones
  // drop by one) and the model is marked changed.
  void DeleteSection(int64_t i);

  // --- Bars of a section (1-based within the section) and of the store ---
  int32_t BarCount(int64_t section) const;
  // The section's bar index j (1..BarCount) in the bar store; 0 outside.
  int64_t BarIndex(int64_t section, int32_t j) const;
  int64_t BarTotal() const { return store_.SubItemTotal(); }
  // Bar store index; false (zero record) outside 1..BarTotal.
  bool GetBar(int64_t bar, TColumnBarRec& r) const;
  void PutBar(int64_t bar, const TColumnBarRec& r);
  // Appends the bar at the end of the section's run (later runs shift); its
  // flag word is 0. Returns the bar's store index (0: no such section).
  int64_t AddBar(int64_t section, const TColumnBarRec& r);
  void ClearBars(int64_t section);
  // Keeps the bars whose selected bit is clear, in order, unselected.
  void DeleteSelectedBars(int64_t section);
  // True when a bar of the section (selected ones skipped when asked) lies
  // with its centre no farther than (d/2 + its d/2)/1000 m from (y, z):
  // touching counts as overlapping.
  bool BarOverlaps(int64_t section, float y, float z, bool skipSelected, float d) const;

  // --- Flags ---
  bool BarHasFlag(int64_t bar, uint16_t mask) const { return flags_.HasFlag(bar, mask); }
  void SetBarFlag(int64_t bar, uint16_t mask, bool on);
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  int64_t SelectedBarCount() const { return flags_.SelectedCount(); }
  const TFlagsObj& Flags() const { return flags_; }

  // --- Drawing ---
  // Circles of radius d/2000 m at (y0 + y, z0 + z) for every bar of the
  // section, or only its n-th bar when n is not 0; draw flags as above.
  void DrawBars(TPaintDevice& device, int64_t section, double y0, double z0, int32_t n, int32_t style,
                int32_t drawFlags) const;

  // --- Files and undo ---
  // Reads blocks 555 and 417 after checking them: on a fault (runs that
  // overlap or leave the bar store, a negative count, a block whose length
  // is not a whole number of records) the list is left empty, false is
  // returned and Fault() names the fault. A file without the blocks gives an
  // empty list. The flag store gets one zero word per bar.
  bool LoadFromModelFile(TPackedFile& file) override;
  void SaveToModelFile(TPackedFile& file) override;
  // The fault of the last load; empty after a load that passed.
  std::string Fault() const override { return fault_; }
  bool LoadFailed() const override { return !fault_.empty(); }
  // Blocks 555, 417 and the flags as block 3.
  void SaveToUndoStep(TDataBaseUndo* undo, TUndoStepRec& step);
  void RestoreFromUndoStep(TDataBaseUndo* undo, TUndoStepRec& step);
  TVBOListUndo& Undo() { return *undo_; }

  // --- The model's notices (TColumnSectionOwner) ---
  void MaterialDeleted(int32_t d) override;
  void RebarSteelsRenumbered(const TSwapLong& map) override;
  void MarkRebarSteels(TSwapBool& used) const override;
  void DeleteSectionsOf(int32_t crossSection) override;
  void CrossSectionDeleted(int32_t d) override;
  int64_t SectionCount() const override { return Count(); }

  TKorvDataBase* Owner() const { return owner_; }
  // Moves on with every change of the sections or bars (not of the flags):
  // what keeps a copy of the bars knows when to take it again.
  uint64_t Revision() const { return revision_; }

  // The checks of LoadFromModelFile on raw block contents; empty when sound.
  static std::string CheckBlocks(const uint8_t* sections, int64_t sectionBytes, int64_t barBytes);

 private:
  class TStore : public TLongIndexFile {
   public:
    void Make() { CreatePaged(int32_t(sizeof(TColumnSectionRec)), 0, int32_t(sizeof(TColumnBarRec)), 0); }
  };
  void RestoreFlagsFrom(TPackedFile& file);

  TKorvDataBase* owner_;
  TStore store_;
  TFlagsObj flags_;
  // Held apart, so that the list's users do not read the undo history's
  // class unless they use it.
  std::unique_ptr<TVBOListUndo> undo_;
  std::string fault_;
  uint64_t revision_ = 0;
};

// The model's own list; nullptr when the model keeps the blocks raw (no list
// installed, as in model-only runs).
TVBOKmtList* ModelColumnSections(TKorvDataBase& db);
// Installs the factory that gives every model database made after it a list
// of its own.
void InstallColumnSectionList();
