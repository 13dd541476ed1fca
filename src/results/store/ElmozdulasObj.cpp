#include "results/store/ElmozdulasObj.h"

#include "model/core/KorvDataBase.h"
#include "results/store/GoverningRules.h"
#include "results/store/ResultSets.h"

bool TEredoElmozdulasObj::GetRecord(int64_t record, TEredoElmozdulasRec& r) const { return Get(record, &r); }

void TElmozdulasObj::Create(TPackedFile&, int32_t entityCount, uint16_t) { CreateInMemory(entityCount); }
void TElmozdulasObj::CreateInMemory(int32_t entityCount) {
  entityCount_ = entityCount > 0 ? entityCount : 0;
  TSwapFile::Create(24);
}
bool TElmozdulasObj::GetDisplacement(int32_t, int32_t, TElmozdulasRec& r) const {
  r = TElmozdulasRec{};
  return false;
}
bool TElmozdulasObj::GetRecord(int64_t record, TElmozdulasRec& r) const { return Get(record, &r); }
void TElmozdulasObj::BuildResultant() {}

void TBurkElmozdulasObj::Create(int32_t entityCount) {
  CreateInMemory(entityCount);
  source_.Create(12);
}
void TBurkElmozdulasObj::Clear() {
  TSwapFile::Clear();
  source_.Clear();
}
void TBurkElmozdulasObj::Build() {}
bool TBurkElmozdulasObj::GetSource(int64_t record, TEnvelopeSourceRec& s) const { return source_.Get(record, &s); }

void TMertElmozdulasObj::GetGoverning(int32_t, int32_t, TElmozdulasRec& r, std::string& text, int32_t) {
  r = TElmozdulasRec{};
  text.clear();
}
void TMertElmozdulasObj::GetMembers(int32_t entity, int32_t component, TAutoKombA& members, int32_t side) {
  TElmozdulasRec r;
  std::string text;
  GetGoverning(entity, component, r, text, side);
  members = members_;
}

void TMertElmozdulasI::Create(int32_t entityCount) {
  TBurkElmozdulasObj::Create(entityCount);
  combinations_.Create(84);
}
bool TMertElmozdulasI::Build() { return false; }
void TMertElmozdulasI::GetGoverning(int32_t, int32_t, TElmozdulasRec& r, std::string& text, int32_t) {
  r = TElmozdulasRec{};
  text.clear();
}
bool TMertElmozdulasI::GetCombinationRecord(int64_t record, TGoverningDispCombRec& c) const {
  return combinations_.Get(record, &c);
}

void TMertElmozdulasII::Create(TPackedFile& file, int32_t entityCount, int32_t baseResult, uint16_t blockId) {
  TBurkElmozdulasObj::Create(entityCount);
  file_ = &file;
  base_ = baseResult;
  blockId_ = blockId;
}
void TMertElmozdulasII::Refresh() {}
void TMertElmozdulasII::GetGoverning(int32_t, int32_t, TElmozdulasRec& r, std::string& text, int32_t) {
  r = TElmozdulasRec{};
  text.clear();
}
