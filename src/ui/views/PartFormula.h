// Parts combined by formulas: entity sets of the model (one boolean per
// node, line, surface element and domain), a stack of such sets kept in
// swapped record files, and the calculator that reads a formula of part
// names, "%" (the whole model), union "+", difference "-", intersection "*"
// and groups, and stores the result as a new part.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stores/BooleanAStack.h"
#include "model/stores/DBReszletObj.h"

class TKorvDataBase;

// One boolean per entity of each kind: nodes, lines, surface elements,
// domains (TPartMemberKind - 1); entity i at [i - 1].
class TResz {
 public:
  static constexpr int kKinds = 4;
  std::array<std::vector<uint8_t>, kKinds> Sets;

  // As long as the model's tables, all false.
  void SizeTo(const TKorvDataBase& db);
  void Clear();
  void SetAll();
  void Union(const TResz& other);
  void Intersect(const TResz& other);
  void Difference(const TResz& other);
  // Clear, then the members of the list; members outside the tables are left out.
  void LoadMembers(const TReszletAdatA& members);
  // By kind (1 to 4) and ascending index.
  void ToMembers(TReszletAdatA& members) const;
  bool Empty() const;
};

// A stack of entity sets, one boolean stack per kind.
class TReszStack {
 public:
  TReszStack();
  void Push(const TResz& set);
  // The top set into set (its arrays take the stored lengths); false when empty.
  bool Pop(TResz& set);
  int64_t Count() const { return stacks_[0].Count(); }
  void Clear();
  TResz Scratch;

 private:
  std::array<TBooleanAStack, TResz::kKinds> stacks_;
};

class TReszletSzamito {
 public:
  explicit TReszletSzamito(TKorvDataBase& db) : db_(db) {}

  // Tokens: -p part p, operators below, 6 the whole model.
  enum : int32_t { tkUnion = 1, tkDifference = 2, tkIntersection = 3, tkOpen = 4, tkClose = 5, tkAll = 6 };
  // Results: the part was made, an unknown part name, an empty result, a malformed formula.
  enum : int32_t { rcMade = 0, rcUnknownName = -1, rcEmpty = 1, rcMalformed = 2 };
  static constexpr size_t kOperatorStackSize = 512;

  std::string Formula;
  std::vector<int32_t> Tokens;
  int32_t ErrorCode = rcMade;
  // The name of the last failed lookup.
  std::string UnknownName;

  // The token list of the formula: 0, or -1 with the unknown name kept.
  int32_t Tokenize(const std::string& formula);
  // Evaluates the tokens into result: the result code, with the part not stored.
  int32_t Compute(TResz& result);
  // Tokenize and compute; with code 0 the result becomes part name (one of
  // that name is replaced). Any other code stores nothing.
  int32_t Evaluate(const std::string& name, const std::string& formula);

 private:
  bool PushOperator(int32_t op);
  bool ApplyTop();
  bool EndName(std::string& name, size_t quotedEnd);
  TKorvDataBase& db_;
  std::vector<int32_t> operators_;
  TReszStack operands_;
  bool malformed_ = false;
};
