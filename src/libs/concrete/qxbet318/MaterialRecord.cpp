/*
 * Creates, reads and deletes material records, choosing the NEN 6720 or the Eurocode 2 library by
 * the design code bound in the table. A constructor checks its input, sets the record's kind and
 * then lets the code library fill the data through a table slot; a failed creation goes back
 * through QXBET_Delete_Materiaal. The kind steers all later work: the readers use it to pick a
 * byte offset into the packed data, and deletion uses it to pick the release function. Kind and
 * data must therefore stay matched for as long as a record lives.
 */
#include "libs/concrete/qxbet318/MaterialRecord.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace concrete {

namespace {

using namespace clause;

// Slack at both ends of a part's height range, so that a level rounded just past an edge close to
// zero still counts as inside.
constexpr double kLevelTolerance = 2.220446e-16;

// Frees a record's code data through the delete function of its type.
template <class Data>
void DeleteCodeData(BetonDllTable* table, int slot, void*& data) {
  // A slot without a function leaves data as it was. Otherwise release gets the address of a typed
  // copy, and whatever it leaves in that pointer is written back to the record.
  auto release = BetonVoidEntry<DeleteDataFn<Data>>(table, slot);
  if (!release) return;
  Data* typed = static_cast<Data*>(data);
  release(table, &typed);
  data = typed;
}

// Calls a NEN 6720 constructor with a pointer of its record type.
template <class Data, class Call>
int32_t CreateCodeData(void*& data, Call call) {
  // The pointer is stored whatever the result, so that data left behind by a failing call can
  // still be released with the record.
  Data* typed = nullptr;
  const int32_t result = call(&typed);
  data = typed;
  return result;
}

// A field of a code library's data at a byte offset; the data are packed,
// so the field may sit at any address.
template <class T>
T DataField(const void* data, size_t offset) {
  // Offsets such as 126 and 38 are no multiples of 8, so reading through a cast double pointer
  // would be a misaligned access; memcpy works at any address.
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(data) + offset, sizeof value);
  return value;
}

bool NonNegativeValue(double value) { return std::isfinite(value) && value >= 0.0; }

// Allocates the wrapper, lets create fill its data and kind, and keeps the
// record only when create succeeded.
template <class Create>
int32_t CreateMaterialRecord(BetonDllTable* table, MateriaalRecord** out, Create create) {
  // calloc gives kind 0, reserved 0 and null data, so the record can be deleted at whatever stage
  // create stops.
  auto* record = static_cast<MateriaalRecord*>(std::calloc(1, sizeof(MateriaalRecord)));
  if (!record) return 0;
  const int32_t result = create(record);
  // The create functions set the kind before they call the library, so deletion finds the matching
  // release function even for data from a failed call. *out is not touched here; the constructors
  // have already set it to null.
  if (result == 0) {
    QXBET_Delete_Materiaal(table, &record);
    return 0;
  }
  *out = record;
  return result;
}

}  // namespace

double MaterialGrade(const MateriaalRecord* record) {
  if (!IsConcrete(record) || !record->data) return 0.0;
  return DataField<double>(record->data, record->kind == kMaterialNenConcrete ? kNenConcreteGradeOffset
                                                                              : kEc2ConcreteGradeOffset);
}

double MaterialModulus(const MateriaalRecord* record, int diagram) {
  if (!record || !record->data) return kMaterialDefaultModulus;
  // The index counts only for concrete, which holds one modulus per diagram, 8 bytes apart: index
  // 1 of a Eurocode 2 concrete is read at 126 + 8 = 134. A steel has a single modulus and ignores
  // the index.
  const bool concreteIndex = diagram >= 0 && diagram < kConcreteDiagramKinds;
  switch (record->kind) {
    case kMaterialNenConcrete:
      if (concreteIndex) return DataField<double>(record->data, kNenConcreteModulusOffset + 8 * diagram);
      break;
    case kMaterialEc2Concrete:
      if (concreteIndex) return DataField<double>(record->data, kEc2ConcreteModulusOffset + 8 * diagram);
      break;
    case kMaterialNenSteel: return DataField<double>(record->data, kNenSteelModulusOffset);
    case kMaterialNenPrestress: return DataField<double>(record->data, kNenPrestressModulusOffset);
    case kMaterialEc2Steel: return DataField<double>(record->data, kEc2SteelModulusOffset);
    default: break;
  }
  return kMaterialDefaultModulus;
}

SeDiagram* MaterialDiagram(const MateriaalRecord* record, int diagram) {
  if (!record || !record->data || diagram < 0) return nullptr;
  size_t offset = 0;
  int kinds = 0;
  switch (record->kind) {
    case kMaterialNenConcrete: offset = kNenConcreteDiagramOffset, kinds = kConcreteDiagramKinds; break;
    case kMaterialEc2Concrete: offset = kEc2ConcreteDiagramOffset, kinds = kConcreteDiagramKinds; break;
    case kMaterialNenSteel: offset = kNenSteelDiagramOffset, kinds = kSteelDiagramKinds; break;
    case kMaterialNenPrestress: offset = kNenPrestressDiagramOffset, kinds = kSteelDiagramKinds; break;
    case kMaterialEc2Steel: offset = kEc2SteelDiagramOffset, kinds = kSteelDiagramKinds; break;
    default: return nullptr;
  }
  // This bound keeps the read inside the pointer array of the record's kind. The result is the
  // pointer stored in the data itself, not a copy of the diagram.
  if (diagram >= kinds) return nullptr;
  return DataField<SeDiagram*>(record->data, offset + 8 * diagram);
}

double MaterialSteelStrength(const MateriaalRecord* record) {
  if (!record || !record->data) return kMaterialNoSteelStrength;
  // Prestressing steel, like concrete and a record without data, falls through to
  // kMaterialNoSteelStrength.
  if (record->kind == kMaterialNenSteel) return DataField<double>(record->data, kNenSteelStrengthOffset);
  if (record->kind == kMaterialEc2Steel) return DataField<double>(record->data, kEc2SteelStrengthOffset);
  return kMaterialNoSteelStrength;
}

}  // namespace concrete

using namespace concrete;

int32_t QXBET_Create_Beton(BetonDllTable* table, double grade, int32_t aggregate, int32_t mode, int32_t strength,
                           double modulusUls, double modulusSls, double creep, double height,
                           MateriaalRecord** out) {
  if (!out) return 0;
  *out = nullptr;
  // Zero passes for each of these values. mode and strength go to the code library unchecked.
  if (!table || !NonNegativeValue(grade) || aggregate < 0 || !NonNegativeValue(modulusUls) ||
      !NonNegativeValue(modulusSls) || !NonNegativeValue(creep) || !NonNegativeValue(height))
    return 0;
  const int32_t code = BetonDesignCode(table);
  return CreateMaterialRecord(table, out, [&](MateriaalRecord* record) -> int32_t {
    if (code == kCodeNen6720) {
      record->kind = kMaterialNenConcrete;
      auto create = BetonIntEntry<NenCreateBetonFn>(table, kSlotNenCreateBeton);
      if (!create) return 0;
      return CreateCodeData<NenBetonGegevens>(record->data, [&](NenBetonGegevens** data) {
        return create(table, grade, aggregate, mode, strength, modulusUls, modulusSls, creep, height, data);
      });
    }
    if (IsEurocode(code)) {
      record->kind = kMaterialEc2Concrete;
      auto create = BetonIntEntry<Ec2CreateBetonFn>(table, kSlotEc2CreateBeton);
      // The Eurocode 2 constructor takes no aggregate, strength or height, so these have no effect
      // under that code.
      return create ? create(table, grade, mode, modulusUls, modulusSls, creep, &record->data) : 0;
    }
    // With neither code bound the call still succeeds: the record keeps kind 0 and null data, and
    // the readers answer it with their defaults.
    return 1;
  });
}

int32_t QXBET_Create_BetonStaal(BetonDllTable* table, int32_t grade, double first, double second, int32_t mode,
                                MateriaalRecord** out) {
  if (!out) return 0;
  *out = nullptr;
  // first and second need only be finite, so negative values pass. They are used under Eurocode 2
  // only, and grade under NEN 6720 only.
  if (!table || grade < 0 || !std::isfinite(first) || !std::isfinite(second)) return 0;
  const int32_t code = BetonDesignCode(table);
  return CreateMaterialRecord(table, out, [&](MateriaalRecord* record) -> int32_t {
    if (code == kCodeNen6720) {
      record->kind = kMaterialNenSteel;
      auto create = BetonIntEntry<NenCreateSteelFn>(table, kSlotNenCreateBetonStaal);
      if (!create) return 0;
      return CreateCodeData<NenBetonStaalGegevens>(
          record->data, [&](NenBetonStaalGegevens** data) { return create(table, grade, mode, data); });
    }
    if (IsEurocode(code)) {
      record->kind = kMaterialEc2Steel;
      auto create = BetonIntEntry<Ec2CreateSteelFn>(table, kSlotEc2CreateBetonStaal);
      return create ? create(table, first, mode, second, &record->data) : 0;
    }
    return 1;
  });
}

int32_t QXBET_Create_VoorspanStaal(BetonDllTable* table, int32_t grade, double, double, int32_t mode,
                                   MateriaalRecord** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!table || grade < 0) return 0;
  const int32_t code = BetonDesignCode(table);
  // Prestressing steel has no Eurocode 2 constructor.
  if (IsEurocode(code)) return 0;
  return CreateMaterialRecord(table, out, [&](MateriaalRecord* record) -> int32_t {
    if (code == kCodeNen6720) {
      record->kind = kMaterialNenPrestress;
      auto create = BetonIntEntry<NenCreatePrestressFn>(table, kSlotNenCreateVoorspanStaal);
      if (!create) return 0;
      return CreateCodeData<NenVoorspanStaalGegevens>(
          record->data, [&](NenVoorspanStaalGegevens** data) { return create(table, grade, mode, data); });
    }
    return 1;
  });
}

void QXBET_Delete_Materiaal(BetonDllTable* table, MateriaalRecord** record) {
  if (!record || !*record) return;
  MateriaalRecord* doomed = *record;
  // A record without data goes straight to free. The table must still hold the code that made the
  // data, because the slot is looked up now and not at creation.
  if (doomed->data) switch (doomed->kind) {
      case kMaterialNenConcrete:
        DeleteCodeData<NenBetonGegevens>(table, kSlotNenDeleteBeton, doomed->data);
        break;
      case kMaterialNenSteel:
        DeleteCodeData<NenBetonStaalGegevens>(table, kSlotNenDeleteBetonStaal, doomed->data);
        break;
      case kMaterialNenPrestress:
        DeleteCodeData<NenVoorspanStaalGegevens>(table, kSlotNenDeleteVoorspanStaal, doomed->data);
        break;
      // Eurocode 2 data have no record type here and are passed on as a plain void pointer.
      case kMaterialEc2Concrete: DeleteCodeData<void>(table, kSlotEc2DeleteBeton, doomed->data); break;
      case kMaterialEc2Steel: DeleteCodeData<void>(table, kSlotEc2DeleteBetonStaal, doomed->data); break;
      default: break;
    }
  std::free(doomed);
  *record = nullptr;
}

void QXBET_Bepaal_Betonkwaliteit(BetonDllTable*, DrsnRecord* drsn, double y, double* grade) {
  if (!grade) return;
  *grade = 0.0;
  if (!drsn || !drsn->parts || !std::isfinite(y)) return;
  // The first part that holds y decides. With parts from 0 to 200 and from 200 to 500, y = 200
  // takes the one that comes first in the array; if that is not concrete, the grade stays 0 and
  // the other is not tried.
  for (int32_t i = 0; i < drsn->partCount; ++i) {
    const DrsnOppervlak& part = drsn->parts[i];
    // Ordering the two edges lets a part with yMin above yMax work as well.
    const double low = std::fmin(part.yMin, part.yMax);
    const double high = std::fmax(part.yMin, part.yMax);
    if (y < low - kLevelTolerance || y > high + kLevelTolerance) continue;
    if (IsConcrete(part.material)) *grade = MaterialGrade(part.material);
    return;
  }
}

// Types 0 to 3 become 1 to 4, so a wall goes from 3 to 4; any other type gives −1.
int32_t BETON_convert_type_konstruktiedeel_vbc(int32_t type) {
  return type >= kMemberBeam && type <= kMemberWall ? type + 1 : -1;
}

void Rel_Info_QXBET(float* release) {
  if (release) *release = 3.18f;
}
