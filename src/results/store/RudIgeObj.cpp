#include "results/store/RudIgeObj.h"

#include "model/core/KorvDataBase.h"
#include "results/store/GoverningRules.h"
#include "results/store/ResultSets.h"

void TRudIgeObj::Create(TPackedFile&, int32_t beamCount, uint16_t, uint16_t) { CreateInMemory(beamCount); }
void TRudIgeObj::CreateInMemory(int32_t beamCount) {
  beamCount_ = beamCount > 0 ? beamCount : 0;
  CreateSimple(5, 28);
}
bool TRudIgeObj::GetIndexEntry(int32_t, int32_t, TResultIndexRec& e) const {
  e = TResultIndexRec{};
  return false;
}
bool TRudIgeObj::GetRecord(int64_t, TRudIgeRec& r) const {
  r = TRudIgeRec{};
  return false;
}
int32_t TRudIgeObj::GetSectionCount(int32_t) const { return 0; }
bool TRudIgeObj::GetForce(int32_t, int32_t, TRudIgeRec& r, int32_t) const {
  r = TRudIgeRec{};
  return false;
}
void TRudIgeObj::GetExtremes(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, std::vector<std::string>*,
                             TRudIgeA& records) {
  records.clear();
}
void TRudIgeObj::GetListExtremes(const TEredmBlokkList&, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 std::vector<std::string>*, TRudIgeA& records) {
  records.clear();
}
void TRudIgeObj::Combine(const TEredmBlokkV&, int32_t, int32_t, TRudIgeRec& r) const { r = TRudIgeRec{}; }

void TBurkRudIgeObj::Create(int32_t beamCount) {
  CreateInMemory(beamCount);
  source_.Create(12);
}
void TBurkRudIgeObj::Clear() {
  TByteIndexFile::Clear();
  source_.Clear();
}
void TBurkRudIgeObj::Prepare() {}
void TBurkRudIgeObj::Build() {}
void TBurkRudIgeObj::GetExtremes(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, std::vector<std::string>*,
                                 TRudIgeA& records) {
  records.clear();
}
bool TBurkRudIgeObj::GetSource(int64_t record, TEnvelopeSourceRec& s) const { return source_.Get(record, &s); }

void TMertRudIgeObj::Create(int32_t beamCount) {
  CreateInMemory(beamCount);
  combinations_.Create(90);
}
void TMertRudIgeObj::Clear() {
  TByteIndexFile::Clear();
  combinations_.Clear();
}
bool TMertRudIgeObj::Build() { return false; }
bool TMertRudIgeObj::GetCombinationRecord(int64_t record, TGoverningCombRec& c) const {
  return combinations_.Get(record, &c);
}
void TMertRudIgeObj::GetCombination(int32_t, int32_t, int32_t, int32_t, TEredmBlokkV& d) { ResetResultBlock(d); }
void TMertRudIgeObj::Explain(int32_t, int32_t, int32_t, int32_t, std::string& text, TRudIgeRec& record) {
  text.clear();
  record = TRudIgeRec{};
}
void TMertRudIgeObj::ExplainBeam(int32_t, int32_t, int32_t, int32_t, std::string& text, TRudIgeRec& record) {
  text.clear();
  record = TRudIgeRec{};
}
void TMertRudIgeObj::GetDescriptors(int32_t, int32_t, TEredmBlokkList& list) { list.clear(); }
void TMertRudIgeObj::GetExtremes(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, std::vector<std::string>*,
                                 TRudIgeA& records) {
  records.clear();
}
