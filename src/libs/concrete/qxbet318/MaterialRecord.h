// The basics library's material record: a wrapper around the material data
// of the code library that created it. Other libraries read it, so its
// layout is part of the interface (native 64-bit: the data pointer is
// pointer-sized). The record and its data must be deleted while the design
// code they were created under is still bound, since the data's own delete
// function is reached through the table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/StressStrainDiagram.h"

extern "C" {

struct MateriaalRecord {
  int32_t kind;      // concrete::kMaterial...
  int32_t reserved;  // always 0
  void* data;        // the code library's material data; null for kind 0
};

struct DrsnRecord;

}  // extern "C"

namespace concrete {

// Design codes carried by the table.
constexpr int32_t kCodeNone = 0;
constexpr int32_t kCodeNen6720 = 1;
constexpr int32_t kCodeEc2First = 2;
constexpr int32_t kCodeEc2Last = 4;
inline bool IsEurocode(int32_t code) { return code >= kCodeEc2First && code <= kCodeEc2Last; }

constexpr size_t kMateriaalRecordSize = 16;
static_assert(sizeof(MateriaalRecord) == kMateriaalRecordSize);
static_assert(offsetof(MateriaalRecord, data) == 8);

constexpr int32_t kMaterialNone = 0;
constexpr int32_t kMaterialNenConcrete = 1;
constexpr int32_t kMaterialNenSteel = 2;
constexpr int32_t kMaterialNenPrestress = 3;
constexpr int32_t kMaterialEc2Concrete = 11;
constexpr int32_t kMaterialEc2Steel = 12;

// Where the basics library reads the Eurocode 2 library's material data
// (the NEN 6720 offsets are in NenMaterialData.h).
constexpr size_t kEc2ConcreteGradeOffset = 0;
constexpr size_t kEc2ConcreteModulusOffset = 126;  // + 8·i
constexpr size_t kEc2ConcreteDiagramOffset = 182;  // + 8·i
constexpr size_t kEc2SteelStrengthOffset = 38;
constexpr size_t kEc2SteelModulusOffset = 86;
constexpr size_t kEc2SteelDiagramOffset = 102;     // + 8·i

// What a record that carries none of these values answers.
constexpr double kMaterialDefaultModulus = 100000.0;
constexpr double kMaterialNoSteelStrength = 1.0e10;

// Structural member types; the VBC 1990 routines number them from 1.
constexpr int32_t kMemberBeam = 0;
constexpr int32_t kMemberSlab = 1;
constexpr int32_t kMemberColumn = 2;
constexpr int32_t kMemberWall = 3;

// The fields of a record's code data that the section mechanics read, by
// the record's kind: the grade of a concrete (0 for any other record), the
// modulus belonging to stress-strain diagram i, diagram i itself (null when
// the record has none of that index) and the design yield strength of a
// steel.
double MaterialGrade(const MateriaalRecord* record);
double MaterialModulus(const MateriaalRecord* record, int diagram);
SeDiagram* MaterialDiagram(const MateriaalRecord* record, int diagram);
double MaterialSteelStrength(const MateriaalRecord* record);
inline bool IsConcrete(const MateriaalRecord* record) {
  return record && (record->kind == kMaterialNenConcrete || record->kind == kMaterialEc2Concrete);
}

}  // namespace concrete

// Constructors: result 1 with a new record in *out, or 0 with *out null.
// NaN, infinite or negative grades, moduli, heights and creep factors are
// refused.
QXBET_EXPORT int32_t QXBET_Create_Beton(BetonDllTable* table, double grade, int32_t aggregate, int32_t mode,
                                        int32_t strength, double modulusUls, double modulusSls, double creep,
                                        double height, MateriaalRecord** out);
QXBET_EXPORT int32_t QXBET_Create_BetonStaal(BetonDllTable* table, int32_t grade, double first, double second,
                                             int32_t mode, MateriaalRecord** out);
QXBET_EXPORT int32_t QXBET_Create_VoorspanStaal(BetonDllTable* table, int32_t grade, double unused1,
                                                double unused2, int32_t mode, MateriaalRecord** out);
// Frees the record and its code data and sets *record to null; a null
// record is accepted.
QXBET_EXPORT void QXBET_Delete_Materiaal(BetonDllTable* table, MateriaalRecord** record);
// The concrete grade of the first outline part whose height range holds y,
// or 0 when that part is not concrete or no part holds y.
QXBET_EXPORT void QXBET_Bepaal_Betonkwaliteit(BetonDllTable* table, DrsnRecord* drsn, double y, double* grade);
QXBET_EXPORT int32_t BETON_convert_type_konstruktiedeel_vbc(int32_t type);
QXBET_EXPORT void Rel_Info_QXBET(float* release);
