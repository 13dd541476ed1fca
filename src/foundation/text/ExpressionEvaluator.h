// Arithmetic expressions typed where a number is expected (12.5*2+SIN(30)):
// a tokeniser writes a token stream, and an operator-precedence shift-reduce
// parser reduces it with a small table of rewrite rules on a token stack and
// a value stack. Trigonometric functions work in degrees.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system/Exception.h"

// Token codes.
constexpr int32_t tkEnd = 0;
constexpr int32_t tkNumber = 1000;
constexpr int32_t tkPlus = 3, tkMinus = 4, tkTimes = 5, tkDivide = 6, tkOpen = 19, tkClose = 20;
constexpr int32_t tkSin = 32, tkCos = 33, tkTan = 34, tkExp = 35, tkLn = 36, tkLog10 = 37, tkLog2 = 38;
constexpr int32_t tkArcSin = 40, tkArcCos = 41, tkArcTan = 42, tkArcSinh = 43, tkArcCosh = 44, tkArcTanh = 45;
constexpr int32_t tkSinh = 47, tkCosh = 48, tkTanh = 49, tkInt = 50, tkRound = 51, tkFrac = 52;
constexpr int32_t tkSqr = 53, tkSqrt = 54, tkAbs = 56, tkSgn = 59;

// Raised with the message " " when a stack runs empty or full.
class EStackEmpty : public Exception {
 public:
  EStackEmpty() : Exception(" ") {}
};
class EStackOverflow : public Exception {
 public:
  EStackOverflow() : Exception(" ") {}
};

// The token stream: 32-bit little-endian codes, a number code followed by its
// 64-bit value. Past the end it reads as code 0.
class TSourceFile {
 public:
  explicit TSourceFile(size_t size);
  void Clear();
  void Rewind() { position_ = 0; }
  bool AtEnd() const { return position_ >= data_.size(); }
  void WriteCode(int32_t code);
  void WriteNumber(double value);
  int32_t ReadCode();
  double ReadNumber();
  int32_t PeekCode() const;

 private:
  std::vector<uint8_t> data_;
  size_t position_ = 0;
};

class TDoubleStack {
 public:
  explicit TDoubleStack(int32_t capacity) : items_(size_t(capacity)) {}
  void Push(double x);
  double Pop();
  int32_t Count() const { return top_ + 1; }
  void Clear() { top_ = -1; }

 private:
  std::vector<double> items_;
  int32_t top_ = -1;
};

class TIntegerStack {
 public:
  explicit TIntegerStack(int32_t capacity) : items_(size_t(capacity)) {}
  void Push(int32_t code);
  int32_t Count() const { return top_ + 1; }
  void Clear() { top_ = -1; }
  // Removes n items, never below empty.
  void Drop(int32_t n);
  // The top n codes, lowest first, and the code just below them (0 when
  // none); false when the stack holds fewer than n codes.
  bool PeekTop(int32_t n, std::vector<int32_t>& codes, int32_t& below) const;

 private:
  std::vector<int32_t> items_;
  int32_t top_ = -1;
};

// Context kinds of a rule: which token may stand below the pattern or follow it.
constexpr int32_t ctxAny = 0;
constexpr int32_t ctxOpenOrNone = 15;    // "(" or nothing
constexpr int32_t ctxSumEnd = 5;         // "+", "-", ")" or nothing
constexpr int32_t ctxProductEnd = 6;     // "+", "-", "*", "/", ")" or nothing

struct TRule {
  std::vector<int32_t> Pattern;  // empty: the slot is free and never matches
  int32_t Below = ctxAny;
  int32_t Lookahead = ctxAny;
};

class TRules {
 public:
  static constexpr int32_t kSlots = 100;
  TRules();
  // Number (from 1) of the first rule whose pattern equals the codes, -1 when none.
  int32_t FindRule(const std::vector<int32_t>& codes) const;
  const TRule& Rule(int32_t n) const { return rules_[size_t(n - 1)]; }

 private:
  std::array<TRule, kSlots> rules_;
  // Rule numbers by pattern length, in rule order; no pattern is longer than 3.
  std::array<std::vector<int32_t>, 4> byLength_;
};

class TExpressionEvaluator {
 public:
  TExpressionEvaluator();
  // True when the text is a valid expression; its value is then in Result.
  // More than 128 tokens or values waiting on a stack raise EStackOverflow.
  bool Evaluate(std::string_view text);
  double Result = 0;

 private:
  bool Emit(const std::string& word);
  void Reduce();
  bool Apply(int32_t rule);

  std::vector<std::pair<std::string, int32_t>> keywords_;
  TDoubleStack values_{128};
  TIntegerStack tokens_{128};
  TSourceFile stream_{1024};
  TRules rules_;
  int32_t lookahead_ = 0;
  std::vector<int32_t> codes_;  // the top of the token stack while reducing
};

// The value of an expression: true and the value, or false and 0.
bool EvaluateExpression(std::string_view text, double& value);
