// The blocks of the binary beam-model file (".pia"): one record store per
// kind of record (materials, cross-sections, nodes, beams, continuous-beam
// assignments, loads, internal forces), each written to the file in one
// piece after its type and record count, and read back from a byte stream
// for checking and description. All values are little-endian; texts are a
// length byte followed by their characters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "foundation/text/ShortString.h"

namespace sys {
class AtomicFile;
}

#pragma pack(push, 1)
struct TSCDAnyagRec {
  int32_t Number;
  ShortString<15> Name;
  double E;      // daN/cm²
  double Nu;
  double Rho;    // daN/m³
  double Alpha;
};
struct TSCDSzelvenyRec {
  int32_t Number;
  double Width;   // along the local y axis, cm
  double Height;  // along the local z axis, cm
};
struct TSCDCspRec {
  int32_t Number;
  double X, Y, Z;  // m
  ShortString<6> Lock;
  uint8_t Filler;
};
struct TSCDRudRec {
  int32_t Number;
  int32_t StartNode;
  int32_t EndNode;
  int32_t Material;
  int32_t Section;
  double Bed;  // daN/cm³, 0 when none
};
struct TSCDSzerkElemRec {
  int32_t Chain;
  int32_t Beam;
};
struct TSCDTeherRec {
  int32_t Number;
  int32_t Case;
  int32_t Element;
  uint8_t Type;
  uint8_t Zero[3];
  double Value[4];
};
struct TSCDIgeRec {
  int32_t Beam;
  int32_t Case;
  double Position;  // cm
  double Force[3];  // N, Vy, Vz in daN
  double Moment[3]; // T, My, Mz in daN·cm
};
#pragma pack(pop)
static_assert(sizeof(TSCDAnyagRec) == 52);
static_assert(sizeof(TSCDSzelvenyRec) == 20);
static_assert(sizeof(TSCDCspRec) == 36);
static_assert(sizeof(TSCDRudRec) == 28);
static_assert(sizeof(TSCDSzerkElemRec) == 8);
static_assert(sizeof(TSCDTeherRec) == 48);
static_assert(sizeof(TSCDIgeRec) == 64);

// Bytes to be read, with a read position; never reads past its end.
class TPianoReadStream {
 public:
  TPianoReadStream(const void* data, int64_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  int64_t Left() const { return size_ - pos_; }
  int64_t Position() const { return pos_; }
  void SetPosition(int64_t at) { pos_ = std::clamp<int64_t>(at, 0, size_); }
  // False, reading nothing, when fewer than n bytes are left.
  bool Read(void* buffer, int64_t n);
  // The next int32 without moving on; false at the end.
  bool PeekInt(int32_t& v) const;

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t pos_ = 0;
};

// Where a block is written.
class TPianoWriteStream {
 public:
  virtual ~TPianoWriteStream() = default;
  virtual bool Write(const void* data, int64_t n) = 0;
};

// The file being written, committed whole by its owner.
class TPianoFileStream : public TPianoWriteStream {
 public:
  explicit TPianoFileStream(sys::AtomicFile& file) : file_(file) {}
  bool Write(const void* data, int64_t n) override;

 private:
  sys::AtomicFile& file_;
};

// Bytes gathered in memory.
class TPianoStringStream : public TPianoWriteStream {
 public:
  bool Write(const void* data, int64_t n) override {
    Bytes.append(static_cast<const char*>(data), size_t(n));
    return true;
  }
  std::string Bytes;
};

// A record store that writes its records to a stream in one piece.
class TSwapfileStream : public TSwapFile {
 public:
  // False when the stream took not all of them.
  bool WriteRecords(TPianoWriteStream& stream) const;
};

// Why a block or a file could not be read back.
enum TPianoLoadResult : uint8_t {
  plOk = 0,
  plTruncated,     // the bytes end inside a head or a record
  plWrongType,     // the block's type is not the store's (or no block type at all)
  plBadCount,      // a negative count, or more records than bytes left
  plBadHeader,     // the file's header is not that of this format
  plDuplicateBlock,
};

class TPianoStream : public TSwapfileStream {
 public:
  // The block type, 1 to 7.
  virtual int32_t BlockType() const = 0;
  std::string BlockName() const;
  // The store for the given record size holding its first pageRecords
  // records together; pageRecords is an estimate, never a limit.
  void CreateBlock(int32_t pageRecords);

  // int32 type and int32 record count.
  bool WriteHead(TPianoWriteStream& stream) const;
  // Head and records.
  bool SaveToStream(TPianoWriteStream& stream) const;
  // Reads type and count and then the records in place of the store's; a
  // damaged block leaves the store empty and the stream where it was.
  TPianoLoadResult LoadFromStream(TPianoReadStream& stream);
  // One line of record i.
  virtual void Describe(int64_t i, std::string& text) const = 0;
  // A blank title line, "[count NAME(S)]", then one line per record from
  // record base on.
  void DumpToStrings(int64_t base, std::vector<std::string>& strings) const;

  virtual int32_t RecordBytes() const = 0;
};

template <int32_t Type, class Rec>
class TPianoBlock : public TPianoStream {
 public:
  int32_t BlockType() const override { return Type; }
  int32_t RecordBytes() const override { return int32_t(sizeof(Rec)); }
  int64_t Add(const Rec& r) { return Append(&r); }
  Rec Record(int64_t i) const {
    Rec r{};
    Get(i, &r);
    return r;
  }
};

class TSCDAnyag : public TPianoBlock<1, TSCDAnyagRec> {
 public:
  void Describe(int64_t i, std::string& text) const override;
};
class TSCDSzelveny : public TPianoBlock<2, TSCDSzelvenyRec> {
 public:
  void Describe(int64_t i, std::string& text) const override;
};
class TSCDCsp : public TPianoBlock<3, TSCDCspRec> {
 public:
  void Describe(int64_t i, std::string& text) const override;
};
class TSCDRud : public TPianoBlock<4, TSCDRudRec> {
 public:
  void Describe(int64_t i, std::string& text) const override;
};
class TSCDSzerkElem : public TPianoBlock<5, TSCDSzerkElemRec> {
 public:
  void Describe(int64_t i, std::string& text) const override;
};
class TSCDTeher : public TPianoBlock<6, TSCDTeherRec> {
 public:
  void Describe(int64_t i, std::string& text) const override;
};
class TSCDIge : public TPianoBlock<7, TSCDIgeRec> {
 public:
  void Describe(int64_t i, std::string& text) const override;
};

constexpr int32_t kPianoBlockKinds = 7;
constexpr int32_t kPianoHeaderBytes = 256;
// The format version "2b".
constexpr int32_t kPianoVersion = 2098;

// An empty block of type 1 to 7 (null for another type).
std::unique_ptr<TPianoStream> NewPianoBlock(int32_t type);
// The 256 header bytes of a file.
void PianoHeader(uint8_t (&header)[kPianoHeaderBytes]);

// A whole file read back: its blocks by type (index type - 1; null for a
// block the file leaves out).
struct TPianoFile {
  std::unique_ptr<TPianoStream> Blocks[kPianoBlockKinds];
  // Every block's dump, in block order.
  std::vector<std::string> Dump() const;
};
// Checks the header and reads every block; a damaged file gives its fault
// and leaves file empty.
TPianoLoadResult ReadPianoFile(const void* data, int64_t size, TPianoFile& file);
