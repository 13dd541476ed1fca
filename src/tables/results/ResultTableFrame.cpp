/*
 * Turns result values into cell texts and supplies the labels, common column setup, progress
 * display and error box that the result tables share. A value that is not finite is caught first;
 * the others go through the unit's writer, or through the plain seven-digit format when no unit
 * was given. Texts are written into raw character buffers, so each write needs kFloatTextMax
 * characters of room. The progress object pairs its start of the shared ProcessBar with the finish
 * in its destructor.
 */
#include "tables/results/ResultTableFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Program texts of the extreme rows' labels, of the fill and of its failure.
constexpr int32_t kFrameTextMinimumOf = 3556;
constexpr int32_t kFrameTextMaximumOf = 3557;
constexpr int32_t kFrameTextComponent = 3558;
constexpr int32_t kFrameTextFilling = 3547;
constexpr int32_t kFrameTextFillFailed = 15760;
constexpr int32_t kFrameTextFillFailedTitle = 15761;
constexpr int64_t kFrameProgressRows = 128;

}  // namespace

std::unique_ptr<TSMinMaxObj> MakeResultMinMax(int32_t componentCount, int32_t recordSize, bool matchEntity) {
  return std::make_unique<TSMinMaxObj>(componentCount, recordSize, 0.001f, 1e-8f, true, matchEntity, false);
}

std::string ResultValueText(const TMertekObj* unit, float value) { return TResultValueTexts(unit).Text(value); }

TResultValueTexts::TResultValueTexts(const TMertekObj* unit) {
  if (unit) writer_.emplace(*unit);
}

std::string TResultValueTexts::Text(float value) const {
  char text[kFloatTextMax];
  return std::string(text, Write(text, value));
}

size_t TResultValueTexts::Write(char* buffer, float value) const {
  if (!std::isfinite(value)) {
    static_assert(std::char_traits<char>::length(kInvalidCell) <= kFloatTextMax);
    const size_t n = std::char_traits<char>::length(kInvalidCell);
    std::memcpy(buffer, kInvalidCell, n);
    return n;
  }
  if (writer_) return writer_->Write(buffer, value);
  return FloatToCharsF(buffer, value, TFloatFormat::ffGeneral, 7, 0, DecimalSeparator());
}

void TResultValueTexts::AddRun(const void* first, size_t stride, size_t count, TCellRun& run, size_t& used) const {
  const auto* const values = static_cast<const unsigned char*>(first);
  const size_t start = run.ends.size();
  run.ends.resize(start + count);
  // Taken after the resize, which may move the storage. Ends already in the run stay in front of
  // the new ones.
  size_t* const ends = run.ends.data() + start;
  // Written in groups, each with room for its every text at most as long
  // as any, the room made once for the group.
  constexpr size_t kGroup = 64;
  size_t i = 0;
  while (i < count) {
    const size_t n = std::min(kGroup, count - i);
    // Growing may move the texts, so data() is asked again for each write below. 100 values go as
    // groups of 64 and 36 when nothing interrupts them.
    if (run.texts.size() - used < n * kFloatTextMax) run.texts.resize(used + kGroup * kFloatTextMax);
    const size_t quick = writer_ ? writer_->WriteRun(run.texts.data() + used, values + i * stride, stride, n, used, ends + i) : 0;
    if (quick > 0) used = ends[i + quick - 1];
    i += quick;
    // If WriteRun stops after 10 of 64, ends[9] becomes used, the value at index 10 goes through
    // Write, and a new group starts at index 11.
    if (quick < n) {
      // A value without the quick way: the whole way, in the room left by
      // the group's texts before it.
      float value;
      std::memcpy(&value, values + i * stride, sizeof value);
      used += Write(run.texts.data() + used, value);
      ends[i++] = used;
    }
  }
}

std::string ResultCellMark(int32_t code) { return std::string(kCellCodeMarkUtf8) + std::to_string(code); }

std::string ResultValueCaption(const std::string& name, const TMertekObj* unit) {
  if (!unit) return name;
  return name + "|[" + unit->GetUnitName() + "]";
}

// The sign of the code is dropped: -3 with first text 648 reads text 650. Code 0 gives an empty
// short name.
std::string ResultMinMaxRowLabel(uint8_t side, int32_t code, int32_t firstShortNameText) {
  const int32_t slot = code < 0 ? -code : code;
  const std::string shortName = slot >= 1 ? ProgramText(firstShortNameText + slot - 1) : std::string();
  return "(" + ProgramText(side == 0 ? kFrameTextMinimumOf : kFrameTextMaximumOf) + " " +
         Format(ProgramText(kFrameTextComponent), shortName) + ")";
}

void BeginResultColumns(TKVEGrid& grid, uint16_t layoutId, int32_t layoutSlots, int32_t rowLabelText) {
  grid.LayoutNo = layoutId;
  // The qualified call runs the base's own setup; a virtual call would come back to the table's
  // override, which calls this function.
  grid.TKVEGrid::SetupColumns();
  grid.SetTablaTipus(ttOlvashato);
  grid.StoredColumnCount = layoutSlots;
  grid.RowTitleColumn = -1;
  grid.RowTitleFormat = ProgramText(rowLabelText);
}

TResultFillProgress::TResultFillProgress(int64_t rows) {
  if (!ProcessBar) return;
  // Whole steps only: 1000 rows give 7, the step that Row(1000) reaches.
  ProcessBar->Start(ProgramText(kFrameTextFilling), true, double(rows / kFrameProgressRows));
  started_ = true;
}

TResultFillProgress::~TResultFillProgress() {
  if (started_ && ProcessBar) ProcessBar->Finish();
}

void TResultFillProgress::Row(int64_t row) {
  const int64_t step = row / kFrameProgressRows;
  // The step starts at 0, so rows 1 to 127 leave the bar alone.
  if (step == shownStep_) return;
  shownStep_ = step;
  if (started_ && ProcessBar) ProcessBar->SetPosition(double(step));
}

void ShowResultFillError(const std::string& reason) {
  ShowError(ProgramText(kFrameTextFillFailedTitle) + "|" + Format(ProgramText(kFrameTextFillFailed), reason));
}
