/*
 * Supplies the model library with row texts, file dates, size texts and a check of copy targets,
 * each function standing on its own and keeping no state. The two row functions only fix the list
 * kind for the shared tables. ModelSavedPackedTime reads the stamp from the file and passes it to
 * DateTimeToPackedTime for packing.
 */
#include "ui/main/ModelLibrary.h"

#include <cmath>
#include <cstring>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/FloatText.h"
#include "model/core/ModelRecords.h"
#include "platform/system/SysFiles.h"
#include "ui/controls/DuopanList.h"
#include "ui/main/ModelFactRows.h"
#include "ui/main/ModelInfo.h"

namespace {

// The page size a model file is read with for its time stamp.
constexpr int32_t kStampPageBytes = 4096, kStampPages = 4;

}  // namespace

std::vector<std::string> LibraryGeneralRows(const TModelInfoFacts& f) { return ModelGeneralRows(f, TFactList::Library); }

std::vector<std::string> LibraryCountRows(const TModelInfoFacts& f) { return ModelCountRows(f, TFactList::Library); }

uint32_t DateTimeToPackedTime(double dt) {
  if (!std::isfinite(dt) || dt < 29221 || dt >= 73051) return 0;  // 1980-01-01 .. 2100-01-01
  int64_t days = int64_t(std::floor(dt));
  int64_t seconds = std::llround((dt - double(days)) * 86400.0);
  // Rounding in the last half second of a day gives 86400, which would pack as hour 24.
  if (seconds >= 86400) seconds = 86399;
  // Days from 1899-12-30 to a civil date.
  int64_t z = days - 25569 + 719468;  // to days from 0000-03-01
  // Counts in 400-year eras of 146097 days, with years starting in March so that the leap day
  // comes last; January and February are moved to the next year below.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  const int64_t h = seconds / 3600, n = seconds / 60 % 60, s = seconds % 60;
  // Seconds are stored halved. 1980-01-01 00:00 packs to 0x210000, so 0 remains free to mean no
  // date.
  return uint32_t((year - 1980) << 25 | month << 21 | day << 16 | h << 11 | n << 5 | s / 2);
}

uint32_t ModelSavedPackedTime(const std::string& modelFile, double now) {
  double stamp[2] = {0, 0};
  bool read = false;
  try {
    TPackedFile f;
    f.CreateOpenRead(modelFile, kStampPageBytes, kStampPages);
    // The block must hold both doubles before it is read; the second one is the saved time.
    read = f.GetBlockSize(kTimeStampBlock) >= int32_t(sizeof stamp) && f.ReadBlock(kTimeStampBlock, stamp, sizeof stamp);
  } catch (...) {
    read = false;
  }
  return DateTimeToPackedTime(read ? stamp[1] : now);
}

std::string LibrarySizeText(int64_t bytes) {
  constexpr int64_t kKi = 1024, kMi = kKi * kKi, kGi = kMi * kKi;
  if (bytes < 0) return "";
  if (bytes == 0) return "---";
  if (bytes < kMi) return std::to_string(bytes / kKi + 1) + " k";
  const double mi = double(bytes) / double(kMi);
  // The limit is 1000 M: from there three digits could no longer hold the whole number, so the
  // next line takes four.
  if (bytes < 1024000 * kKi) return FloatToStrF(mi, TFloatFormat::ffGeneral, 3, 0) + " M";
  if (bytes < kGi) return FloatToStrF(mi, TFloatFormat::ffGeneral, 4, 0) + " M";
  return FloatToStrF(double(bytes) / double(kGi), TFloatFormat::ffGeneral, 3, 0) + " G";
}

TCopyTarget CheckCopyTarget(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return TCopyTarget::Incomplete;
  // Asked before the folder, so an unreadable file system is not reported as a missing folder.
  if (TDuopanList::DriveFree(TDuopanList::DriveOf(folder)) < 0) return TCopyTarget::NoDrive;
  return sys::FolderExists(folder) ? TCopyTarget::Exists : TCopyTarget::Missing;
}
