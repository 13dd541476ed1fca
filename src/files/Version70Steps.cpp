/*
 * Converts a model file's blocks between the 6.0 and the 7.0 layout, in place in the packed file.
 * A table moves to its new layout by being rewritten record by record from the old block number to
 * the new one, or by a plain rename where its bytes can stay. The upgrade touches the model alone.
 * The downgrade first brings the linear results back to the form older versions read, then removes
 * attachments and loads that 6.0 cannot hold, reports them as bits in dropped and clears the
 * results if there were any. Fields are addressed by byte offset, so sizes and offsets must stay
 * in step with the file format.
 */
#include "files/Version70Steps.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/VersionSteps.h"
#include "foundation/background/GeomList.h"
#include "foundation/geometry/SurfaceCorners.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/KorvError.h"

using vsteps::Get;
using vsteps::Put;

namespace {

// Model file blocks of the two layouts.
enum : uint16_t {
  kLines = 307,
  kSections60 = 485,
  kSections70 = 617,
  kParams60 = 564,
  kParams70 = 601,
  kViews60 = 565,
  // Views reach 616 from 565 by way of 602 and 603 in Upgrade60Stage3; the downgrade goes straight
  // from 616 to 565.
  kViewsStep1 = 602,
  kViewsStep2 = 603,
  kViews70 = 616,
  kDrawing60 = 461,
  kGeometry70 = 606,
  kLabels60 = 332,
  kLabels70 = 610,
  kDesignA60 = 553,
  kDesignB60 = 554,
  kDesignA70 = 618,
  kDesignB70 = 619,
  kCalcState = 561,
  kObsolete60 = 439,
  kLineAttachments = 442,
  kSurfaceElements = 486,
  kLineSupports = 499,
  kLoadCases = 440,
  kLoads = 550,
};

// Result file blocks: the three (index, data) pairs of the linear set's
// smoothing groups, their marker and the linear result index.
enum : uint16_t { kLinearGroups = 174, kLinearGroupsMarker = 191, kLinearResultIndex = 340 };
// The linear set's smoothed surface forces: whole records, and the copy kept
// by the elements' corners that takes their place.
enum : uint16_t { kLinearSmoothedForces = 364, kLinearSmoothedCorners = 590 };
constexpr uint8_t kGroupsOncePerResult = 1, kGroupsForEveryResult = 2;
constexpr int32_t kTextGroupsTooLarge = 12618;

constexpr int32_t kParamSize = 89;
constexpr int32_t kViewSize60 = 26973;
constexpr int32_t kViewSize70 = 27101;
constexpr int32_t kLabelSize60 = 28;
constexpr int32_t kLabelSize70 = 90;
constexpr int32_t kSectionSize = 306;
constexpr int32_t kDesignSize = 73;
constexpr int32_t kCalcStateSize = 1176;
constexpr int32_t kCalcModeByte = 1091;
constexpr int32_t kAttachmentSize = 96;
constexpr int32_t kLineSize = 8;
constexpr int32_t kSurfaceSize = 85;
constexpr int32_t kLineSupportSize = 260;
constexpr int32_t kLoadCaseSize = 459;
constexpr int32_t kLoadSize = 117;

// The parameter record embedded in a view record starts here.
constexpr int32_t kEmbeddedParams = 153;

constexpr uint32_t kDefaultLayerColor = 0x0200B600u;
constexpr float kLayerWidth = 0.15f;

// Name and the five values of a parameter record (also the one embedded in
// a view record at 153).
void CopyParamNameAndValues(const uint8_t* from, uint8_t* to) {
  // The name takes bytes 0 to 12, a length byte and 12 characters, and the five 4-byte values take
  // bytes 13 to 32. Bytes 33 to 88 are left to the caller.
  vsteps::CopyShortString(from, 12, to, 12);
  std::memcpy(to + 13, from + 13, 20);
}

// Both callers overwrite the name and the five singles right afterwards through
// CopyParamNameAndValues. What lasts of these defaults is the part from byte 33 on: three doubles
// of 1.0e30 at 33, 41 and 49, then zeros.
void DefaultParams60(uint8_t* r) {
  std::memset(r, 0, kParamSize);
  const float singles[5] = {30.0f, 0.0f, -40.0f, 100.0f, 25.0f};
  for (int k = 0; k < 5; ++k) Put<float>(r, 13 + 4 * k, singles[k]);
  for (int k = 0; k < 3; ++k) Put<double>(r, 33 + 8 * k, 1.0e30);
}

// Several old codes share a new one, so the mapping cannot be reversed: 3 and 6 both become 102,
// while 0, 7, 10, 12 and 13 fall to 105. Codes above 13 pass unchanged, so a code already
// converted survives a second pass.
uint8_t ShapeCode70(uint8_t code) {
  if (code > 13) return code;
  switch (code) {
    case 1: return 100;
    case 2: return 101;
    case 3: case 4: case 5: case 6: return 102;
    case 8: case 9: case 11: return 104;
    default: return 105;
  }
}

// Items are numbered from 1. The head is a local copy, so a change takes effect only through
// SetAttributes.
void ForEachItemHead(TGeomList& list, const std::function<void(GeomItemHeader&)>& change) {
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* items = list.GetKind(k);
    for (int64_t i = 1; i <= items->Count(); ++i) {
      GeomItemHeader head;
      items->GetAttributes(i, head);
      change(head);
      items->SetAttributes(i, head);
    }
  }
}

// The data of a block as an in-memory packed file of its own.
void LoadInner(const TPackedFile& file, uint16_t id, TPackedFile& inner) {
  // Created before the block is looked up, so a missing or empty block leaves the caller with an
  // empty file it can still read from.
  inner.Create();
  int64_t length = 0;
  if (file.FindBlock(id, length) == 0 || length <= 0) return;
  std::vector<uint8_t> data(static_cast<size_t>(length));
  if (!file.ReadBlock(id, data.data(), length)) throw EKorvError("block " + std::to_string(id));
  inner.PutRange(1, length, data.data());
}

// Turns the embedded 6.0 drawing into a 7.0 geometry block with one layer and one drawing file
// entry that refers to it.
void DrawingToGeometry(TPackedFile& model) {
  if (!vsteps::HasBlock(model, kDrawing60)) return;
  // Only the four classes come across; the 6.0 layers do not.
  TGeomList list(false);
  try {
    TPackedFile inner;
    LoadInner(model, kDrawing60, inner);
    for (int32_t k = kGeomPoints; k <= kGeomRegions; ++k) list.GetKind(k)->LoadFromPacked(inner);
  } catch (const std::exception&) {
    // A drawing that cannot be read is lost, not the model.
    list.Clear();
  }
  // Deleted before the empty check, so a drawing that is empty or could not be read leaves neither
  // the old block nor a new one.
  model.DeleteBlock(kDrawing60);
  if (list.TotalCount() == 0) return;
  // The old layer numbers would point at 6.0 layers that were not carried over.
  ForEachItemHead(list, [](GeomItemHeader& head) { head.Layer = 1; });
  const int32_t layer = list.AddLayer(0, "0", int32_t(kDefaultLayerColor), 0, kLayerWidth, 15);
  auto drawing = std::make_unique<TDXFFileRec>();
  drawing->FileName = "KORVAN60.DXF";
  drawing->Layers.Add(layer);
  list.DXFFiles().Add(std::move(drawing));
  list.SaveToPacked(model, kGeometry70);
}

// Unlike in DrawingToGeometry, a read error is not caught here: it ends the conversion with the
// 7.0 block still in place, because that block is deleted after the 6.0 drawing has been written.
void GeometryToDrawing(TPackedFile& model) {
  if (!vsteps::HasBlock(model, kGeometry70)) return;
  TGeomList list(false);
  list.LoadFromPacked(model, kGeometry70);
  const int32_t dxfColor =
      int32_t(ProgramSettings ? ProgramSettings->GetBackgroundLayerColor() : kDefaultLayerColor);
  ForEachItemHead(list, [dxfColor](GeomItemHeader& head) {
    head.Layer = 2;
    head.Color = dxfColor;
  });
  // The items were just given layer 2 and the DXF colour; the layer "DXF" is accordingly the
  // second one added and has that same colour. Keep the order of these calls in step with that
  // number.
  list.Layers().Clear();
  list.AddLayer(-2, "STRUCTURE", 0, 0, kLayerWidth, 1);
  list.AddLayer(-1, "DXF", dxfColor, 0, kLayerWidth, 1);
  list.AddLayer(0, "0", int32_t(kDefaultLayerColor), 0, kLayerWidth, 1);
  vsteps::WriteDrawing60(list, model, kDrawing60);
  model.DeleteBlock(kGeometry70);
}

void ConvertDesignValues(TPackedFile& model) {
  uint8_t state[kCalcStateSize];
  const bool known = vsteps::ReadSingle(model, kCalcState, state, kCalcStateSize);
  // 0xFF matches neither mode below, so without a readable calculation state the design blocks are
  // merely renamed.
  const uint8_t mode = known ? state[kCalcModeByte] : 0xFF;
  vsteps::TRecordBuilder build;
  if (mode == 0) {
    build = [](int64_t, const uint8_t* in, uint8_t* out) {
      std::memcpy(out, in, kDesignSize);
      // The record layout depends on the mode: in mode 4 this byte lies inside the single at 35,
      // so the flag may be set in mode 0 only.
      out[37] = 1;
    };
  } else if (mode == 4) {
    // Derives two minima, each with a flag for whether the second value was the smaller or equal
    // one. With 10 at 23, 4 at 39, 9 at 31 and 6 at 43, a is 8 and b is 6, so byte 57 becomes 1
    // and the single at 59 becomes 6. The values at 27, 47, 35 and 51 give byte 58 and the single
    // at 63 in the same way. A record whose first byte is 0 is copied as it is.
    build = [](int64_t, const uint8_t* in, uint8_t* out) {
      std::memcpy(out, in, kDesignSize);
      if (in[0] == 0) return;
      const auto s = [in](int32_t at) { return Get<float>(in, at); };
      const float a = s(23) - s(39) / 2, b = s(31) - s(43) / 2;
      const float c = s(27) - s(47) / 2, d = s(35) - s(51) / 2;
      out[57] = a >= b ? 1 : 0;
      Put<float>(out, 59, std::min(a, b));
      out[58] = c >= d ? 1 : 0;
      Put<float>(out, 63, std::min(c, d));
    };
  }
  const std::pair<uint16_t, uint16_t> blocks[] = {{kDesignA60, kDesignA70}, {kDesignB60, kDesignB70}};
  for (const auto& [from, to] : blocks) {
    if (build) vsteps::RewriteTable(model, from, kDesignSize, to, kDesignSize, build);
    else model.RenameBlock(from, to);
  }
}

// Lines that an attachment may stand on in 6.0: edges of the surface
// elements that take them, and lines with a line support.
std::vector<bool> LinesThatCarry(TPackedFile& model) {
  const int32_t lineCount = model.GetBlockRecordCount(kLines, kLineSize);
  // One entry more than there are lines, so that line numbers, which start at 1, index it
  // directly.
  std::vector<bool> marked(size_t(lineCount) + 1, false);
  const auto mark = [&](int32_t line) {
    if (line >= 1 && line <= lineCount) marked[size_t(line)] = true;
  };
  TPackedFileBlock surfaces(model, kSurfaceSize, kSurfaceElements);
  uint8_t s[kSurfaceSize];
  for (int32_t i = 1; i <= surfaces.GetCount(); ++i) {
    if (!surfaces.GetRecord(i, s) || s[45] == 0) continue;
    // The edge count comes from the file and is capped at what the record can hold: (85 - 17) / 4
    // = 17 line numbers, the last at bytes 81 to 84.
    const int32_t edges = std::min<int32_t>(s[0], (kSurfaceSize - 17) / 4);
    for (int32_t e = 0; e < edges; ++e) mark(Get<int32_t>(s, 17 + 4 * e));
  }
  TPackedFileBlock supports(model, kLineSupportSize, kLineSupports);
  uint8_t l[kLineSupportSize];
  for (int32_t i = 1; i <= supports.GetCount(); ++i)
    if (supports.GetRecord(i, l)) mark(Get<int32_t>(l, 0));
  return marked;
}

bool DropUnattached(TPackedFile& model) {
  if (!vsteps::HasBlock(model, kLineAttachments)) return false;
  const std::vector<bool> marked = LinesThatCarry(model);
  const auto carried = [&marked](int32_t line) {
    return line >= 1 && size_t(line) < marked.size() && marked[size_t(line)];
  };
  // The filter keeps a record when the predicate is true and returns how many it removed. Records
  // of kind 1 stay only if both their lines, at 1 and 5, can carry them; other kinds stay
  // regardless.
  return vsteps::FilterTable(model, kLineAttachments, kAttachmentSize, [&](int64_t, uint8_t* r) {
           return r[0] != 1 || (carried(Get<int32_t>(r, 1)) && carried(Get<int32_t>(r, 5)));
         }) > 0;
}

bool DropSurfacePointAndLineLoads(TPackedFile& model) {
  if (model.GetBlockRecordCount(kLoads, kLoadSize) < 1) return false;
  const int32_t caseCount = model.GetBlockRecordCount(kLoadCases, kLoadCaseSize);
  // Counts the removed loads of each load case, because the case record holds a load count that
  // must follow.
  std::vector<int32_t> lost(size_t(caseCount) + 1, 0);
  const int64_t gone = vsteps::FilterTable(model, kLoads, kLoadSize, [&](int64_t, uint8_t* r) {
    const uint8_t kind = r[8];
    if (kind < 31 || kind > 34) return true;
    const int32_t c = Get<int32_t>(r, 0);
    // A load with a case number out of range is still removed, but there is no case count to
    // correct.
    if (c >= 1 && c <= caseCount) ++lost[size_t(c)];
    return false;
  });
  if (gone == 0) return false;
  vsteps::RewriteTable(model, kLoadCases, kLoadCaseSize, kLoadCases, kLoadCaseSize,
                       [&lost](int64_t i, const uint8_t* in, uint8_t* out) {
                         std::memcpy(out, in, kLoadCaseSize);
                         // A case that counted 10 loads and lost 4 of them now says 6.
                         Put<int32_t>(out, 16, Get<int32_t>(in, 16) - lost[size_t(i)]);
                       });
  return true;
}

}  // namespace

// The two intermediate view blocks are in the list too, so a model whose views stopped halfway
// through the upgrade still counts as needing this stage.
bool HoldsStage3Blocks(const TPackedFile& model) {
  for (uint16_t id : {kParams60, kViews60, kViewsStep1, kViewsStep2, kDrawing60, kLabels60, kSections60,
                      kDesignA60, kDesignB60, kObsolete60})
    if (vsteps::HasBlock(model, id)) return true;
  return false;
}

// The view rewrites must run in this order, since each reads the block the one before it wrote.
// The results need no change here, so their file is left unnamed.
void Upgrade60Stage3(TPackedFile& model, TPackedFile&) {
  vsteps::RewriteTable(model, kParams60, kParamSize, kParams70, kParamSize,
                       [](int64_t, const uint8_t* in, uint8_t* out) { CopyParamNameAndValues(in, out); });
  vsteps::RewriteTable(model, kViews60, kViewSize60, kViewsStep1, kViewSize60,
                       [](int64_t, const uint8_t* in, uint8_t* out) {
                         // The record is copied around the embedded parameters, which fill bytes
                         // 153 to 241 (153 + 89 = 242). Of those, just the name and the five
                         // values come across.
                         std::memcpy(out, in, kEmbeddedParams);
                         std::memcpy(out + 242, in + 242, kViewSize60 - 242);
                         CopyParamNameAndValues(in + kEmbeddedParams, out + kEmbeddedParams);
                         if (in[152] == 3) std::memset(out + 120, 0, 32);
                       });
  vsteps::RewriteTable(model, kViewsStep1, kViewSize60, kViewsStep2, kViewSize70,
                       [](int64_t, const uint8_t* in, uint8_t* out) {
                         std::memcpy(out, in, kViewSize60);
                         // The 7.0 record is 128 bytes longer; this flag, taken from byte 38, is
                         // the first of the new bytes.
                         out[kViewSize60] = in[38] != 0 ? 1 : 0;
                       });
  vsteps::RewriteTable(model, kViewsStep2, kViewSize70, kViews70, kViewSize70,
                       [](int64_t, const uint8_t* in, uint8_t* out) {
                         std::memcpy(out, in, kViewSize70);
                         out[92] = 1;
                         out[93] = 1;
                       });
  DrawingToGeometry(model);
  vsteps::RewriteTable(model, kLabels60, kLabelSize60, kLabels70, kLabelSize70,
                       [](int64_t, const uint8_t* in, uint8_t* out) {
                         std::memcpy(out, in, 8);
                         // The text field grows from 18 to 32 characters, which moves the byte
                         // after it from 27 to 41.
                         vsteps::CopyShortString(in + 8, 18, out + 8, 32);
                         out[41] = in[27];
                       });
  vsteps::RewriteTable(model, kSections60, kSectionSize, kSections70, kSectionSize,
                       [](int64_t, const uint8_t* in, uint8_t* out) {
                         std::memcpy(out, in, kSectionSize);
                         out[67] = ShapeCode70(in[67]);
                       });
  ConvertDesignValues(model);
  model.DeleteBlock(kObsolete60);
}

namespace {

// Older versions read the linear smoothing groups once per result: groups
// whose one run stood for every result are written out for each result of
// the index, all three pairs or (when one would pass a block) none.
void LinearGroupsPerResult(TPackedFile& result) {
  uint8_t marker = 0;
  if (result.GetBlockSize(kLinearGroupsMarker) != 1 || !result.ReadBlock(kLinearGroupsMarker, &marker, 1) ||
      marker != kGroupsForEveryResult)
    return;
  // An index entry takes 8 bytes, so the block size gives the number of results.
  const int64_t results = std::max<int64_t>(result.GetBlockSize(kLinearResultIndex), 0) / 8;
  if (results < 1) return;
  // All six blocks are checked before the first is changed, which is what makes it all or none.
  // Dividing the limits instead of multiplying the lengths avoids overflow. With 4 results, 600
  // bytes of 6-byte entries grow to 2400 bytes and 400 entries.
  for (uint16_t id = kLinearGroups; id < kLinearGroups + 6; ++id) {
    const int64_t length = std::max<int64_t>(result.GetBlockSize(id), 0);
    if (length > result.BlockLimit() / results || length / 6 > INT32_MAX / results)
      throw EKorvError(ProgramText(kTextGroupsTooLarge));
  }
  for (uint16_t id = kLinearGroups; id < kLinearGroups + 6; id += 2)
    if (!RepeatWordIndexedBlocks(result, id, uint16_t(id + 1), 6, results))
      throw EKorvError(ProgramText(kTextGroupsTooLarge));
  // Written last: if a step above throws, the marker still tells the old form, and once it is
  // changed a second call returns early instead of repeating the groups again.
  result.WriteBlock(kLinearGroupsMarker, &kGroupsOncePerResult, 1);
}

// Older versions read the linear set's smoothed forces as whole records: a
// copy kept by the corners is worked out whole again, a result at a time,
// with the corner counts of the model's surface elements. A copy that does
// not fit them is left as it is: nothing of it is lost.
void SmoothedForcesWhole(TPackedFile& model, TPackedFile& result) {
  const int64_t bytes = result.GetBlockSize(kLinearSmoothedCorners);
  if (bytes <= 0 || result.GetBlockSize(kLinearSmoothedForces) > 0) return;
  TPackedFileBlock surfaces(model, kSurfaceSize, kSurfaceElements);
  const int32_t S = surfaces.GetCount();
  std::vector<int8_t> corners(size_t(std::max(S, 0)) + 1, 0);
  uint8_t s[kSurfaceSize];
  // Elements that are skipped or unreadable count 0 corners, the others at most 4, so one with 6
  // edges counts 4.
  for (int32_t i = 1; i <= S; ++i)
    if (surfaces.GetRecord(i, s)) corners[size_t(i)] = s[45] == 0 ? int8_t(0) : int8_t(std::min<int>(s[0], 4));
  const int64_t perResult = int64_t(S) * kCornerRecordBytes;
  // The test for S comes first, as perResult is 0 without elements and the remainder would divide
  // by zero. A remainder means that the copy was made for another number of elements.
  if (S < 1 || !CornersGiveEveryRecord(corners) || bytes % perResult != 0) return;
  const int64_t results = bytes / perResult, wholeBytes = int64_t(S) * kForceRecordFloats * 4;
  if (wholeBytes * results > result.BlockLimit()) throw EKorvError(ProgramText(kTextGroupsTooLarge));
  std::vector<float> packed(size_t(S) * kCornerRecordFloats), whole(size_t(S) * kForceRecordFloats);
  result.WriteBlock(kLinearSmoothedForces, whole.data(), 0);
  result.ReserveBlock(kLinearSmoothedForces, wholeBytes * results);
  for (int64_t r = 0; r < results; ++r) {
    // Positions within a block start at 1: with 1000 bytes per result, the third result (r = 2)
    // begins at 2001. If a read fails, the partly filled block is removed and the corner copy
    // stays the valid one.
    if (!result.ReadBlockPart(kLinearSmoothedCorners, r * perResult + 1, perResult, packed.data())) {
      result.DeleteBlock(kLinearSmoothedForces);
      return;
    }
    UnpackSmoothedCorners(packed.data(), r * S, S, S, corners, whole.data());
    result.WriteBlockPart(kLinearSmoothedForces, r * wholeBytes + 1, wholeBytes, whole.data());
  }
  // The corner copy goes only after the last result has been written whole.
  result.DeleteBlock(kLinearSmoothedCorners);
}

}  // namespace

void Downgrade70To6004(TPackedFile& model, TPackedFile& result, uint8_t& dropped) {
  dropped = 0;
  // The two result steps come first: they can refuse with an exception, and at this point the
  // model has not been changed. The second also needs the model's surface elements.
  LinearGroupsPerResult(result);
  SmoothedForcesWhole(model, result);
  if (DropUnattached(model)) dropped |= ddInterfaces;
  vsteps::RewriteTable(model, kParams70, kParamSize, kParams60, kParamSize,
                       [](int64_t, const uint8_t* in, uint8_t* out) {
                         // The defaults must come before the copy, since they clear the whole
                         // record.
                         DefaultParams60(out);
                         CopyParamNameAndValues(in, out);
                       });
  vsteps::RewriteTable(model, kViews70, kViewSize70, kViews60, kViewSize60,
                       [](int64_t, const uint8_t* in, uint8_t* out) {
                         std::memcpy(out, in, kEmbeddedParams);
                         std::memcpy(out + 242, in + 242, kViewSize60 - 242);
                         DefaultParams60(out + kEmbeddedParams);
                         CopyParamNameAndValues(in + kEmbeddedParams, out + kEmbeddedParams);
                         // The reverse of the upgrade's treatment of 3 in byte 152: the code
                         // becomes 0 and the four doubles from byte 120, which the upgrade
                         // cleared, get usable values again.
                         if (in[152] == 3) {
                           out[152] = 0;
                           const double defaults[4] = {-1.0, -0.5, 25.0, 15.0};
                           for (int k = 0; k < 4; ++k) Put<double>(out, 120 + 8 * k, defaults[k]);
                         }
                       });
  GeometryToDrawing(model);
  vsteps::RewriteTable(model, kLabels70, kLabelSize70, kLabels60, kLabelSize60,
                       [](int64_t, const uint8_t* in, uint8_t* out) {
                         std::memcpy(out, in, 8);
                         vsteps::CopyShortString(in + 8, 32, out + 8, 18);
                         out[27] = in[41];
                       });
  vsteps::RewriteTable(model, kSections70, kSectionSize, kSections60, kSectionSize,
                       [](int64_t, const uint8_t* in, uint8_t* out) { std::memcpy(out, in, kSectionSize); });
  if (DropSurfacePointAndLineLoads(model)) dropped |= ddLoads;
  // The design records have the same size in both layouts, so a rename is enough; values that
  // ConvertDesignValues added stay in them.
  model.RenameBlock(kDesignA70, kDesignA60);
  model.RenameBlock(kDesignB70, kDesignB60);
  // Numbers 606 and 610 are not in this list because the geometry and label steps above deal with
  // them.
  vsteps::DeleteBlocks(model, {607, 611, 612, 613, 614, 615, 604, 605, 608, 609});
  // The results were computed with the attachments or loads just removed and no longer belong to
  // this model.
  if (dropped) result.Clear();
}
