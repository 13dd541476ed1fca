/*
 * Moves typed record blocks between paged stores and a byte stream, and turns their records into
 * text lines. A block travels as an eight-byte head, type then count, followed by its records
 * packed back to back. ReadPianoFile checks the file header, peeks at each type, has NewPianoBlock
 * make the matching store and lets that store parse its own head and records. CreateBlock gives a
 * store its record size, so it runs before the load. A file is accepted whole or not at all, and
 * its blocks may come in any order, each type at most once.
 */
#include "exchange/export/PianoStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/TextProcs.h"
#include "platform/system/AtomicFile.h"

namespace {

// Indexed by block type minus one, so the order must stay that of the cases in NewPianoBlock.
constexpr const char* kPianoBlockNames[kPianoBlockKinds] = {
    "MATERIAL", "CROSS-SECTION", "NODE", "BEAM", "CONTINUOUS BEAM ASSIGMENT", "LOAD", "INTERNAL FORCE"};
// A block's first page never takes more memory than this, whatever the
// estimate: the store grows past it as records come.
constexpr int64_t kPianoMaxPageBytes = int64_t(64) << 20;
constexpr int64_t kPianoChunkBytes = int64_t(1) << 20;

// The copy lets the target sit at an unaligned address. It keeps the machine's byte order, which
// is the file's order on a little-endian machine.
void PutPianoInt(uint8_t* at, int32_t v) { std::memcpy(at, &v, 4); }

}  // namespace

bool TPianoReadStream::Read(void* buffer, int64_t n) {
  // Comparing n with the bytes left, instead of adding it to the position, keeps a huge n from
  // overflowing the sum.
  if (n < 0 || n > Left()) return false;
  if (n > 0) std::memcpy(buffer, data_ + pos_, size_t(n));
  pos_ += n;
  return true;
}

bool TPianoReadStream::PeekInt(int32_t& v) const {
  if (Left() < 4) return false;
  std::memcpy(&v, data_ + pos_, 4);
  return true;
}

bool TPianoFileStream::Write(const void* data, int64_t n) { return file_.Write(data, n); }

// An empty store succeeds without writing. Records that are not in memory go out through a buffer
// of about one megabyte, so a large store is never loaded whole.
bool TSwapfileStream::WriteRecords(TPianoWriteStream& stream) const {
  const int64_t n = Count();
  if (n == 0) return true;
  const int64_t rec = RecordSize();
  // A store in memory keeps its records in one block.
  if (InMemory()) return stream.Write(GetRecordPtr(1), n * rec);
  // Chunks hold whole records: at 64 bytes a record that makes 16384 of them. A record larger than
  // a chunk would still go out one at a time.
  const int64_t per = std::max<int64_t>(1, kPianoChunkBytes / rec);
  std::vector<uint8_t> buffer(size_t(std::min(n, per) * rec));
  for (int64_t i = 1; i <= n; i += per) {
    // Records count from 1 and the last chunk may be short: with 20000 records and 16384 per
    // chunk, the second pass starts at 16385 and takes 3616.
    const int64_t m = std::min(per, n - i + 1);
    if (!GetRange(i, m, buffer.data()) || !stream.Write(buffer.data(), m * rec)) return false;
  }
  return true;
}

std::string TPianoStream::BlockName() const {
  const int32_t t = BlockType();
  return t >= 1 && t <= kPianoBlockKinds ? kPianoBlockNames[t - 1] : std::string();
}

void TPianoStream::CreateBlock(int32_t pageRecords) {
  // For a 48-byte record the 64 MiB limit allows 1398101 records on the page; an estimate of zero
  // or less becomes 1.
  const int64_t most = std::max<int64_t>(1, kPianoMaxPageBytes / RecordBytes());
  CreatePaged(RecordBytes(), int32_t(std::clamp<int64_t>(pageRecords, 1, most)));
}

bool TPianoStream::WriteHead(TPianoWriteStream& stream) const {
  uint8_t head[8];
  PutPianoInt(head, BlockType());
  PutPianoInt(head + 4, int32_t(std::min<int64_t>(Count(), INT32_MAX)));
  return stream.Write(head, sizeof head);
}

bool TPianoStream::SaveToStream(TPianoWriteStream& stream) const { return WriteHead(stream) && WriteRecords(stream); }

TPianoLoadResult TPianoStream::LoadFromStream(TPianoReadStream& stream) {
  // Kept so that a refused block can be rewound to its head; a head cut short needs no rewinding,
  // since a failed Read does not move.
  const int64_t start = stream.Position();
  int32_t head[2];
  if (!stream.Read(head, sizeof head)) return plTruncated;
  const int64_t rec = RecordBytes();
  // The count comes from outside: it may claim no more records than the
  // bytes left can hold.
  TPianoLoadResult fault = plOk;
  // The division rounds down: with 100 bytes left and 64-byte records only one fits, so a count of
  // 2 is refused as truncated. Only a negative count gives plBadCount.
  if (head[0] != BlockType())
    fault = plWrongType;
  else if (head[1] < 0)
    fault = plBadCount;
  else if (head[1] > stream.Left() / rec)
    fault = plTruncated;
  if (fault != plOk) {
    stream.SetPosition(start);
    return fault;
  }
  Clear();
  const int64_t n = head[1];
  if (n > 0) {
    std::vector<uint8_t> buffer(size_t(n * rec));
    // Cannot fall short, because the count was checked against the bytes left.
    stream.Read(buffer.data(), n * rec);
    Reserve(n);
    PutRange(1, n, buffer.data());
  }
  return plOk;
}

void TPianoStream::DumpToStrings(int64_t base, std::vector<std::string>& strings) const {
  strings.push_back(" ");
  // The plural S comes only above one: "[1 BEAM]" but "[3 BEAMS]", and an empty block shows "[0
  // BEAM]".
  strings.push_back(FormatWithPoint("[%lld %s%s]", static_cast<long long>(Count()), BlockName().c_str(),
                                    Count() > 1 ? "S" : ""));
  std::string line;
  for (int64_t i = std::max<int64_t>(1, base); i <= Count(); ++i) {
    Describe(i, line);
    strings.push_back(line);
  }
}

void TSCDAnyag::Describe(int64_t i, std::string& text) const {
  const TSCDAnyagRec r = Record(i);
  text = FormatWithPoint("Material %d: %s; E = %.5g; nu = %.3g; rho = %.5g; alpha = %.3g", r.Number,
                         r.Name.Get().c_str(), r.E, r.Nu, r.Rho, r.Alpha);
}

void TSCDSzelveny::Describe(int64_t i, std::string& text) const {
  const TSCDSzelvenyRec r = Record(i);
  text = FormatWithPoint("Section %d: w = %.1g; h = %.1g", r.Number, r.Width, r.Height);
}

void TSCDCsp::Describe(int64_t i, std::string& text) const {
  const TSCDCspRec r = Record(i);
  text = FormatWithPoint("Node %d: [%.3g; %.3g; %.3g] Lock: %s", r.Number, r.X, r.Y, r.Z, r.Lock.Get().c_str());
}

void TSCDRud::Describe(int64_t i, std::string& text) const {
  const TSCDRudRec r = Record(i);
  text = FormatWithPoint("Beam %d: (%d->%d); A:%d S:%d //%.3g", r.Number, r.StartNode, r.EndNode, r.Material,
                         r.Section, r.Bed);
}

void TSCDSzerkElem::Describe(int64_t i, std::string& text) const {
  const TSCDSzerkElemRec r = Record(i);
  text = FormatWithPoint("Cont. %d / %d)", r.Chain, r.Beam);
}

void TSCDTeher::Describe(int64_t i, std::string& text) const {
  const TSCDTeherRec r = Record(i);
  const double* v = r.Value;
  std::string values;
  // The slots shown follow the way TSCDExporter fills them: a 'C' load has its position in slot 2
  // with slot 1 unused, a 'P' load has two intensities and then two positions. Another type shows
  // no values.
  switch (r.Type) {
    case 'C': values = FormatWithPoint("%.3g at %.3g", v[0], v[2]); break;
    case 'D': case 'N': case 'S': case 'T': values = FormatWithPoint("%.3g", v[0]); break;
    case 'P': values = FormatWithPoint("%.3g / %.3g at %.3g / %.3g", v[0], v[1], v[2], v[3]); break;
    default: break;
  }
  // A type without a letter (a nodal load along a reference) shows as its code.
  const std::string type = r.Type >= 32 && r.Type < 127 ? std::string(1, char(r.Type)) : "#" + std::to_string(r.Type);
  text = FormatWithPoint("Load %d [%s%d] on %d: %s", r.Number, "Lc", r.Case, r.Element,
                         (type + " " + values).c_str());
}

void TSCDIge::Describe(int64_t i, std::string& text) const {
  const TSCDIgeRec r = Record(i);
  text = FormatWithPoint("Beam %d [%d]: %.3g: (%.3g; %.3g; %.3g;) (%.3g; %.3g; %.3g)", r.Beam, r.Case, r.Position,
                         r.Force[0], r.Force[1], r.Force[2], r.Moment[0], r.Moment[1], r.Moment[2]);
}

// The case numbers must equal the type arguments of the TPianoBlock classes, or a store would
// refuse its own head. A result that is not null also proves the type fit to index
// TPianoFile::Blocks.
std::unique_ptr<TPianoStream> NewPianoBlock(int32_t type) {
  switch (type) {
    case 1: return std::make_unique<TSCDAnyag>();
    case 2: return std::make_unique<TSCDSzelveny>();
    case 3: return std::make_unique<TSCDCsp>();
    case 4: return std::make_unique<TSCDRud>();
    case 5: return std::make_unique<TSCDSzerkElem>();
    case 6: return std::make_unique<TSCDTeher>();
    case 7: return std::make_unique<TSCDIge>();
    default: return nullptr;
  }
}

// The integers at bytes 4 and 16 stay zero, and they count: ReadPianoFile compares the first 20
// bytes, these two included.
void PianoHeader(uint8_t (&header)[kPianoHeaderBytes]) {
  std::memset(header, 0, sizeof header);
  PutPianoInt(header, kPianoBlockKinds);
  PutPianoInt(header + 8, kPianoVersion);
  PutPianoInt(header + 12, 1);
}

std::vector<std::string> TPianoFile::Dump() const {
  std::vector<std::string> lines;
  for (const auto& b : Blocks)
    if (b) b->DumpToStrings(1, lines);
  return lines;
}

TPianoLoadResult ReadPianoFile(const void* data, int64_t size, TPianoFile& file) {
  for (auto& b : file.Blocks) b.reset();
  TPianoReadStream stream(data, size);
  uint8_t header[kPianoHeaderBytes];
  uint8_t expected[kPianoHeaderBytes];
  PianoHeader(expected);
  if (!stream.Read(header, sizeof header)) return plTruncated;
  // The first five integers say what the file is; the rest is reserved.
  if (std::memcmp(header, expected, 20) != 0) return plBadHeader;
  TPianoLoadResult result = plOk;
  int32_t type = 0;
  // A file may end right after the header or after a complete block. One to three stray bytes at
  // the end are too few for a type and give plTruncated.
  while (result == plOk && stream.Left() > 0) {
    // Only peeked at, since LoadFromStream reads the type again as part of the head.
    if (!stream.PeekInt(type)) {
      result = plTruncated;
      break;
    }
    std::unique_ptr<TPianoStream> block = NewPianoBlock(type);
    if (!block) {
      result = plWrongType;
      break;
    }
    if (file.Blocks[type - 1]) {
      result = plDuplicateBlock;
      break;
    }
    // The count is not known yet, so the first page starts at one record and the store grows as it
    // loads.
    block->CreateBlock(1);
    result = block->LoadFromStream(stream);
    if (result == plOk) file.Blocks[type - 1] = std::move(block);
  }
  if (result != plOk)
    for (auto& b : file.Blocks) b.reset();
  return result;
}
