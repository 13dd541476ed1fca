// The reader of the architect's exchange file (.ach): a 512-byte header,
// from version 1.39 an "OBJT" block and the tables of layers and fills, then
// the objects as tagged records. Every count is checked against the bytes
// left before anything is made of it; an object with a bad or missing
// record is skipped whole, and the skipped ones are counted in one message.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/arch/ArchFloorBatch.h"
#include "model/arch/ArchModell.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"

namespace {

constexpr int32_t kTextAchMissing = 948;
constexpr int32_t kTextAchSkipped = 2937;
constexpr int32_t kTextAchTitle = 2939;
constexpr int32_t kTextAchDamaged = 2940;
// The drawing colours of the architectural layers and of the five kinds.
constexpr int32_t kArchLayerColor = 0x808080;
constexpr int32_t kArchKindColors[6] = {0x808080, 0x0000C0, 0x00A000, 0x006080, 0xC00000, 0xC000C0};

// The file with a read position, read through a window: a read of n bytes
// advances by n and fails when fewer than n remain in the file. The window
// is refilled from the file when it does not hold the bytes asked for, so
// that a file of hundreds of megabytes is read through a buffer that stays
// in the cache instead of being copied into fresh memory whole; a pointer
// returned stays valid until the next Read or Peek.
class TAchCursor {
 public:
  static constexpr size_t kWindowBytes = size_t(1) << 20;

  TAchCursor(std::ifstream& file, size_t size) : file_(file), size_(size) {}
  bool AtEnd() const { return pos_ >= size_ || failed_; }
  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Left() const { return pos_ < size_ && !failed_ ? size_ - pos_ : 0; }
  // True once the file could not be read where its size said it could.
  bool Failed() const { return failed_; }
  void Seek(size_t pos) { pos_ = pos; }
  // The n bytes at the position, or null when fewer remain; the position
  // advances by n either way.
  const uint8_t* Read(size_t n) {
    const uint8_t* p = Peek(n);
    pos_ += n;
    return p;
  }
  const uint8_t* Peek(size_t n) {
    // The window never reaches past the end of the file.
    if (pos_ >= windowAt_ && pos_ - windowAt_ + n <= windowLength_) return window_.get() + (pos_ - windowAt_);
    if (Left() < n) return nullptr;
    Refill(n);
    return failed_ ? nullptr : window_.get() + (pos_ - windowAt_);
  }

 private:
  void Refill(size_t n) {
    const size_t length = std::min(size_ - pos_, std::max(n, kWindowBytes));
    if (windowSize_ < length) {
      window_ = std::make_unique_for_overwrite<uint8_t[]>(length);
      windowSize_ = length;
    }
    windowAt_ = pos_;
    windowLength_ = 0;
    file_.clear();
    file_.seekg(std::streamoff(pos_));
    if (!file_.read(reinterpret_cast<char*>(window_.get()), std::streamsize(length))) {
      failed_ = true;
      return;
    }
    windowLength_ = length;
  }

  std::ifstream& file_;
  size_t size_;
  size_t pos_ = 0;
  std::unique_ptr<uint8_t[]> window_;
  size_t windowSize_ = 0;
  size_t windowAt_ = 0;
  size_t windowLength_ = 0;
  bool failed_ = false;
};

uint16_t AchWord(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
int32_t AchLong(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
double AchDouble(const uint8_t* p) {
  double d;
  std::memcpy(&d, p, sizeof d);
  return d;
}
bool AchTag(const uint8_t* p, const char* tag) { return p && p[0] == uint8_t(tag[0]) && p[1] == uint8_t(tag[1]); }

// 32 characters, trailing blanks (and the zeros of a short name) trimmed.
std::string AchName(const uint8_t* p) {
  size_t n = 32;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// A "CO" record's point, or false when the record is missing, untagged or
// not finite.
bool AchPoint(TAchCursor& in, TArchVertexRec& v) {
  const uint8_t* p = in.Read(32);
  if (!AchTag(p, "CO")) return false;
  v.X = AchDouble(p + 8);
  v.Y = AchDouble(p + 16);
  v.Z = AchDouble(p + 24);
  v.EdgeVisible = 1;
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

bool AchPoints(TAchCursor& in, size_t n, std::vector<TArchVertexRec>& buffer) {
  buffer.clear();
  if (in.Left() / 32 < n) return false;
  buffer.resize(n);
  for (size_t k = 0; k < n; ++k)
    if (!AchPoint(in, buffer[k])) return false;
  return true;
}

void AchTables(TArchModell& model, TAchCursor& in) {
  TArchFillDataA components;
  while (!in.AtEnd()) {
    const uint8_t* r = in.Peek(48);
    if (!(AchTag(r, "LR") || AchTag(r, "FS") || AchTag(r, "FC"))) break;
    r = in.Read(48);
    const int32_t id = AchWord(r + 2);
    const std::string name = AchName(r + 4);
    if (AchTag(r, "LR")) {
      model.AddLayer(id, name, kArchLayerColor, 0, 0.15f, 1);
    } else if (AchTag(r, "FS")) {
      model.FindOrAddFill(name, id, false, 0.0);
    } else {
      const double thickness = AchDouble(r + 36);
      const uint16_t n = AchWord(r + 44);
      components.clear();
      bool ok = true;
      for (uint16_t k = 0; k < n; ++k) {
        const size_t at = in.Pos();
        const uint8_t* c = in.Read(16);
        if (!c || c[0] != 'c') {
          // The fill is dropped; the tables go on with the record here.
          in.Seek(at);
          ok = false;
          break;
        }
        components.push_back({model.FillIndexOfSimpleId(AchWord(c + 4)), AchDouble(c + 8)});
      }
      if (ok) model.SetCompositeFill(name, id, components, std::isfinite(thickness) ? thickness : 0.0);
    }
  }
}

// Reads one object into the (emptied) geometry of model; false when a
// record of it was missing or bad.
bool AchObject(TArchModell& model, TAchCursor& in, int32_t version, std::vector<TArchVertexRec>& buffer) {
  const bool tables = version > 138;
  // Copied out: later reads may refill the window.
  uint8_t h[96];
  const uint8_t* header = in.Read(tables ? 32 : 96);
  if (!AchTag(header, "OB")) return false;
  std::memcpy(h, header, tables ? 32 : 96);
  const uint16_t kind = AchWord(h + 2);
  if (kind < 1 || kind > 5) return false;
  const int16_t level = int16_t(AchWord(h + 10));
  const uint16_t rings = AchWord(h + 12), stats = AchWord(h + 14);
  int32_t layerId, fillId;
  if (tables) {
    layerId = AchWord(h + 16);
    fillId = std::abs(int32_t(int16_t(AchWord(h + 18))));
  } else {
    layerId = AchWord(h + 28);
    fillId = std::abs(int32_t(int16_t(AchWord(h + 30))));
    model.AddLayer(layerId, AchName(h + 32), kArchLayerColor, 0, 0.15f, 1);
    model.FindOrAddFill(AchName(h + 64), fillId, false, 0.0);
  }
  double values[12];
  const uint8_t* tm = in.Read(96);
  if (!AchTag(tm, "TM")) return false;
  for (int k = 0; k < 9; ++k) values[k] = AchDouble(tm + 24 + 8 * k);
  const uint8_t* co = in.Read(32);
  if (!AchTag(co, "CO")) return false;
  for (int k = 0; k < 3; ++k) values[9 + k] = AchDouble(co + 8 + 8 * k);
  TArchPolygonRec poly{};
  for (double v : values)
    if (!std::isfinite(v)) return false;
  std::memcpy(poly.Matrix, values, sizeof poly.Matrix);
  std::memcpy(poly.Origin, values + 9, sizeof poly.Origin);

  TArchObjectRec o{};
  o.Kind = kind;
  std::memcpy(o.FileBytes, h + 4, 4);
  // The object's own model holds its floor alone.
  model.floors_.assign(1, level);
  o.Floor = 1;
  o.Layer = model.LayerIndexOfId(layerId);
  o.Fill = model.FillIndexOfId(fillId);
  o.Color = kArchKindColors[kind];
  for (uint16_t k = 0; k < rings; ++k) {
    const uint8_t* pg = in.Read(32);
    if (!AchTag(pg, "PG")) return false;
    const bool hole = AchWord(pg + 10) != 0;
    const size_t n = AchWord(pg + 12);
    if (!AchPoints(in, 2 * n, buffer)) return false;
    if (hole) {
      if (poly.OpeningCount == 0) poly.FirstOpening = int32_t(model.openings_.size()) + 1;
      ++poly.OpeningCount;
      model.openings_.push_back({n > 0 ? int32_t(model.openingVertices_.size()) + 1 : 0, int32_t(2 * n)});
      model.openingVertices_.insert(model.openingVertices_.end(), buffer.begin(), buffer.end());
    } else if (n > 0) {
      // A second contour ring extends the same run; files carry one.
      if (poly.VertexCount == 0) poly.FirstVertex = int32_t(model.vertices_.size()) + 1;
      poly.VertexCount += int32_t(2 * n);
      model.vertices_.insert(model.vertices_.end(), buffer.begin(), buffer.end());
    }
  }
  o.FirstPolygon = int32_t(model.polygons_.size()) + 1;
  o.PolygonCount = 1;
  model.polygons_.push_back(poly);
  for (uint16_t k = 0; k < stats; ++k) {
    const uint8_t* pg = in.Read(32);
    if (!AchTag(pg, "PG")) return false;
    TArchPolygonRec stat{};
    stat.OpeningCount = AchWord(pg + 10);
    std::memcpy(stat.Origin, poly.Origin, sizeof stat.Origin);
    std::memcpy(stat.Matrix, poly.Matrix, sizeof stat.Matrix);
    const size_t n = AchWord(pg + 12);
    if (!AchPoints(in, n, buffer)) return false;
    stat.FirstVertex = n > 0 ? int32_t(model.statVertices_.size()) + 1 : 0;
    stat.VertexCount = int32_t(n);
    model.statVertices_.insert(model.statVertices_.end(), buffer.begin(), buffer.end());
    if (o.StatPolygonCount == 0) o.FirstStatPolygon = int32_t(model.statPolygons_.size()) + 1;
    ++o.StatPolygonCount;
    model.statPolygons_.push_back(stat);
  }
  model.objects_.push_back(o);
  model.flags_.push_back(0);
  return true;
}

// Room in a store for adding more records. A store grows to what the whole
// file will likely need, judged by the part read so far, instead of
// doubling: a large file then fills each store about once, in memory that
// is touched once, and never beyond what the file's bytes can hold.
// before: the records the store held when the read began; most: how many
// the file can add.
template <class T>
void AchRoomFor(std::vector<T>& store, size_t before, size_t adding, double readPart, size_t most) {
  const size_t need = store.size() + adding;
  if (need <= store.capacity()) return;
  const double likely = 1.05 * double(need - std::min(need, before)) / std::max(readPart, 1e-6);
  const size_t judged = before + std::min(most, size_t(std::min(likely, 1e15)));
  // Never less than half as much again, as a store grows by itself.
  store.reserve(std::max({need, store.capacity() + store.capacity() / 2, judged}));
}

// From the position, 16-byte blocks until one begins with "OB": true and
// the position on it, or false at the end of the file.
bool AchFindObject(TAchCursor& in) {
  while (!in.AtEnd()) {
    const size_t at = in.Pos();
    const uint8_t* p = in.Read(16);
    if (!p) return false;
    if (AchTag(p, "OB")) {
      in.Seek(at);
      return true;
    }
  }
  return false;
}

}  // namespace

bool TArchModell::ReadAch(const std::string& fileName) {
  skipped_ = 0;
  std::ifstream file(fileName, std::ios::binary | std::ios::ate);
  const std::streamoff size = file ? std::streamoff(file.tellg()) : std::streamoff(0);
  TAchCursor in(file, size > 0 ? size_t(size) : 0);
  if (size <= 0 || !in.Peek(std::min<size_t>(in.Size(), 512))) {
    ShowError(FormatTextArgs(ProgramText(kTextAchMissing), {fileName}));
    return false;
  }
  const uint8_t* header = in.Read(512);
  bool ok = header && std::memcmp(header, "ACADKORV", 8) == 0;
  const int32_t version = ok ? AchWord(header + 10) * 100 + AchWord(header + 8) : 0;
  size_t objectsAt = 512;
  if (ok && version > 138) {
    const uint8_t* block = in.Read(16);
    ok = block && std::memcmp(block, "OBJT", 4) == 0;
    if (ok) {
      const int32_t at = AchLong(block + 4);
      ok = at >= 0 && size_t(at) <= in.Size();
      objectsAt = size_t(at);
    }
  }
  if (!ok) {
    ShowError(ProgramText(kTextAchTitle) + "|" + ProgramText(kTextAchDamaged));
    return false;
  }

  bool read = false;
  // Each object is read into a model of its own, which holds the tables; it
  // has no database, so that only the objects merged here move the parts.
  TArchModell temp(nullptr);
  std::vector<TArchVertexRec> buffer;
  struct TFinish {
    TArchModell* self;
    ~TFinish() {
      self->Changed();
      if (self->database_) self->database_->Changed(TDBChangeSet{ckModified});
      self->CreateFloorTypeParts();
    }
  } finish{this};
  // Numbers the objects before the parts are made (destroyed first).
  TArchFloorBatch floors(*this);
  if (version > 138) AchTables(temp, in);
  in.Seek(objectsAt);
  const size_t before[8] = {objects_.size(),      flags_.size(),    polygons_.size(),        statPolygons_.size(),
                            openings_.size(), vertices_.size(), openingVertices_.size(), statVertices_.size()};
  while (!in.AtEnd()) {
    if (!AchFindObject(in)) break;
    const bool whole = AchObject(temp, in, version, buffer);
    if (whole) {
      // Each record takes at least its 32 bytes of the file, an object its
      // header, matrix and origin.
      const double part = double(in.Pos() - std::min(in.Pos(), objectsAt)) / double(in.Size() - objectsAt + 1);
      const size_t records = in.Size() / 32, objects = in.Size() / 160;
      AchRoomFor(objects_, before[0], 1, part, objects);
      AchRoomFor(flags_, before[1], 1, part, objects);
      AchRoomFor(polygons_, before[2], temp.polygons_.size(), part, objects);
      AchRoomFor(statPolygons_, before[3], temp.statPolygons_.size(), part, records);
      AchRoomFor(openings_, before[4], temp.openings_.size(), part, records);
      AchRoomFor(vertices_, before[5], temp.vertices_.size(), part, records);
      AchRoomFor(openingVertices_, before[6], temp.openingVertices_.size(), part, records);
      AchRoomFor(statVertices_, before[7], temp.statVertices_.size(), part, records);
    }
    if (whole && MergeObject(temp, temp.GetObjectCount(), floors)) read = true;
    else ++skipped_;
    temp.ClearGeometry();
  }
  floors.Finish();
  // The file could not be read to its end: what was read stays, and the
  // engineer is told the file is damaged.
  if (in.Failed()) ShowError(ProgramText(kTextAchTitle) + "|" + ProgramText(kTextAchDamaged));
  if (skipped_ > 0)
    ShowWarning(ProgramText(kTextAchTitle) + "|" +
                    FormatTextArgs(ProgramText(kTextAchSkipped), {std::to_string(skipped_)}),
                0);
  return read;
}

bool TArchModell::LoadArchModel(const std::string& fileName) {
  // Read without the database: its parts, sections and change notices
  // follow only the objects that arrive here.
  TArchModell read(nullptr);
  const bool ok = read.ReadAch(fileName);
  skipped_ = read.SkippedObjects();
  if (!ok) return false;
  SelectAll(true);
  DeleteObjects(0);
  TArchFloorBatch floors(*this);
  for (int32_t i = 1; i <= read.GetObjectCount(); ++i) MergeObject(read, i, floors);
  floors.Finish();
  Changed();
  if (database_) database_->Changed(TDBChangeSet{ckModified});
  CreateFloorTypeParts();
  return true;
}
