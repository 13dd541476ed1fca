// The rigid bodies: groups of nodes and lines that move as one. Nodes and
// lines hold the index of their body in their attributes; the table holds
// per body the number of its nodes.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kRigidBodyBlock = 338;

class TDBMerevTestObj : public TSwapLong {
 public:
  void Create(TKorvDataBase* database);
  // Nodes and lines that name a body the table does not hold leave it.
  void LoadFromFile(TPackedFile& file);
  void SaveToFile(TPackedFile& file) { SaveToPacked(file, kRigidBodyBlock); }
  // Builds or extends bodies from the selected lines; lines that would make
  // a surface element rigid are left out (and the user told once).
  void AddSelectedLines();
  // Every body goes, then AddSelectedLines.
  void RebuildFromSelection();
  // Bodies of fewer than two nodes go; the others close up in order.
  void Compact();
  // A node joined (+1) or left (-1) body b.
  void MembersChanged(int32_t body, int32_t delta);

 private:
  TKorvDataBase* database_ = nullptr;
};
