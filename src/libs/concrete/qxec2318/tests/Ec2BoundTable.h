// A function table for design code 2 whose Eurocode 2 slots hold this
// library's entries in slot order, as the loader binds them; the basics
// library's entries that the tests use are called directly, and they reach
// the Eurocode 2 rules only through the table.
#pragma once

#include <gtest/gtest.h>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxec2318/Qxec2318Entries.h"

inline void Ec2FillTable(BetonDllTable* table, int32_t code) {
  *table = BetonDllTable{};
  table->code = code;
#define EC2_FILL_INT(slot, name, state, clause) table->intSlots[slot] = reinterpret_cast<void*>(&name);
#define EC2_FILL_VOID(slot, name, state, clause) table->voidSlots[slot] = reinterpret_cast<void*>(&name);
#define EC2_FILL_DOUBLE(slot, name, state, clause) table->doubleSlots[slot] = reinterpret_cast<void*>(&name);
  QXEC2318_INT_ENTRIES(EC2_FILL_INT)
  QXEC2318_VOID_ENTRIES(EC2_FILL_VOID)
  QXEC2318_DOUBLE_ENTRIES(EC2_FILL_DOUBLE)
#undef EC2_FILL_INT
#undef EC2_FILL_VOID
#undef EC2_FILL_DOUBLE
}

class Ec2BoundTable : public ::testing::Test {
 protected:
  void SetUp() override { Ec2FillTable(&table_, 2); }
  // The entry a slot holds, by the type of the entry the slot is meant to
  // hold (a slot that holds another is called through a wrong type).
  template <auto Entry>
  decltype(Entry) IntSlot(int slot) const {
    return BetonIntEntry<decltype(Entry)>(&table_, slot);
  }
  template <auto Entry>
  decltype(Entry) VoidSlot(int slot) const {
    return BetonVoidEntry<decltype(Entry)>(&table_, slot);
  }
  template <auto Entry>
  decltype(Entry) DoubleSlot(int slot) const {
    return BetonDoubleEntry<decltype(Entry)>(&table_, slot);
  }
  MateriaalRecord* Concrete(double fck, double creep = 0.0, int32_t mode = 0) {
    MateriaalRecord* record = nullptr;
    QXBET_Create_Beton(&table_, fck, 0, mode, 0, 0.0, 0.0, creep, 500.0, &record);
    return record;
  }
  MateriaalRecord* Steel(double fyk, double epsUk = 0.0) {
    MateriaalRecord* record = reinterpret_cast<MateriaalRecord*>(&table_);  // must be overwritten
    QXBET_Create_BetonStaal(&table_, 0, fyk, epsUk, 0, &record);
    return record;
  }
  void Delete(MateriaalRecord*& record) {
    QXBET_Delete_Materiaal(&table_, &record);
    EXPECT_EQ(record, nullptr);
  }

  BetonDllTable table_{};
};
