// What the version steps of the model file share: the step contract, the
// block rewrites they are made of, and packed little-endian field access.
// A step rewrites the blocks of an open model file and result file from one
// version's layout to the next one's; it shows nothing, catches nothing and
// never touches block 0, which the driver writes after the last step.
//
// Every read is bounded by its block: a record store is opened on whole
// records only, and a trailing part shorter than one record is lost.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/stores/PackedFile.h"

// A step: model file first, then result file.
using TVersionStep = void (*)(TPackedFile& model, TPackedFile& result);
// A downgrade step that may leave out data the target cannot hold; it adds
// the kind of what it left out to dropped (never takes one away).
using TDroppingVersionStep = void (*)(TPackedFile& model, TPackedFile& result, uint8_t& dropped);

// The kinds of data a downgrade leaves out, as bits of the out byte, so
// that the user is told what is missing from the saved copy.
enum TDroppedData : uint8_t {
  ddSupports = 0x01,
  ddLoads = 0x02,
  ddSurfaceElements = 0x04,
  ddDomains = 0x08,
  ddInterfaces = 0x10,
  ddDesignData = 0x20,
  ddViewAids = 0x40,  // rulers and section planes
};

class TGeomList;

namespace vsteps {

// What a step writes that the files do not hold: the screen size and the
// moment of the conversion. Unset members take the shell's screen size and
// the system clock; a test sets its own so that every run writes the same
// bytes.
struct TConversionSource {
  void (*ScreenSize)(int32_t& width, int32_t& height) = nullptr;
  double (*Now)() = nullptr;  // days since 30 December 1899
};
extern TConversionSource ConversionSource;
void ConversionScreenSize(int32_t& width, int32_t& height);
double ConversionNow();

// Packed little-endian fields of a record buffer.
template <class T>
T Get(const uint8_t* record, int32_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}
template <class T>
void Put(uint8_t* record, int32_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// A short string of at most fromMax characters at from, cut to at most
// toMax characters at to (length byte first); the bytes after the cut
// length are left as they are.
void CopyShortString(const uint8_t* from, int32_t fromMax, uint8_t* to, int32_t toMax);

// Doubles to singles, clamped to +-3.0e37 (NaN gives +3.0e37).
float NarrowToSingle(double value);

// Doubles to singles rounded without clamping: beyond the singles' range
// the infinity of that sign.
float RoundToSingle(double value);
// The nearest word; NaN gives 0, values beyond the range the nearer limit.
uint16_t RoundToWord(double value);

// Whether a block of that id exists (also an empty one).
bool HasBlock(const TPackedFile& file, uint16_t id);
// The whole data of a single-record block when its length is exactly size.
bool ReadSingle(const TPackedFile& file, uint16_t id, uint8_t* record, int32_t size);

// Builds a new record (zero-filled first unless the buffer is reused) from
// the old one; index is 1-based.
using TRecordBuilder = std::function<void(int64_t index, const uint8_t* oldRecord, uint8_t* newRecord)>;

// Table rewrite: the whole records of oldId, read in order, each built into
// a record of newSize, saved under newId (replacing a block of that id), and
// oldId deleted when it differs. Runs only when oldId holds at least one
// record; returns whether it ran.
bool RewriteTable(TPackedFile& file, uint16_t oldId, int32_t oldSize, uint16_t newId, int32_t newSize,
                  const TRecordBuilder& build, bool reuseBuffer = false);
// Single-record rewrite: only when oldId is exactly oldSize bytes long.
bool RewriteSingle(TPackedFile& file, uint16_t oldId, int32_t oldSize, uint16_t newId, int32_t newSize,
                   const TRecordBuilder& build);
// A table kept in place, record by record: whatever keep answers false for
// goes, the others are built again in the same block. Returns the count of
// records that went.
int64_t FilterTable(TPackedFile& file, uint16_t id, int32_t size,
                    const std::function<bool(int64_t index, uint8_t* record)>& keep);
// Copies the data of block from as block to (replacing it); nothing when
// from is absent. Stands in for the copy through temporary files: the
// result blocks are the same.
void CopyBlock(TPackedFile& file, uint16_t from, uint16_t to);
// Deletes every listed block that is there.
void DeleteBlocks(TPackedFile& file, std::initializer_list<uint16_t> ids);

// The background drawing in its 6.0 form: the layers and the item classes
// as a packed file of their own, written as block `block` of the model.
void WriteDrawing60(TGeomList& list, TPackedFile& model, uint16_t block);
// Renames every listed (from, to) pair whose block is there.
void RenameBlocks(TPackedFile& file, std::initializer_list<std::pair<uint16_t, uint16_t>> ids);

// The whole records of a block, read once; a trailing part shorter than one
// record is lost. Record i (1-based) must exist when asked for: a number read
// from the file that names no record is damage and raises.
class TRecordTable {
 public:
  TRecordTable(const TPackedFile& file, uint16_t id, int32_t size);
  explicit TRecordTable(int32_t size) : size_(size) {}
  int64_t Count() const { return int64_t(data_.size()) / size_; }
  const uint8_t* At(int64_t i, const char* what) const;
  uint8_t* At(int64_t i, const char* what) {
    return const_cast<uint8_t*>(static_cast<const TRecordTable*>(this)->At(i, what));
  }
  // Appends a record and returns its number.
  int64_t Append(const uint8_t* record);
  void Save(TPackedFile& file, uint16_t id) const;

 private:
  int32_t size_;
  uint16_t id_ = 0;
  std::vector<uint8_t> data_;
};

// A folder of the user's own for the plain files a step exports blocks to,
// removed with everything in it when the step leaves, also by an exception.
class TStepScratch {
 public:
  TStepScratch();
  ~TStepScratch();
  TStepScratch(const TStepScratch&) = delete;
  TStepScratch& operator=(const TStepScratch&) = delete;
  std::string File(const std::string& name) const { return folder_ + name; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// Copies an indexed table (its index and data blocks) through the two
// plain files "SEXTIND.$$$" and "SEXTDAT.$$$" of a scratch folder to every
// listed (index, data) pair. Nothing when the index block is absent.
void CopyIndexedTable(TPackedFile& file, uint16_t index, uint16_t data,
                      std::initializer_list<std::pair<uint16_t, uint16_t>> to);

}  // namespace vsteps
