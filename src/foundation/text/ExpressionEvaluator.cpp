#include "foundation/text/ExpressionEvaluator.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "foundation/text/FloatText.h"

// ---- token stream ----------------------------------------------------------

TSourceFile::TSourceFile(size_t size) { data_.reserve(size); }

void TSourceFile::Clear() {
  data_.clear();
  position_ = 0;
}

void TSourceFile::WriteCode(int32_t code) {
  uint32_t u = uint32_t(code);
  const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  data_.insert(data_.end(), bytes, bytes + 4);
}

void TSourceFile::WriteNumber(double value) {
  uint64_t u;
  std::memcpy(&u, &value, sizeof u);
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(u >> (8 * i));
  data_.insert(data_.end(), bytes, bytes + 8);
}

int32_t TSourceFile::PeekCode() const {
  if (position_ + 4 > data_.size()) return tkEnd;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(data_[position_ + size_t(i)]) << (8 * i);
  return int32_t(u);
}

int32_t TSourceFile::ReadCode() {
  int32_t code = PeekCode();
  position_ = std::min(position_ + 4, data_.size());
  return code;
}

double TSourceFile::ReadNumber() {
  uint64_t u = 0;
  if (position_ + 8 <= data_.size())
    for (int i = 0; i < 8; ++i) u |= uint64_t(data_[position_ + size_t(i)]) << (8 * i);
  position_ = std::min(position_ + 8, data_.size());
  double value;
  std::memcpy(&value, &u, sizeof value);
  return value;
}

// ---- stacks ----------------------------------------------------------------

void TDoubleStack::Push(double x) {
  if (Count() >= int32_t(items_.size())) throw EStackOverflow();
  items_[size_t(++top_)] = x;
}

double TDoubleStack::Pop() {
  if (top_ < 0) throw EStackEmpty();
  return items_[size_t(top_--)];
}

void TIntegerStack::Push(int32_t code) {
  if (Count() >= int32_t(items_.size())) throw EStackOverflow();
  items_[size_t(++top_)] = code;
}

void TIntegerStack::Drop(int32_t n) { top_ = std::max(-1, top_ - std::max(n, 0)); }

bool TIntegerStack::PeekTop(int32_t n, std::vector<int32_t>& codes, int32_t& below) const {
  if (n < 0 || n > Count()) return false;
  int32_t first = top_ - n + 1;
  codes.resize(size_t(n));
  const int32_t* src = items_.data() + first;
  for (int32_t i = 0; i < n; ++i) codes[size_t(i)] = src[i];
  below = first > 0 ? items_[size_t(first - 1)] : tkEnd;
  return true;
}

// ---- rules -----------------------------------------------------------------

TRules::TRules() {
  const int32_t N = tkNumber;
  auto set = [this](int32_t n, std::vector<int32_t> pattern, int32_t below = ctxAny, int32_t next = ctxAny) {
    rules_[size_t(n - 1)] = TRule{std::move(pattern), below, next};
  };
  set(1, {tkOpen, N, tkClose});
  set(2, {tkMinus, N}, ctxOpenOrNone);
  set(3, {tkPlus, N}, ctxOpenOrNone);
  set(5, {N, tkPlus, N}, ctxAny, ctxSumEnd);
  set(6, {N, tkMinus, N}, ctxAny, ctxSumEnd);
  set(7, {N, tkTimes, N}, ctxAny, ctxProductEnd);
  set(8, {N, tkDivide, N}, ctxAny, ctxProductEnd);
  const std::pair<int32_t, int32_t> functions[] = {
      {9, tkSin},      {10, tkCos},     {11, tkTan},      {12, tkSinh},    {13, tkCosh},    {14, tkTanh},
      {15, tkExp},     {16, tkLn},      {17, tkLog10},    {18, tkLog2},    {19, tkArcSin},  {20, tkArcSinh},
      {21, tkArcCos},  {22, tkArcCosh}, {23, tkArcTan},   {24, tkArcTanh}, {25, tkInt},     {26, tkFrac},
      {27, tkRound},   {28, tkSqr},     {29, tkSqrt},     {30, tkAbs},     {32, tkSgn}};
  for (auto [n, code] : functions) set(n, {code, N});
  for (int32_t n = 1; n <= kSlots; ++n) {
    size_t len = rules_[size_t(n - 1)].Pattern.size();
    if (len > 0 && len < byLength_.size()) byLength_[len].push_back(n);
  }
}

int32_t TRules::FindRule(const std::vector<int32_t>& codes) const {
  if (codes.empty() || codes.size() >= byLength_.size()) return -1;
  // Plain loops: this runs for every token of a text.
  const size_t len = codes.size();
  for (int32_t n : byLength_[len]) {
    const int32_t* p = rules_[size_t(n - 1)].Pattern.data();
    size_t i = 0;
    while (i < len && p[i] == codes[i]) ++i;
    if (i == len) return n;
  }
  return -1;
}

namespace {

bool Accepts(int32_t kind, int32_t code) {
  switch (kind) {
    case ctxOpenOrNone: return code == tkOpen || code == tkEnd;
    case ctxSumEnd: return code == tkPlus || code == tkMinus || code == tkClose || code == tkEnd;
    case ctxProductEnd:
      return code == tkPlus || code == tkMinus || code == tkTimes || code == tkDivide || code == tkClose ||
             code == tkEnd;
    default: return true;
  }
}

// A separator is always its own token and never a number.
int32_t SeparatorCode(char c) {
  switch (c) {
    case '+': return tkPlus;
    case '-': return tkMinus;
    case '*': return tkTimes;
    case '/': return tkDivide;
    case '(': return tkOpen;
    default: return tkClose;
  }
}

constexpr double kDegree = std::numbers::pi / 180;

// The value of a function rule; not finite when the function fails.
double Function(int32_t rule, double x) {
  switch (rule) {
    case 9: return std::sin(x * kDegree);
    case 10: return std::cos(x * kDegree);
    case 11: return std::tan(x * kDegree);
    case 12: return std::sinh(x);
    case 13: return std::cosh(x);
    case 14: return std::tanh(x);
    case 15: return std::exp(x);
    case 16: return std::log(x);
    case 17: return std::log10(x);
    case 18: return std::log2(x);
    case 19: return std::asin(x) / kDegree;
    case 20: return std::asinh(x);
    case 21: return std::acos(x) / kDegree;
    case 22: return std::acosh(x);
    case 23: return std::atan(x) / kDegree;
    case 24: return std::atanh(x);
    case 25: return std::trunc(x);
    case 26: return x - std::trunc(x);
    case 27: return std::nearbyint(x);  // halves to the even neighbour
    case 28: return x * x;
    case 29: return std::sqrt(x);
    case 30: return std::fabs(x);
    case 32: return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
    default: return NAN;
  }
}

}  // namespace

// ---- evaluator -------------------------------------------------------------

TExpressionEvaluator::TExpressionEvaluator()
    : keywords_{{"+", tkPlus},           {"-", tkMinus},         {"*", tkTimes},       {"/", tkDivide},
                {"(", tkOpen},           {")", tkClose},         {"SIN", tkSin},       {"COS", tkCos},
                {"TAN", tkTan},          {"EXP", tkExp},         {"LN", tkLn},         {"LOG10", tkLog10},
                {"LOG2", tkLog2},        {"ARCSIN", tkArcSin},   {"ARCCOS", tkArcCos}, {"ARCTAN", tkArcTan},
                {"ARCSINH", tkArcSinh},  {"ARCCOSH", tkArcCosh}, {"ARCTANH", tkArcTanh}, {"SINH", tkSinh},
                {"COSH", tkCosh},        {"TANH", tkTanh},       {"INT", tkInt},       {"ROUND", tkRound},
                {"FRAC", tkFrac},        {"SQR", tkSqr},         {"SQRT", tkSqrt},     {"ABS", tkAbs},
                {"SGN", tkSgn}} {}

bool TExpressionEvaluator::Emit(const std::string& word) {
  double value;
  if (TryStrToFloat(word, value)) {
    stream_.WriteCode(tkNumber);
    stream_.WriteNumber(value);
    return true;
  }
  std::string upper = word;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  for (const auto& [name, code] : keywords_)
    if (name == upper) {
      stream_.WriteCode(code);
      return true;
    }
  return false;
}

bool TExpressionEvaluator::Apply(int32_t rule) {
  const TRule& r = rules_.Rule(rule);
  double result;
  if (rule == 1) {
    result = values_.Pop();
  } else if (rule == 2 || rule == 3) {
    double x = values_.Pop();
    result = rule == 2 ? -x : x;
  } else if (rule >= 5 && rule <= 8) {
    double right = values_.Pop();
    if (rule == 8 && right == 0) return false;
    double left = values_.Pop();
    result = rule == 5 ? left + right : rule == 6 ? left - right : rule == 7 ? left * right : left / right;
  } else {
    result = Function(rule, values_.Pop());
  }
  // An overflow or a function outside its domain is an arithmetic error.
  if (!std::isfinite(result)) return false;
  values_.Push(result);
  tokens_.Drop(int32_t(r.Pattern.size()));
  tokens_.Push(tkNumber);
  return true;
}

void TExpressionEvaluator::Reduce() {
  std::vector<int32_t>& codes = codes_;
  int32_t below = 0;
  // No pattern is longer than three codes, so longer tops never match.
  for (int32_t n = 1; n <= 3 && tokens_.PeekTop(n, codes, below);) {
    int32_t rule = rules_.FindRule(codes);
    if (rule > 0 && Accepts(rules_.Rule(rule).Below, below) && Accepts(rules_.Rule(rule).Lookahead, lookahead_) &&
        Apply(rule)) {
      n = 1;
    } else {
      ++n;
    }
  }
}

bool TExpressionEvaluator::Evaluate(std::string_view text) {
  Result = 0;
  stream_.Clear();
  const char sep = DecimalSeparator();
  std::string t;
  bool numeric = false;
  for (char c : text) {
    if (c == ' ') continue;  // a blank does not end a word: "1 000" is 1000
    bool separator = c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/';
    if (!separator) {
      if (t.empty()) numeric = (c >= '0' && c <= '9') || c == sep;
      t += c;
      continue;
    }
    if (numeric && (c == '+' || c == '-') && !t.empty() && (t.back() == 'E' || t.back() == 'e') &&
        t.find_first_of("Ee") == t.size() - 1) {
      t += c;  // the sign of an exponent, as in 1.5E-3
      continue;
    }
    if (!t.empty() && !Emit(t)) return false;
    stream_.WriteCode(SeparatorCode(c));
    t.clear();
    numeric = false;
  }
  if (!t.empty() && !Emit(t)) return false;

  values_.Clear();
  tokens_.Clear();
  stream_.Rewind();
  try {
    while (!stream_.AtEnd()) {
      int32_t code = stream_.ReadCode();
      tokens_.Push(code);
      if (code == tkNumber) values_.Push(stream_.ReadNumber());
      lookahead_ = stream_.PeekCode();
      Reduce();
    }
    if (tokens_.Count() > 1 || values_.Count() != 1) return false;
    Result = values_.Pop();
    return true;
  } catch (const EStackEmpty&) {
    // A rule that failed earlier took its operand with it: the text does not
    // reduce to one number.
    return false;
  }
}

bool EvaluateExpression(std::string_view text, double& value) {
  TExpressionEvaluator evaluator;
  bool ok = evaluator.Evaluate(text);
  value = ok ? evaluator.Result : 0;
  return ok;
}
