// The named colour scales the user keeps from the colour-map dialog of the
// result display: per scale its boundary values and the result component it
// was made for. Not model data: the list lives in its own file beside the
// program (or in the user's configuration folder when the program folder
// cannot be written) and is shared by every model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "foundation/text/ShortString.h"

#pragma pack(push, 1)
struct TColorScaleRec {
  int32_t First;  // the run of values (kept by the store)
  int32_t Count;
  ShortString<18> Name;
  int32_t Component;  // the result component the scale was saved for
  ShortString<18> ComponentName;
};
#pragma pack(pop)
static_assert(sizeof(TColorScaleRec) == 50);
static_assert(offsetof(TColorScaleRec, Name) == 8);
static_assert(offsetof(TColorScaleRec, Component) == 27);
static_assert(offsetof(TColorScaleRec, ComponentName) == 31);

// A scale's values in memory.
using TSkalaAdatA = std::vector<double>;

class TSkalaObj;
// What a dialog that read the sets as base and leaves them as mine writes
// over the file as another running copy may have left it since (theirs):
// theirs, with the dialog's additions, changes, renames and deletions made
// on it by name (letter case ignored), so that nothing another copy saved
// is overwritten unseen. Where both changed one set differently, or the
// dialog deleted a set the other copy changed, keepMine(name, deleted)
// decides: true takes the dialog's (or deletes it). A set the other copy
// deleted and the dialog changed stays as the dialog has it. Order: theirs,
// then the dialog's new sets in its order.
void MergeScaleSets(const TSkalaObj& base, const TSkalaObj& mine, const TSkalaObj& theirs, TSkalaObj& out,
                    const std::function<bool(const std::string& name, bool deleted)>& keepMine);

class TSkalaObj : public TLongIndexFile {
 public:
  static constexpr const char* kFileName = "COLORMAP.DAT";
  static constexpr uint16_t kHeaderBlockId = 0;
  static constexpr uint16_t kScaleBlockId = 100;
  static constexpr uint16_t kValueBlockId = 101;

  // An empty list in memory.
  void Create();

  // What the last load found.
  enum TLoadResult { lrRead, lrNoFile, lrDamaged };
  // Reads the file of the program folder (or the user's copy): a missing
  // file gives an empty list. A file that is not a colour scale file of this
  // program, or whose blocks do not fit together, is damaged: its scales
  // whose values lie whole in the file are kept, the others are left out
  // (never allocated from the damaged counts), and the next save keeps the
  // damaged original beside the file before replacing it.
  TLoadResult LoadColorMaps();
  TLoadResult LoadColorMapsFrom(const std::string& folder);
  // Writes the whole list into the file, replacing it whole; EFCreateError
  // or EWriteError when it cannot be written (the file stays as it was).
  void SaveColorMaps();
  void SaveColorMapsTo(const std::string& folder);
  // Why the last load found the file damaged; empty when it did not.
  const std::string& DamageText() const { return damage_; }

  // Appends the scale with its values (the record's run fields are ignored).
  void AddScale(const TColorScaleRec& scale, const TSkalaAdatA& values);
  void Assign(TSkalaObj& other);
  bool GetScale(int64_t i, TColorScaleRec& scale) const { return GetItem(i, &scale); }
  // Writes the scale's own fields; its run stays as the store keeps it.
  void PutScale(int64_t i, const TColorScaleRec& scale);
  // Value record j of the whole list (0 outside it).
  double GetValue(int64_t j) const;
  // For 1 <= i <= Count the values of scale i; otherwise values stay.
  void GetValues(int64_t i, TSkalaAdatA& values) const;
  // The first scale of that name, letter case ignored; 0 when none.
  int64_t IndexOfName(const std::string& name) const;
  void SetScaleName(int64_t i, const std::string& name);
  // The scale whose values match (relative tolerance 1e-6, exact zeros):
  // the first saved for the component, else the first saved for any
  // component; -1 when none.
  int64_t FindScale(int32_t component, const TSkalaAdatA& values) const;

 private:
  TLoadResult ReadFile(const std::string& path);

  std::string damage_;
  // The file whose damaged original a save must keep first.
  std::string damagedPath_;
};
