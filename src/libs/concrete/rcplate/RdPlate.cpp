/*
 * Runs one plate calculation per call on a work block that outlives the call; the caller's handle
 * holds only the pointer to it. Init_RDPlate_NEN binds the function table and allocates the block,
 * RDPlate_NEN copies and tests the input and takes it through a fixed sequence, and
 * Free_RDPlate_NEN gives everything back. That sequence is concrete, steel, covers, section and
 * then the step of the mode, each relying on what the earlier ones left behind. Materials stay in
 * the block and are made again only when their input changes, whereas the section is set up and
 * the result zeroed on each call.
 */
#include "libs/concrete/rcplate/RdPlate.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "libs/concrete/qxbdd318/BetonDlls.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/rcplate/RdPlateCalls.h"
#include "libs/concrete/rcplate/RdPlateSteps.h"

namespace rcplate {

namespace {

struct SteelGrade {
  const char* name;
  int32_t number;
};
constexpr SteelGrade kRdPlateSteelGrades[] = {
    {"FEB 220 HWL", 1}, {"FEB 400 HWL", 2}, {"FEB 400 HK", 3}, {"FEB 500 HWL", 4},
    {"FEB 500 HK", 5},  {"FEB 500 HKN", 6}, {"FEB 500 HWN", 7},
};

constexpr int32_t kMemberSlabType = 1;

// Zero passes, so later steps that divide by a length or need a real extent test it against kTiny
// themselves; NaN and infinity do not pass.
bool UsableLength(double v) { return std::isfinite(v) && v >= 0.0; }

// A face that cannot be designed is refused before anything is touched.
bool UsableFace(const RDPlateFace& face) {
  // The count comes from the caller and bounds the later loops over the layers, so it is tested
  // before the array is read.
  const int32_t count = face.layerCount;
  if (count < 0 || count > kRdPlateMaxLayers) return false;
  if (!UsableLength(face.nominalCover) || !UsableLength(face.designCover) || !UsableLength(face.designDiameter))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    const RDPlateLayer& l = face.layers[i];
    if (!UsableLength(l.diameter) || !UsableLength(l.spacing) || !UsableLength(l.distance)) return false;
  }
  return true;
}

bool UsableInput(const RDPlateInput& in) {
  return UsableLength(in.h) && UsableLength(in.b) && UsableLength(in.aggregate) && UsableFace(in.faces[0]) &&
         UsableFace(in.faces[1]);
}

const NenBetonGegevens* ConcreteData(const MateriaalRecord* record) {
  return record && record->kind == concrete::kMaterialNenConcrete
             ? static_cast<const NenBetonGegevens*>(record->data)
             : nullptr;
}

char* SteelName(MateriaalRecord* record) {
  if (!record || record->kind != concrete::kMaterialNenSteel || !record->data) return nullptr;
  return static_cast<NenBetonStaalGegevens*>(record->data)->name;
}

bool SameValue(double a, double b) { return std::fabs(a - b) <= kTiny; }

int32_t KeepConcrete(PlatePoint& p) {
  RDPlateHandle& w = *p.work;
  // The thickness is an argument of the creation as well, so the same grade and creep at another
  // thickness still need a new record.
  if (const NenBetonGegevens* data = ConcreteData(w.concrete)) {
    const double grade = data->grade, creep = data->creep;
    if (SameValue(grade, p.in.grade) && SameValue(creep, p.in.creep) && SameValue(w.concreteHeight, p.in.h))
      return kDone;
  }
  DeleteMaterial(w.table, &w.concrete);
  // Cleared before the creation, so that after a failure the next call finds no record and tries
  // again.
  w.concrete = nullptr;
  if (!CallInt<&QXBET_Create_Beton>(w.table, kIntCreateConcrete, p.in.grade, 0, 0, 1, 0.0, 0.0, p.in.creep, p.in.h,
                                    &w.concrete) ||
      !w.concrete)
    return kNoConcrete;
  w.concreteHeight = p.in.h;
  return kDone;
}

int32_t KeepSteel(PlatePoint& p) {
  RDPlateHandle& w = *p.work;
  // One byte longer than the field, so a name that fills all 20 characters is still terminated.
  char text[kRdPlateSteelNameSize + 1] = {};
  std::memcpy(text, p.in.steel, kRdPlateSteelNameSize);
  for (char* c = text; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  if (const char* kept = SteelName(w.steel); kept && std::strcmp(kept, text) == 0) return kDone;
  int32_t number = 0;
  for (const SteelGrade& g : kRdPlateSteelGrades)
    if (std::strcmp(g.name, text) == 0) number = g.number;
  // The numbers in the grade table start at 1, so 0 means that no name matched. The steel kept
  // from an earlier call is left as it is.
  if (number == 0) {
    p.out->status = kStatusUnknownSteel;
    return kUnknownSteel;
  }
  DeleteMaterial(w.table, &w.steel);
  w.steel = nullptr;
  if (!CallInt<&QXBET_Create_BetonStaal>(w.table, kIntCreateSteel, number, 0.0, 0.0, 0, &w.steel) || !w.steel)
    return kNoSteel;
  // The clause library pads some names with a blank; kept trimmed and in
  // capitals so that the next point's text compares with it.
  if (char* name = SteelName(w.steel)) {
    size_t n = strnlen(name, sizeof NenBetonStaalGegevens::name - 1);
    name[n] = '\0';
    while (n > 0 && name[n - 1] == ' ') name[--n] = '\0';
    for (size_t i = 0; i < n; ++i) name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  return kDone;
}

double LargestLayerDiameter(const RDPlateFace& face) {
  // A face without layers counts as having 4 mm bars; layers of 8 and 12 give 12.
  double d = 4.0;
  for (int32_t i = 0; i < face.layerCount; ++i) d = std::fmax(d, face.layers[i].diameter);
  return d;
}

// Answers 1 when a cover is too small. Both minima are written to the result before the
// comparison, so the caller gets them in that case too.
int32_t CheckCovers(PlatePoint& p, int16_t mode) {
  RDPlateHandle& w = *p.work;
  const NenBetonGegevens* data = ConcreteData(w.concrete);
  const double grade = data ? +data->grade : 0.0;
  double minimum[2] = {};
  for (int face = 0; face < 2; ++face) {
    const RDPlateFace& f = p.in.faces[face];
    p.designDiameter[face] =
        mode == kModeDesign || mode == kModeCovers ? +f.designDiameter : LargestLayerDiameter(f);
    double crack = 0.0;
    CallInt<&BETON_bepaal_min_dekking>(w.table, kIntMinimumCover, kMemberSlabType, int32_t{f.coverClass[0]},
                                       int32_t{f.coverClass[1]}, int32_t{f.coverClass[2]}, 0, grade,
                                       p.designDiameter[face], 0.0, p.in.aggregate, &minimum[face], &crack);
    p.crackCover[face] = crack;
  }
  p.out->minCoverUpper = minimum[0];
  p.out->minCoverLower = minimum[1];
  for (int face = 0; face < 2; ++face) {
    const RDPlateFace& f = p.in.faces[face];
    // A face without layers is not compared. The 0.1 is a tolerance: against a minimum of 25, a
    // nominal cover of 24.95 passes and 24.8 fails. When both faces fail, the lower face's status
    // remains.
    if (f.layerCount > 0 && f.nominalCover + 0.1 < minimum[face])
      p.out->status = face == 0 ? kStatusUpperCover : kStatusLowerCover;
  }
  return p.out->status != 0 ? 1 : 0;
}

int32_t MakeSection(PlatePoint& p) {
  RDPlateHandle& w = *p.work;
  InitDrsnBer(w.table, w.section);
  const double h = p.in.h, b = p.in.b;
  if (!(h > kTiny) || !(b > kTiny)) return kNoOutline;
  // The section is centred on x = 0 with its upper face at y = 0 and runs downwards: b = 1000 and
  // h = 200 give corners at x = -500 and 500, y = 0 and -200.
  w.points[0] = {-b / 2, 0.0, 0};
  w.points[1] = {b / 2, 0.0, 0};
  w.points[2] = {b / 2, -h, 0};
  w.points[3] = {-b / 2, -h, 0};
  std::memset(static_cast<void*>(w.outline), 0, sizeof *w.outline);
  w.outline->material = w.concrete;
  w.outline->group = 0;
  w.outline->shape = 0;
  w.outline->count = 4;
  w.outline->points = w.points;
  SetOutline(w.table, w.section, w.outline);
  if (!Quantities(w.table, w.section)) return kNoQuantities;
  if (w.section->quantities.area < kTiny) return kNoArea;
  const RDPlateFace& upper = p.in.faces[0];
  const RDPlateFace& lower = p.in.faces[1];
  // Centres of the design bars: with h = 200, cover 25 and diameter 10 on both faces, the upper
  // one lies at -30 and the lower one at -170.
  p.y[0] = -(upper.designCover + upper.designDiameter / 2);
  p.y[1] = -h + lower.designCover + lower.designDiameter / 2;
  SetPositions(w.table, w.section, p.y[0], p.y[1]);
  return kDone;
}

// The materials come first because the cover rule reads the grade and the outline takes the
// concrete record. Too small a cover ends the run with kDone, told only by the status word. A mode
// without a case of its own stops after the section.
int32_t RunPoint(PlatePoint& p, int16_t mode) {
  if (int32_t r = KeepConcrete(p)) return r;
  if (int32_t r = KeepSteel(p)) return r;
  if (CheckCovers(p, mode)) return kDone;
  if (int32_t r = MakeSection(p)) return r;
  switch (mode) {
    case kModeDesign: return DesignReinforcement(p);
    case kModeCheck: return CheckReinforcement(p);
    case kModeDiagrams: return MomentCurvatureDiagrams(p);
    default: return kDone;
  }
}

}  // namespace

// Takes over the table in every case. Once the block is in the handle, a failure just answers 0
// and leaves the partly filled block for Free_RDPlate_NEN; before that, the table has no owner and
// is released here.
int32_t InitHandle(void* handle, BetonDllTable* table) {
  std::memset(handle, 0, kHandleSize);
  auto* work = static_cast<RDPlateHandle*>(std::calloc(1, sizeof(RDPlateHandle)));
  if (!work) {
    if (table) Desel_Beton_Dlls(table);
    std::free(table);
    return 0;
  }
  std::memcpy(handle, &work, sizeof work);
  work->table = table;
  if (!table || table->code != concrete::kCodeNen6720) return 0;
  work->section = static_cast<DrsnRecord*>(std::calloc(1, sizeof(DrsnRecord)));
  if (!work->section) return 0;
  InitDrsn(table, work->section);
  work->outline = static_cast<DrsnOppervlak*>(std::calloc(1, sizeof(DrsnOppervlak)));
  work->bars = static_cast<LangsStaaf*>(std::calloc(kRdPlateMaxBars, sizeof(LangsStaaf)));
  return work->outline && work->bars ? 1 : 0;
}

}  // namespace rcplate

using namespace rcplate;

int32_t Init_RDPlate_NEN(void* handle) {
  if (!handle) return 0;
  // Whatever the handle held is overwritten unread, so a handle in use has to be released before
  // it is initialised again.
  std::memset(handle, 0, kHandleSize);
  auto* table = static_cast<BetonDllTable*>(std::calloc(1, sizeof(BetonDllTable)));
  // A binding that fails leaves the table's code unset, which the handle
  // takes as not ready.
  if (table) Init_Beton_Dlls(nullptr, concrete::kCodeNen6720, table);
  if (table && InitHandle(handle, table)) return 1;
  // A caller that is refused holds nothing to release: what was taken goes
  // back at once, and a release of the zeroed handle does nothing.
  Free_RDPlate_NEN(handle);
  return 0;
}

int32_t RDPlate_NEN(void* handle, void* input, void* result, int32_t mode) {
  RDPlateHandle* work = WorkOf(handle);
  auto* out = static_cast<RDPlateResult*>(result);
  if (!out) return kBadInput;
  // Zeroed before the input is read, so the two blocks must not overlap; a refused call leaves
  // zeros in the result.
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  if (!input) return kBadInput;
  if (!work || !work->table || !work->section || !work->outline || !work->bars) return kNoConcrete;
  PlatePoint p{};
  p.work = work;
  std::memcpy(static_cast<void*>(&p.in), input, sizeof p.in);
  p.out = out;
  if (!UsableInput(p.in)) return kBadInput;
  // The low 16 bits are taken as a signed number, so 0xffff selects mode -1.
  const int32_t r = RunPoint(p, static_cast<int16_t>(mode & 0xffff));
  // The outline's corners live in the work block; the section forgets them
  // until the next call sets them again.
  work->outline->points = nullptr;
  work->outline->count = 0;
  return r;
}

void* Free_RDPlate_NEN(void* handle) {
  RDPlateHandle* work = WorkOf(handle);
  if (!work) return handle;
  // The section and the materials are released through the table's own functions, so the table is
  // unbound and freed only after them.
  if (BetonDllTable* table = work->table) {
    if (work->section) DeleteDrsnBer(table, work->section);
    DeleteMaterial(table, &work->concrete);
    DeleteMaterial(table, &work->steel);
    Desel_Beton_Dlls(table);
    std::free(table);
  }
  std::free(work->section);
  std::free(work->outline);
  std::free(work->bars);
  std::free(work);
  std::memset(handle, 0, kHandleSize);
  return handle;
}
