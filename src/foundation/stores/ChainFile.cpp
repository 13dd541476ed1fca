#include "foundation/stores/ChainFile.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

void TChainFile::MakeBuffers() {
  const int32_t DR = data_->RecordSize();
  if (DR < 4) throw std::invalid_argument("chain records hold at least their link");
  rec1_ = std::make_unique<uint8_t[]>(size_t(DR));
  rec2_ = std::make_unique<uint8_t[]>(size_t(DR));
}

void TChainFile::CreateFull(int32_t IR, int32_t IP, int32_t IN, int32_t DR, int32_t DP,
                            int32_t DN) {
  MakeStores(IR, IP, IN, DR, DP, DN);
  MakeBuffers();
}

void TChainFile::CreatePaged(int32_t IR, int32_t IP, int32_t DR, int32_t DP) {
  MakeStoresInMemory(IR, IP, DR, DP);
  MakeBuffers();
}

ChainHeader TChainFile::ReadHeader(int64_t i) const {
  const int32_t empty = int32_t(data_->Count() + 1);
  ChainHeader h{empty, empty, 0};
  const uint8_t* p = index_->GetRecordPtr(i);
  if (!p) return h;
  ChainHeader stored;
  std::memcpy(&stored, p, sizeof stored);
  if (stored.count <= 0 || stored.first == 0) return h;
  return stored;
}

void TChainFile::WriteHeader(int64_t i, const ChainHeader& h) {
  index_->PutPart(i, 0, &h, int32_t(sizeof h));
}

int64_t TChainFile::Add(void* record) {
  const int64_t i = index_->Append(record);
  if (i == 0) return 0;
  WriteHeader(i, ChainHeader{0, 0, 0});
  index_->Get(i, record);
  return i;
}

void TChainFile::ClearChain(int64_t i) {
  if (i < 1 || i > Count()) return;
  WriteHeader(i, ChainHeader{0, 0, 0});
}

void TChainFile::AppendRecord(int64_t i, const void* record) {
  if (i < 1 || i > Count() || !Writable()) return;
  std::memcpy(rec1_.get(), record, size_t(data_->RecordSize()));
  const int32_t zero = 0;
  std::memcpy(rec1_.get(), &zero, 4);
  const int64_t d = data_->Append(rec1_.get());
  if (d == 0 || d > INT32_MAX) return;
  ChainHeader h = ReadHeader(i);
  if (h.count == 0) {
    h = ChainHeader{int32_t(d), int32_t(d), 1};
  } else {
    // A damaged last link is not followed outside the data.
    if (ValidRecord(h.last) && h.last != d) data_->PutPart(h.last, 0, &d, 4);
    h.last = int32_t(d);
    ++h.count;
  }
  WriteHeader(i, h);
}

void TChainFile::Append(int64_t i, const void* payload) {
  std::memset(rec2_.get(), 0, 4);
  std::memcpy(rec2_.get() + 4, payload, size_t(PayloadSize()));
  AppendRecord(i, rec2_.get());
}

void TChainFile::AppendEach(const std::vector<int32_t>& heads, const std::vector<int32_t>& values) {
  AppendPairs(std::min(heads.size(), values.size()), [&](size_t k, int32_t& head, int32_t& value) {
    head = heads[k];
    value = values[k];
  });
}

void TChainFile::AppendEach(size_t m, const std::function<void(size_t k, int32_t& head, int32_t& value)>& pair) {
  AppendPairs(m, pair);
}

template <class Pair>
void TChainFile::AppendPairs(size_t m, const Pair& pair) {
  if (PayloadSize() != 4 || !Writable()) {
    for (size_t k = 0; k < m; ++k) {
      int32_t head = 0, value = 0;
      pair(k, head, value);
      Append(head, &value);
    }
    return;
  }
  const int64_t n = Count(), base = data_->Count();
  std::vector<ChainHeader> header(size_t(n) + 1);
  std::vector<uint8_t> read(size_t(n) + 1, 0);
  // Link and payload of each new record: room for all, cut to those made.
  std::vector<int32_t> records(2 * m);
  size_t made = 0;
  for (size_t k = 0; k < m; ++k) {
    int32_t head = 0, value = 0;
    pair(k, head, value);
    const int64_t i = head;
    if (i < 1 || i > n) continue;
    const int64_t d = base + int64_t(made) + 1;
    if (d > INT32_MAX) break;
    records[2 * made] = 0;
    records[2 * made + 1] = value;
    ++made;
    if (!read[size_t(i)]) {
      header[size_t(i)] = ReadHeader(i);
      read[size_t(i)] = 1;
    }
    ChainHeader& h = header[size_t(i)];
    if (h.count == 0) {
      h = ChainHeader{int32_t(d), int32_t(d), 1};
      continue;
    }
    // A damaged last link is not followed outside the data.
    if (h.last >= 1 && h.last <= base) {
      const int32_t link = int32_t(d);
      data_->PutPart(h.last, 0, &link, 4);
    } else if (h.last > base && h.last < d) {
      records[size_t(2 * (h.last - base - 1))] = int32_t(d);
    }
    h.last = int32_t(d);
    ++h.count;
  }
  if (made > 0) data_->PutRange(base + 1, int64_t(made), records.data());
  for (int64_t i = 1; i <= n; ++i)
    if (read[size_t(i)]) WriteHeader(i, header[size_t(i)]);
}

bool TChainFile::RemoveFullRecord(int64_t i, const void* record) {
  if (i < 1 || i > Count() || !Writable()) return false;
  ChainHeader h = ReadHeader(i);
  if (h.count == 0) return false;
  const size_t payload = size_t(PayloadSize());
  std::vector<uint8_t> wanted(payload);
  std::memcpy(wanted.data(), static_cast<const uint8_t*>(record) + 4, payload);
  int32_t prev = 0, cur = h.first;
  for (int64_t steps = 0; cur != 0 && ValidRecord(cur) && steps < data_->Count(); ++steps) {
    data_->Get(cur, rec1_.get());
    int32_t link;
    std::memcpy(&link, rec1_.get(), 4);
    if (std::memcmp(rec1_.get() + 4, wanted.data(), payload) == 0) {
      if (prev == 0) h.first = link;
      else data_->PutPart(prev, 0, &link, 4);
      if (cur == h.last) h.last = prev;
      --h.count;
      if (h.count == 0) h = ChainHeader{0, 0, 0};
      WriteHeader(i, h);
      return true;
    }
    prev = cur;
    cur = link;
  }
  return false;
}

bool TChainFile::RemoveRecord(int64_t i, const void* payload) {
  std::memset(rec2_.get(), 0, 4);
  std::memcpy(rec2_.get() + 4, payload, size_t(PayloadSize()));
  return RemoveFullRecord(i, rec2_.get());
}

int32_t TChainFile::GetChainCount(int64_t i) const { return ReadHeader(i).count; }

int32_t TChainFile::First(int64_t i) {
  const ChainHeader h = ReadHeader(i);
  current_ = 0;
  steps_ = 0;
  next_ = h.count == 0 ? 0 : h.first;
  return next_;
}

int32_t TChainFile::Next(void* record) {
  if (next_ == 0 || !ValidRecord(next_) || steps_ >= data_->Count()) return 0;
  data_->Get(next_, record);
  current_ = next_;
  std::memcpy(&next_, record, 4);
  ++steps_;
  return current_;
}

int32_t TChainFile::NextPayload(void* payload) {
  const int32_t r = Next(rec2_.get());
  if (r != 0) std::memcpy(payload, rec2_.get() + 4, size_t(PayloadSize()));
  return r;
}

std::vector<int32_t> TChainFile::ChainValues(int64_t i) {
  std::vector<int32_t> out;
  ChainValues(i, out);
  return out;
}

void TChainFile::ChainValues(int64_t i, std::vector<int32_t>& out) {
  out.clear();
  if (i < 1 || i > Count() || First(i) == 0) return;
  // Data held whole in memory is walked in place: the links and values are
  // read where they lie, with the same stops as Next, and the walk is left
  // where Next would leave it. The header's count sizes the answer; a
  // damaged chain longer than its count still gives every value.
  if (data_->InMemory() && PayloadSize() >= 4) {
    out.resize(size_t(std::max(0, ReadHeader(i).count)));
    size_t k = 0;
    const int64_t records = data_->Count();
    while (next_ != 0 && ValidRecord(next_) && steps_ < records) {
      const uint8_t* record = data_->GetRecordPtr(next_);
      current_ = next_;
      std::memcpy(&next_, record, 4);
      ++steps_;
      int32_t v;
      std::memcpy(&v, record + 4, sizeof v);
      if (k < out.size()) out[k] = v;
      else out.push_back(v);
      ++k;
    }
    out.resize(k);
    return;
  }
  while (Next(rec2_.get()) != 0) {
    int32_t v;
    std::memcpy(&v, rec2_.get() + 4, sizeof v);
    out.push_back(v);
  }
}

bool TChainFile::Compact() {
  if (data_->ReadOnly() || index_->ReadOnly()) return false;
  try {
    const int32_t IR = index_->RecordSize(), DR = data_->RecordSize();
    TChainFile fresh;
    fresh.CreatePaged(IR, std::max(1, 131072 / IR), DR, std::max(1, 131072 / DR));
    std::vector<uint8_t> rec(static_cast<size_t>(IR));
    const WalkState saved = GetWalk();
    for (int64_t i = 1; i <= Count(); ++i) {
      index_->Get(i, rec.data());
      const int64_t k = fresh.Add(rec.data());
      for (int32_t r = First(i); r != 0 && (r = Next(rec1_.get())) != 0;)
        fresh.AppendRecord(k, rec1_.get());
    }
    SetWalk(saved);
    // The data store keeps its count when it held more than the rebuilt
    // chains: the records beyond them are no longer referenced.
    if (fresh.index_->Count() > 0) index_->CopyFrom(*fresh.index_, 1, 1, fresh.index_->Count());
    if (fresh.data_->Count() > 0) data_->CopyFrom(*fresh.data_, 1, 1, fresh.data_->Count());
    return true;
  } catch (...) {
    return false;
  }
}
