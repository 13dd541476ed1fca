// A plate design handle around a function table filled slot by slot from
// the concrete libraries beside the program (a name they do not export
// leaves its slot empty), with a counter on the concrete constructor's
// slot; and a 1000 mm strip point of 200 mm in B 25 with FeB 500 HK,
// Ø12 design bars at 25 mm cover on both faces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "libs/concrete/qxbdd318/BetonEntryLists.h"
#include "libs/concrete/rcplate/RdPlate.h"
#include "libs/concrete/rcplate/RdPlateCalls.h"
#include "libs/concrete/rcplate/RdPlateWork.h"
#include "platform/system/DynamicLibrary.h"

namespace rdplatetest {

// The libraries stay loaded for the whole test program.
struct RdPlateLibraries {
  sys::DynamicLibrary modules[2];
  bool loaded = false;
  RdPlateLibraries() {
    loaded = modules[0].Load(KORVAN_BIN_DIR, beton::LibraryFileName(beton::kQxbet318)) &&
             modules[1].Load(KORVAN_BIN_DIR, beton::LibraryFileName(beton::kQxn20318));
  }
};

inline RdPlateLibraries& RdPlateLoaded() {
  static RdPlateLibraries libraries;
  return libraries;
}

inline int rdPlateConcreteCreated = 0;
inline void* rdPlateRealCreateConcrete = nullptr;

inline int32_t RdPlateCountingCreateConcrete(BetonDllTable* table, double grade, int32_t aggregate, int32_t mode,
                                             int32_t strength, double uls, double sls, double creep, double height,
                                             MateriaalRecord** out) {
  ++rdPlateConcreteCreated;
  return reinterpret_cast<decltype(&QXBET_Create_Beton)>(rdPlateRealCreateConcrete)(
      table, grade, aggregate, mode, strength, uls, sls, creep, height, out);
}

// A table of code 1 with every slot the libraries fill; the caller frees it.
inline BetonDllTable* RdPlateFilledTable() {
  auto* table = static_cast<BetonDllTable*>(std::calloc(1, sizeof(BetonDllTable)));
  RdPlateLibraries& libs = RdPlateLoaded();
  for (int lib = 0; lib < 2; ++lib)
    for (const beton::EntryList& list : beton::ListsOf(lib).lists) {
      void** slots = list.kind == beton::SlotKind::kInt    ? table->intSlots
                     : list.kind == beton::SlotKind::kVoid ? table->voidSlots
                     : list.kind == beton::SlotKind::kFloat ? table->floatSlots
                                                            : table->doubleSlots;
      for (int32_t i = 0; i < list.count; ++i) slots[list.firstSlot + i] = libs.modules[lib].Entry(list.names[i]);
    }
  table->code = 1;
  rdPlateRealCreateConcrete = table->intSlots[rcplate::kIntCreateConcrete];
  table->intSlots[rcplate::kIntCreateConcrete] = reinterpret_cast<void*>(&RdPlateCountingCreateConcrete);
  return table;
}

inline RDPlateInput RdPlateStrip(double M1 = 30e6, double M2 = 0.0) {
  RDPlateInput in{};
  in.h = 200;
  in.b = 1000;
  in.grade = 25;
  in.creep = 2.0;
  std::strcpy(in.steel, "FeB 500 HK");
  in.M1 = M1;
  in.M2 = M2;
  in.aggregate = 16;
  for (RDPlateFace& f : in.faces) {
    f.nominalCover = 25;
    f.designCover = 25;
    f.coverClass[0] = 1;
    f.coverClass[1] = 1;
    f.crackControl = 1;
    f.designDiameter = 12;
  }
  return in;
}

// A given layer of a face.
inline void RdPlateAddLayer(RDPlateInput& in, int face, double diameter, double spacing, double distance,
                            int32_t kind = 1) {
  RDPlateFace& f = in.faces[face];
  RDPlateLayer& l = f.layers[f.layerCount++];
  l.kind = kind;
  l.diameter = diameter;
  l.spacing = spacing;
  l.distance = distance;
}

struct RdPlateFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(RdPlateLoaded().loaded) << "the concrete libraries beside the program";
    rdPlateConcreteCreated = 0;
    ASSERT_EQ(rcplate::InitHandle(handle, RdPlateFilledTable()), 1);
  }
  void TearDown() override { Free_RDPlate_NEN(handle); }
  int32_t Run(const RDPlateInput& in, int32_t mode) {
    RDPlateInput copy = in;
    return RDPlate_NEN(handle, &copy, &out, mode);
  }
  rcplate::RDPlateHandle& Work() { return *rcplate::WorkOf(handle); }

  alignas(void*) unsigned char handle[rcplate::kHandleSize] = {};
  RDPlateResult out{};
};

}  // namespace rdplatetest
