/*
 * Supplies strengths, strains and moduli for concrete, reinforcing steel and prestressing steel,
 * and assembles them into records with their stress-strain diagrams. Table functions find a row by
 * key, clause functions derive design values from it, and the create functions chain both and
 * store the results. The diagram functions read strengths and moduli back from the record, so
 * those fields must be filled before a diagram is built. A create function hands out a complete
 * record or null; the caller owns it and returns it to the matching delete function.
 */
#include "libs/concrete/qxn20318/NenMaterials.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "libs/concrete/qxn20318/NenDiagram.h"

namespace concrete {

namespace {

// Keeps zero and practically zero grades out of the strength formulas.
constexpr double kGradeMinimum = 0.0001;
// Above this grade the tensile strength and modulus functions still write their values but return
// 0, and NEN6720_Create_Beton then fails.
constexpr double kGradeMaximum = 65.0;
constexpr double kModulusTolerance = 2.220446e-16;
constexpr double kSteelModulus = 200000.0;
// The constructors fill their 22-character name fields.
constexpr int32_t kRecordNameSize = 21;

// Key 0 is ordinary concrete. Its density of 2400 is the reference that the lightweight formulas
// divide by.
struct AggregateRow {
  int32_t key;
  const char* name;
  double density;
  double unitWeight;
};
constexpr AggregateRow kAggregates[] = {
    {0, "", 2400, 24},          {1, "Aardelite", 2000, 21}, {2, "Liapor 5", 1600, 17}, {3, "Liapor 6", 1700, 18},
    {4, "Liapor 7", 1800, 19},  {5, "Liapor 8", 1900, 20},  {6, "Lytag", 1850, 19.5},
};

// fsPrinted is only reported by the table function. Design strengths are computed from fsRep
// instead, so they differ slightly: 500 / 1.15 = 434.8 against 435. The ultimate strain is a
// percentage here and a fraction once it is handed out.
struct SteelRow {
  int32_t key;
  const char* name;
  double fsRep;
  double fsPrinted;
  double epsUltimatePercent;
};
constexpr SteelRow kSteels[] = {
    {1, "FeB 220 HWL", 220, 190, 5},    {2, "FeB 400 HWL", 400, 350, 4},    {3, "FeB 400 HK ", 400, 350, 4},
    {4, "FeB 500 HWL", 500, 435, 3.25}, {5, "FeB 500 HK ", 500, 435, 3.25}, {6, "FeB 500 HKN", 500, 435, 2.75},
    {7, "FeB 500 HWN", 500, 435, 2.75},
};

// Holds two strengths, fpk and fpRep, each with a printed design value beside it. As with the
// reinforcing steel, the calculations divide the strengths themselves: 1860 / 1.1 = 1690.9, where
// the table prints 1690.
struct PrestressRow {
  int32_t key;
  int32_t form;
  const char* name;
  double fpk;
  double fpudPrinted;
  double fpRep;
  double fpdPrinted;
  double epsUltimatePercent;
};
constexpr PrestressRow kPrestressSteels[] = {
    {11, 2, "FeP 1030", 1030, 935, 835, 760, 3.5},    {12, 2, "FeP 1080", 1080, 980, 890, 810, 3.5},
    {13, 2, "FeP 1230", 1230, 1120, 1080, 980, 3.5},  {14, 0, "FeP 1670", 1670, 1520, 1440, 1310, 3.5},
    {15, 0, "FeP 1770", 1770, 1610, 1520, 1380, 3.5}, {16, 1, "FeP 1860", 1860, 1690, 1600, 1450, 3.5},
};

// Returns a pointer into the constant table, so there is nothing to free; null means the key is
// not there.
template <class Row, size_t N>
const Row* FindNenRow(const Row (&rows)[N], int32_t key) {
  for (const Row& row : rows)
    if (row.key == key) return &row;
  return nullptr;
}

// Makes each output optional: callers pass null for values they do not need, as the create
// functions do below.
template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

bool FiniteNonNegative(double value) { return std::isfinite(value) && value >= 0.0; }

// The grade as the whole number of the class name.
int GradeNumber(double grade) { return grade >= INT_MAX ? INT_MAX : static_cast<int>(grade); }

// Mode 1 leaves the strength unreduced; any other value of mode selects the design factor.
double SteelFactor(int32_t mode) { return mode == 1 ? 1.0 : 1.15; }
double PrestressFactor(int32_t mode) { return mode == 1 ? 1.0 : 1.1; }

// The compressive points that every concrete diagram shares, then a
// tension point when there is one.
SeDiagram* ConcreteDiagram(const char* name, double ultimate, double plastic, double strength,
                           const DiagramPointSpec* tension) {
  // Strength and strains arrive as positive magnitudes and are negated here, since compression is
  // negative in the diagram. The first two points share one stress, which makes the piece between
  // them level.
  DiagramPointSpec points[4] = {
      {"Eps'b=Eps'bu", kPointConcreteUltimate, 0, -ultimate, -strength},
      {"Eps'b=Eps'bpl", kPointConcretePlastic, 5, -plastic, -strength},
      {"Eps'b=0", kPointOrigin, 999, 0.0, 0.0},
      {},
  };
  int count = 3;
  // Without a tension point the origin is the last point, and its constant piece gives zero stress
  // for tension.
  if (tension) points[count++] = *tension;
  return BuildSeDiagram(name, points, count);
}

SeDiagram* SteelDiagram(const char* name, bool prestress, double fy, double epsYield, double fu,
                        double epsUltimate) {
  // The curve is symmetric about the origin. If fy equals fu the outer pieces are level; if fu is
  // larger they keep rising up to rupture.
  const DiagramPointSpec points[5] = {
      {prestress ? "Eps's=Eps'pu" : "Eps's=Eps'su", kPointSteelCompressionRupture, 999, -epsUltimate, -fu},
      {prestress ? "Eps's=Eps'ppl" : "Eps's=Eps'spl", kPointSteelCompressionYield, 5, -epsYield, -fy},
      {"Eps s=0", kPointOrigin, 999, 0.0, 0.0},
      {prestress ? "Eps s=Eps ppl" : "Eps s=Eps spl", kPointSteelTensionYield, 5, epsYield, fy},
      {prestress ? "Eps s=Eps pu" : "Eps s=Eps su", kPointSteelTensionRupture, 0, epsUltimate, fu},
  };
  return BuildSeDiagram(name, points, 5);
}

// Also serves for a partly built record: slots not reached are still null from calloc, and
// FreeSeDiagram accepts null. The caller's pointer is cleared, so deleting through it a second
// time does nothing.
template <class Record>
void FreeMaterialData(Record** record) {
  if (!record || !*record) return;
  // The records are packed: their diagram slots are read one by one, never
  // bound by reference.
  constexpr int slots = sizeof((*record)->diagrams) / sizeof(SeDiagram*);
  for (int i = 0; i < slots; ++i) FreeSeDiagram((*record)->diagrams[i]);
  std::free(*record);
  *record = nullptr;
}

}  // namespace

}  // namespace concrete

using namespace concrete;

// An unknown key returns 0 before anything is written, so the outputs keep their previous
// contents.
int32_t NEN6720_5_1_1_T_1(BetonDllTable*, int32_t key, char* name, int32_t size, double* density,
                          double* unitWeight) {
  const AggregateRow* row = FindNenRow(kAggregates, key);
  if (!row) return 0;
  CopyNenText(name, size, row->name);
  Put(density, row->density);
  Put(unitWeight, row->unitWeight);
  return 1;
}

// Grade 35 gives a characteristic strength of 0.72 · 35 = 25.2, and a design strength of 25.2 /
// 1.2 = 21, or 25.2 in mode 1. This function sets no upper limit on the grade.
int32_t NEN6720_6_1_1(BetonDllTable*, double grade, int32_t mode, double* fbCompr, double* fck, double* factor) {
  if (!std::isfinite(grade) || grade < kGradeMinimum) return 0;
  const double characteristic = 0.72 * grade;
  const double gamma = mode == 1 ? 1.0 : 1.2;
  Put(fck, characteristic);
  Put(factor, gamma);
  Put(fbCompr, characteristic / gamma);
  return 1;
}

int32_t NEN6720_6_1_2(BetonDllTable*, double grade, int32_t mode, double height, double* fbRep, double* fb,
                      double* fbm, double* fbmFlexural, double* factor) {
  if (!std::isfinite(grade) || grade < kGradeMinimum || !FiniteNonNegative(height)) return 0;
  // Grade 35 gives 1.05 + 1.75 = 2.8, or 1.96 after the reduction by 0.7. Dividing by 1.4 then
  // gives a design value of 1.4; in mode 1 it is 2.8 / 1.2, about 2.33.
  const double representative = (mode == 1 ? 1.0 : 0.7) * (1.05 + 0.05 * grade);
  const double gamma = mode == 1 ? 1.2 : 1.4;
  const double mean = 1.4 * representative;
  Put(fbRep, representative);
  Put(factor, gamma);
  Put(fb, representative / gamma);
  Put(fbm, mean);
  // Shallow members get a higher flexural strength: height 400 multiplies the mean by 1.2. From
  // height 600 on the factor is 1 or less and the mean itself holds.
  Put(fbmFlexural, std::max(mean, (1.6 - height / 1000.0) * mean));
  return grade <= kGradeMaximum ? 1 : 0;
}

int32_t NEN6720_6_1_3(BetonDllTable*, double grade, double* eb) {
  if (!std::isfinite(grade) || grade < kGradeMinimum) {
    Put(eb, 0.0);
    return 0;
  }
  // Grade 35 gives 22250 + 8750 = 31000.
  Put(eb, 22250.0 + 250.0 * grade);
  return grade <= kGradeMaximum ? 1 : 0;
}

// Builds the one diagram that kind selects, using strengths, strains and moduli already in the
// record. The output is cleared first, so a failure leaves null there, and on success the caller
// owns the diagram. The record is an input except in one case: the strength diagram in mode 1 also
// stores fbFlexuralDesign.
int32_t NEN6720_6_1_4(BetonDllTable*, NenBetonGegevens* concrete, int32_t mode, int32_t tension, double height,
                      int32_t kind, SeDiagram** out) {
  if (out) *out = nullptr;
  if (!concrete || !out || !FiniteNonNegative(height)) return 0;
  // The fields are copied to locals because std::max takes its arguments by reference, and fields
  // of a packed record cannot be bound that way.
  const double ultimate = concrete->epsUltimate;
  const double fck = concrete->fck;
  const double fbCompr = concrete->fbCompr;
  const double fb = concrete->fb;
  const double fbRep = concrete->fbRep;
  const double fbm = concrete->fbm;
  const double fbmFlexural = concrete->fbmFlexural;
  double moduli[kConcreteDiagramKinds];
  for (int i = 0; i < kConcreteDiagramKinds; ++i) moduli[i] = concrete->moduli[i];
  DiagramPointSpec point{nullptr, kPointConcreteTension, 5, 0.0, 0.0};
  // Stays null for a strength diagram outside mode 1 with a nonzero tension, and that diagram then
  // ends at the origin.
  const DiagramPointSpec* tensionPoint = nullptr;
  SeDiagram* diagram = nullptr;
  switch (kind) {
    case kDiagramStrength:
      if (mode == 1) {
        point.label = "Sb=fbrd";
        // The same height rule as for the mean flexural strength, applied to fb: height 400 gives
        // 1.2 · fb, height 600 or more gives fb.
        point.stress = std::max(fb, (1.6 - height / 1000.0) * fb);
        point.strain = point.stress / moduli[kDiagramStrength];
        concrete->fbFlexuralDesign = point.stress;
        tensionPoint = &point;
      } else if (tension == 0) {
        point.label = "Sb=fb";
        point.stress = fb;
        point.strain = fb / moduli[kDiagramService];
        tensionPoint = &point;
      }
      // This is the only kind that takes its plastic strain from the record. The others divide the
      // strength by their own modulus, so that their rising piece has that modulus as its slope.
      diagram = ConcreteDiagram("Sterkte", ultimate, concrete->epsPlastic, fbCompr, tensionPoint);
      break;
    case kDiagramShortTerm:
      point.label = "Sb=1.4*fbr";
      point.stress = 1.4 * fbmFlexural;
      point.strain = point.stress / moduli[kDiagramShortTerm];
      // With fck 25.2 and a modulus of 31000 the plastic strain is about 0.00081, well before the
      // 0.00175 of the strength diagram for ordinary concrete.
      diagram = ConcreteDiagram("Kortdurende belasting", ultimate, fck / moduli[kDiagramShortTerm], fck, &point);
      break;
    case kDiagramLongTerm:
      point.label = "Sb=1.2*fbr";
      point.stress = 1.2 * fbmFlexural;
      point.strain = point.stress / moduli[kDiagramLongTerm];
      diagram = ConcreteDiagram("Langdurende belasting", ultimate, fck / moduli[kDiagramLongTerm], fck, &point);
      break;
    case kDiagramCracking:
      // No tension point is passed, so this diagram carries no tension in either mode.
      diagram = ConcreteDiagram("Scheurvorming", ultimate, fck / moduli[kDiagramCracking], fck, nullptr);
      break;
    case kDiagramUltimate:
      point.label = tension == 1 ? "Sb=fbm" : "Sb=fb";
      point.stress = tension == 1 ? fbm : fb;
      point.strain = point.stress / moduli[kDiagramUltimate];
      diagram = ConcreteDiagram("Grenstoestand", ultimate, fbCompr / moduli[kDiagramUltimate], fbCompr, &point);
      break;
    case kDiagramService:
      point.label = tension == 1 ? "Sb=fbrep" : "Sb=fb";
      point.stress = tension == 1 ? fbRep : fb;
      point.strain = point.stress / moduli[kDiagramService];
      diagram = ConcreteDiagram("Gebruikstoestand", ultimate, fck / moduli[kDiagramService], fck, &point);
      break;
    default: return 0;
  }
  *out = diagram;
  return diagram ? 1 : 0;
}

// Builds a concrete record in a fixed order: name and strains, aggregate, strengths, lightweight
// corrections, moduli, diagrams. A status carried through the steps skips the remaining
// calculations once one fails, and the record is then deleted. The output is null unless the whole
// chain succeeds.
int32_t NEN6720_Create_Beton(BetonDllTable* table, double grade, int32_t aggregate, int32_t mode, int32_t tension,
                             double modulusUls, double modulusSls, double creep, double height,
                             NenBetonGegevens** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!FiniteNonNegative(grade) || !FiniteNonNegative(modulusUls) || !FiniteNonNegative(modulusSls) ||
      !FiniteNonNegative(creep) || !FiniteNonNegative(height))
    return 0;
  // Zeroed memory is needed, not just convenient: deletion after a failure walks all diagram slots
  // and relies on the unused ones being null.
  auto* record = static_cast<NenBetonGegevens*>(std::calloc(1, sizeof(NenBetonGegevens)));
  if (!record) return 0;
  char name[32];
  // The grade is cut to a whole number for the name, so 37.5 appears as 37, while the record keeps
  // the exact value.
  std::snprintf(name, sizeof name, "B %2d", GradeNumber(grade));
  CopyNenText(record->name, kRecordNameSize + 1, name);
  record->grade = grade;
  record->gradeAgain = grade;
  record->epsPlastic = 0.00175;
  record->epsUltimate = 0.0035;
  record->reserved = 2.7;
  record->creep = creep;

  char aggregateName[32] = "";
  double density = 0.0, unitWeight = 0.0;
  // Kept apart from status, which later steps overwrite, because the lightweight correction needs
  // to know whether the density is valid before dividing by a value derived from it.
  const int32_t aggregateFound =
      NEN6720_5_1_1_T_1(table, aggregate, aggregateName, sizeof aggregateName, &density, &unitWeight);
  int32_t status = aggregateFound;
  record->density = density;
  record->unitWeight = unitWeight;

  double fbCompr = 0.0, fck = 0.0, factorCompr = 0.0;
  double fbRep = 0.0, fb = 0.0, fbm = 0.0, fbmFlexural = 0.0, factorTension = 0.0, eb = 0.0;
  if (status) status = NEN6720_6_1_1(table, grade, mode, &fbCompr, &fck, &factorCompr);
  if (status)
    status = NEN6720_6_1_2(table, grade, mode, height, &fbRep, &fb, &fbm, &fbmFlexural, &factorTension);
  if (status) status = NEN6720_6_1_3(table, grade, &eb);
  double epsPlastic = record->epsPlastic;
  if (aggregate != 0 && aggregateFound) {
    // Lightweight aggregate: weaker in tension, softer, plastic later.
    const double eta1 = 0.4 + 0.6 * density / 2400.0;
    // Density 1600 gives eta1 = 0.4 + 0.4 = 0.8 and etaE of about 0.544. The plastic strain grows
    // by 0.4 / 0.544 + 0.6, about 1.33, to roughly 0.0023. The compressive strengths are not
    // changed here.
    const double etaE = std::pow(density / 2400.0, 1.5);
    fbRep *= eta1;
    fb *= eta1;
    fbm *= eta1;
    fbmFlexural *= eta1;
    eb *= etaE;
    epsPlastic *= 0.4 / etaE + 0.6;
    char name[64];
    std::snprintf(name, sizeof name, "B %2d - %s", GradeNumber(grade), aggregateName);
    // Overwrites the plain name set earlier; a longer text is cut to 21 characters plus the
    // terminator.
    CopyNenText(record->name, kRecordNameSize + 1, name);
  }
  record->fbCompr = fbCompr;
  record->fck = fck;
  record->factorCompr = factorCompr;
  record->fbRep = fbRep;
  record->fb = fb;
  record->fbm = fbm;
  record->fbmFlexural = fbmFlexural;
  record->factorTension = factorTension;
  record->epsPlastic = epsPlastic;

  // The slope of the rising piece in the strength diagram: 21 / 0.00175 = 12000 for grade 35. It
  // must follow the lightweight correction, which changes the plastic strain.
  const double design = epsPlastic > 0.0 ? fbCompr / epsPlastic : 0.0;
  // A modulus of 0 from the caller means that the derived one is used.
  const double ultimate = modulusUls >= kModulusTolerance ? modulusUls : design;
  record->moduli[kDiagramStrength] = design;
  record->moduli[kDiagramShortTerm] = eb;
  // Creep lowers the long-term modulus: 31000 with a creep of 2 becomes 31000 / 2.5 = 12400.
  record->moduli[kDiagramLongTerm] = eb / (1.0 + 0.75 * creep);
  record->moduli[kDiagramCracking] = design;
  record->moduli[kDiagramUltimate] = ultimate;
  // Falls back on the ultimate modulus, which may itself be the caller's value, so giving only
  // modulusUls sets both.
  record->moduli[kDiagramService] = modulusSls >= kModulusTolerance ? modulusSls : ultimate;

  // Runs after all the moduli are stored because each diagram divides by one of them. The first
  // failure ends the loop.
  for (int kind = 0; kind < kConcreteDiagramKinds && status; ++kind) {
    SeDiagram* diagram = nullptr;
    status = NEN6720_6_1_4(table, record, mode, tension, height, kind, &diagram);
    record->diagrams[kind] = diagram;
  }
  if (!status) {
    // Frees the diagrams finished so far along with the record.
    NEN6720_Delete_Beton(table, &record);
    return 0;
  }
  *out = record;
  return 1;
}

void NEN6720_Delete_Beton(BetonDllTable*, NenBetonGegevens** record) { FreeMaterialData(record); }

int32_t NEN6720_6_2_T_12(BetonDllTable*, int32_t key, char* name, int32_t size, double* fsRep, double* fsPrinted,
                         double* epsUltimate) {
  const SteelRow* row = FindNenRow(kSteels, key);
  if (!row) return 0;
  CopyNenText(name, size, row->name);
  Put(fsRep, row->fsRep);
  Put(fsPrinted, row->fsPrinted);
  // Turns the percentage into a strain: 3.25 becomes 0.0325.
  Put(epsUltimate, row->epsUltimatePercent / 100.0);
  return 1;
}

// Combines the table row with the material factor. The name and ultimate strain are written
// directly by the table function; an unknown key returns 0 with the outputs unchanged.
int32_t NEN6720_6_2_1(BetonDllTable* table, int32_t key, int32_t mode, char* name, int32_t size, double* fsRep,
                      double* fs, double* epsUltimate, double* gammaS) {
  double representative = 0.0;
  if (!NEN6720_6_2_T_12(table, key, name, size, &representative, nullptr, epsUltimate)) return 0;
  Put(fsRep, representative);
  Put(gammaS, SteelFactor(mode));
  Put(fs, representative / SteelFactor(mode));
  return 1;
}

void NEN6720_6_2_2(BetonDllTable*, double* es) { Put(es, kSteelModulus); }

// Kind 0 draws the design strength and kind 1 the representative one, both with a level branch
// after yielding. The record needs its modulus by then, since kind 1 divides by it: 500 / 200000 =
// 0.0025.
int32_t NEN6720_6_2_5(BetonDllTable*, NenBetonStaalGegevens* steel, int32_t kind, SeDiagram** out) {
  if (out) *out = nullptr;
  if (!steel || !out) return 0;
  SeDiagram* diagram = nullptr;
  if (kind == 0)
    diagram = SteelDiagram("Sterkte", false, steel->fs, steel->epsPlastic, steel->fs, steel->epsUltimate);
  else if (kind == 1)
    diagram = SteelDiagram("Gebruik", false, steel->fsRep, steel->fsRep / steel->modulus, steel->fsRep,
                           steel->epsUltimate);
  else
    return 0;
  *out = diagram;
  return diagram ? 1 : 0;
}

int32_t NEN6720_Create_BetonStaal(BetonDllTable* table, int32_t key, int32_t mode, NenBetonStaalGegevens** out) {
  if (!out) return 0;
  *out = nullptr;
  auto* record = static_cast<NenBetonStaalGegevens*>(std::calloc(1, sizeof(NenBetonStaalGegevens)));
  if (!record) return 0;
  double fsRep = 0.0, fs = 0.0, epsUltimate = 0.0, gammaS = 0.0;
  int32_t status =
      NEN6720_6_2_1(table, key, mode, record->name, kRecordNameSize, &fsRep, &fs, &epsUltimate, &gammaS);
  // Copied even when the lookup failed: the locals start at 0, so the record then holds zeros
  // until it is deleted below.
  record->grade = fsRep;
  record->fsRep = fsRep;
  record->fs = fs;
  record->epsUltimate = epsUltimate;
  record->gammaS = gammaS;
  if (status) {
    double es = 0.0;
    NEN6720_6_2_2(table, &es);
    record->modulus = es;
    // The strain where the design strength is reached: 434.8 / 200000, about 0.0022. The strength
    // diagram reads it from the record, so it is set before the loop.
    record->epsPlastic = fs / es;
  }
  for (int kind = 0; kind < kSteelDiagramKinds && status; ++kind) {
    SeDiagram* diagram = nullptr;
    status = NEN6720_6_2_5(table, record, kind, &diagram);
    record->diagrams[kind] = diagram;
  }
  if (!status) {
    NEN6720_Delete_BetonStaal(table, &record);
    return 0;
  }
  *out = record;
  return 1;
}

void NEN6720_Delete_BetonStaal(BetonDllTable*, NenBetonStaalGegevens** record) { FreeMaterialData(record); }

int32_t NEN6720_6_3_T_13(BetonDllTable*, int32_t key, char* name, int32_t size, int32_t* form, double* fpk,
                         double* fpudPrinted, double* fpRep, double* fpdPrinted, double* epsUltimate) {
  const PrestressRow* row = FindNenRow(kPrestressSteels, key);
  if (!row) return 0;
  CopyNenText(name, size, row->name);
  Put(form, row->form);
  Put(fpk, row->fpk);
  Put(fpudPrinted, row->fpudPrinted);
  Put(fpRep, row->fpRep);
  Put(fpdPrinted, row->fpdPrinted);
  Put(epsUltimate, row->epsUltimatePercent / 100.0);
  return 1;
}

// Design value based on fpRep; NEN6720_6_3_2 does the same with fpk. Both use the same factor and
// the same table row, so for key 16 outside mode 1 they give about 1454.5 and 1690.9.
int32_t NEN6720_6_3_1(BetonDllTable* table, int32_t key, int32_t mode, char* name, int32_t size, int32_t* form,
                      double* fpRep, double* fpd, double* epsUltimate, double* gammaP) {
  double representative = 0.0;
  if (!NEN6720_6_3_T_13(table, key, name, size, form, nullptr, nullptr, &representative, nullptr, epsUltimate))
    return 0;
  Put(fpRep, representative);
  Put(gammaP, PrestressFactor(mode));
  Put(fpd, representative / PrestressFactor(mode));
  return 1;
}

int32_t NEN6720_6_3_2(BetonDllTable* table, int32_t key, int32_t mode, char* name, int32_t size, int32_t* form,
                      double* fpk, double* fpud, double* epsUltimate, double* gammaP) {
  double strength = 0.0;
  if (!NEN6720_6_3_T_13(table, key, name, size, form, &strength, nullptr, nullptr, nullptr, epsUltimate))
    return 0;
  Put(fpk, strength);
  Put(gammaP, PrestressFactor(mode));
  Put(fpud, strength / PrestressFactor(mode));
  return 1;
}

void NEN6720_6_3_3(BetonDllTable*, double* ep) { Put(ep, kSteelModulus); }

int32_t NEN6720_4_1_4_5_a(BetonDllTable* table, int32_t key, int32_t mode, double* withOverstress,
                          double* largest) {
  double fpRep = 0.0, fpd = 0.0, fpk = 0.0, fpud = 0.0;
  if (!NEN6720_6_3_1(table, key, mode, nullptr, 0, nullptr, &fpRep, &fpd, nullptr, nullptr) ||
      !NEN6720_6_3_2(table, key, mode, nullptr, 0, nullptr, &fpk, &fpud, nullptr, nullptr))
    return 0;
  // For key 16 outside mode 1, 0.8 · 1690.9 = 1352.7 is below 1454.5 and governs.
  const double prestress = std::min(fpd, 0.8 * fpud);
  // A percentage. For key 16 the ratio is 1600 / 1860, about 0.860, which gives 80 · 0.110 = 8.8
  // and raises 1352.7 to about 1472. The material factor cancels in the ratio, so mode does not
  // affect the percentage.
  const double overstress = std::min(12.0, 80.0 * (fpd / fpud - 0.75));
  Put(largest, prestress);
  Put(withOverstress, (1.0 + overstress / 100.0) * prestress);
  return 1;
}

// The linear part ends at 0.9 of the strength, and the line then climbs to the full strength at
// the ultimate strain. Key 16 outside mode 1 bends at about 1521.8, a strain of 0.0076. Both kinds
// divide by the modulus, which must already be set.
int32_t NEN6720_6_3_7(BetonDllTable*, NenVoorspanStaalGegevens* steel, int32_t kind, SeDiagram** out) {
  if (out) *out = nullptr;
  if (!steel || !out) return 0;
  const double ep = steel->modulus;
  SeDiagram* diagram = nullptr;
  if (kind == 0)
    diagram = SteelDiagram("Sterkte", true, 0.9 * steel->fpud, 0.9 * steel->fpud / ep, steel->fpud,
                           steel->epsUltimate);
  else if (kind == 1)
    diagram =
        SteelDiagram("Gebruik", true, 0.9 * steel->fpk, 0.9 * steel->fpk / ep, steel->fpk, steel->epsUltimate);
  else
    return 0;
  *out = diagram;
  return diagram ? 1 : 0;
}

int32_t NEN6720_Create_VoorSpanStaal(BetonDllTable* table, int32_t key, int32_t mode,
                                     NenVoorspanStaalGegevens** out) {
  if (!out) return 0;
  *out = nullptr;
  auto* record = static_cast<NenVoorspanStaalGegevens*>(std::calloc(1, sizeof(NenVoorspanStaalGegevens)));
  if (!record) return 0;
  int32_t form = 0;
  double fpRep = 0.0, fpd = 0.0, fpk = 0.0, fpud = 0.0, epsUltimate = 0.0, gammaP = 0.0;
  // The second call runs only if the first succeeds. It passes null for the name, form, ultimate
  // strain and factor because the first call has already delivered them.
  int32_t status = NEN6720_6_3_1(table, key, mode, record->name, kRecordNameSize, &form, &fpRep, &fpd,
                                 &epsUltimate, &gammaP) &&
                   NEN6720_6_3_2(table, key, mode, nullptr, 0, nullptr, &fpk, &fpud, nullptr, nullptr);
  record->form = form;
  record->fpRep = fpRep;
  record->fpd = fpd;
  record->fpk = fpk;
  record->fpud = fpud;
  record->gammaP = gammaP;
  record->epsUltimate = epsUltimate;
  record->grade = fpk;
  if (status) {
    double ep = 0.0, withOverstress = 0.0, largest = 0.0;
    NEN6720_6_3_3(table, &ep);
    record->modulus = ep;
    // The same strain at which the strength diagram bends, so this 0.9 and the one in
    // NEN6720_6_3_7 must change together.
    record->epsLinear = 0.9 * fpud / ep;
    // Replaces the earlier status, so a failure here also skips the diagrams and discards the
    // record.
    status = NEN6720_4_1_4_5_a(table, key, mode, &withOverstress, &largest);
    record->prestressOverstress = withOverstress;
    record->prestressMax = largest;
  }
  for (int kind = 0; kind < kSteelDiagramKinds && status; ++kind) {
    SeDiagram* diagram = nullptr;
    status = NEN6720_6_3_7(table, record, kind, &diagram);
    record->diagrams[kind] = diagram;
  }
  // As for the other materials, an incomplete record is freed and the caller's pointer stays null.
  if (!status) {
    NEN6720_Delete_VoorSpanStaal(table, &record);
    return 0;
  }
  *out = record;
  return 1;
}

void NEN6720_Delete_VoorSpanStaal(BetonDllTable*, NenVoorspanStaalGegevens** record) { FreeMaterialData(record); }
