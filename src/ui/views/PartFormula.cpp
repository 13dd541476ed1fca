#include "ui/views/PartFormula.h"

#include <algorithm>

#include "foundation/text/Debug.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"

// --- entity sets ---

void TResz::SizeTo(const TKorvDataBase& db) {
  const int64_t counts[kKinds] = {db.NodeCount(), db.LineCount(), db.SurfaceCount(), db.Domains().Count()};
  for (int k = 0; k < kKinds; ++k) Sets[size_t(k)].assign(size_t(std::max<int64_t>(counts[k], 0)), 0);
}

void TResz::Clear() {
  for (auto& s : Sets) std::fill(s.begin(), s.end(), uint8_t(0));
}

void TResz::SetAll() {
  for (auto& s : Sets) std::fill(s.begin(), s.end(), uint8_t(1));
}

namespace {
template <class Op>
void Combine(TResz& a, const TResz& b, Op op) {
  for (int k = 0; k < TResz::kKinds; ++k) {
    std::vector<uint8_t>& x = a.Sets[size_t(k)];
    const std::vector<uint8_t>& y = b.Sets[size_t(k)];
    const size_t common = std::min(x.size(), y.size());
    uint8_t* px = x.data();
    const uint8_t* py = y.data();
    for (size_t i = 0; i < common; ++i) px[i] = op(px[i], py[i]);
    // Beyond the other set's length it counts as false.
    for (size_t i = common; i < x.size(); ++i) px[i] = op(px[i], uint8_t(0));
  }
}
}  // namespace

void TResz::Union(const TResz& other) {
  Combine(*this, other, [](uint8_t a, uint8_t b) -> uint8_t { return (a | b) != 0; });
}

void TResz::Intersect(const TResz& other) {
  Combine(*this, other, [](uint8_t a, uint8_t b) -> uint8_t { return a != 0 && b != 0; });
}

void TResz::Difference(const TResz& other) {
  Combine(*this, other, [](uint8_t a, uint8_t b) -> uint8_t { return a != 0 && b == 0; });
}

void TResz::LoadMembers(const TReszletAdatA& members) {
  Clear();
  for (const TReszletAdat& m : members) {
    const uint8_t kind = m.Kind;
    const int32_t index = m.Index;
    if (kind < pmNode || kind > pmDomain) continue;
    std::vector<uint8_t>& s = Sets[size_t(kind - 1)];
    if (index >= 1 && size_t(index) <= s.size()) s[size_t(index - 1)] = 1;
  }
}

void TResz::ToMembers(TReszletAdatA& members) const {
  members.clear();
  for (int k = 0; k < kKinds; ++k) {
    const std::vector<uint8_t>& s = Sets[size_t(k)];
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i]) members.push_back({uint8_t(k + 1), int32_t(i + 1)});
  }
}

bool TResz::Empty() const {
  for (const auto& s : Sets)
    if (std::find(s.begin(), s.end(), uint8_t(1)) != s.end()) return false;
  return true;
}

// --- the stack of sets ---

TReszStack::TReszStack() {
  for (TBooleanAStack& s : stacks_) s.Create();
}

void TReszStack::Push(const TResz& set) {
  for (int k = 0; k < TResz::kKinds; ++k) stacks_[size_t(k)].Push(set.Sets[size_t(k)]);
}

void TReszStack::Clear() {
  for (TBooleanAStack& s : stacks_) s.Clear();
}

bool TReszStack::Pop(TResz& set) {
  if (Count() == 0) return false;
  for (int k = 0; k < TResz::kKinds; ++k) stacks_[size_t(k)].Pop(set.Sets[size_t(k)]);
  return true;
}

// --- the calculator ---

namespace {

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '(' || c == ')'; }

int32_t OperatorToken(char c) {
  switch (c) {
    case '+': return TReszletSzamito::tkUnion;
    case '-': return TReszletSzamito::tkDifference;
    case '*': return TReszletSzamito::tkIntersection;
    case '(': return TReszletSzamito::tkOpen;
    default: return TReszletSzamito::tkClose;
  }
}

int Binding(int32_t op) { return op == TReszletSzamito::tkIntersection ? 2 : 1; }

// The trace writes a set as its surface elements.
std::string SetText(const TResz& s) {
  std::string t = "(";
  const std::vector<uint8_t>& surfaces = s.Sets[size_t(pmSurface - 1)];
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i]) t += std::to_string(i + 1);
  return t + ")";
}

}  // namespace

bool TReszletSzamito::EndName(std::string& name, size_t quotedEnd) {
  // Blanks written around a name outside quotes do not belong to it.
  size_t end = name.size();
  while (end > quotedEnd && name[end - 1] == ' ') --end;
  name.resize(end);
  if (name.empty()) return true;
  if (name == "%") {
    Tokens.push_back(tkAll);
  } else if (const int64_t p = db_.Parts().IndexOfName(name)) {
    Tokens.push_back(-int32_t(p));
  } else {
    UnknownName = name;
    ErrorCode = rcUnknownName;
    return false;
  }
  name.clear();
  return true;
}

int32_t TReszletSzamito::Tokenize(const std::string& formula) {
  Formula = formula;
  Tokens.clear();
  ErrorCode = rcMade;
  UnknownName.clear();
  std::string name;
  size_t quotedEnd = 0;
  bool quoted = false;
  for (const char c : formula) {
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else {
        name += c;
        quotedEnd = name.size();
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      continue;
    }
    if (IsOperator(c)) {
      if (!EndName(name, quotedEnd)) return rcUnknownName;
      quotedEnd = 0;
      Tokens.push_back(OperatorToken(c));
      continue;
    }
    if (c == ' ' && name.empty()) continue;
    name += c;
  }
  if (!EndName(name, quotedEnd)) return rcUnknownName;
  return rcMade;
}

bool TReszletSzamito::PushOperator(int32_t op) {
  // A formula nested deeper than the stack holds cannot be evaluated: it is
  // refused rather than evaluated without the operators it lost.
  if (operators_.size() >= kOperatorStackSize) {
    malformed_ = true;
    return false;
  }
  operators_.push_back(op);
  return true;
}

bool TReszletSzamito::ApplyTop() {
  const int32_t op = operators_.back();
  operators_.pop_back();
  if (operands_.Count() < 2) {
    malformed_ = true;
    return false;
  }
  TResz right, left;
  operands_.Pop(right);
  operands_.Pop(left);
  const bool trace = IsDebugActive();
  const std::string before = trace ? SetText(left) + (op == tkUnion ? " + " : op == tkDifference ? " - " : " * ") +
                                         SetText(right)
                                   : std::string();
  switch (op) {
    case tkUnion: left.Union(right); break;
    case tkDifference: left.Difference(right); break;
    default: left.Intersect(right); break;
  }
  if (trace) {
    DebugWrite(before);
    DebugWrite("= " + SetText(left));
  }
  operands_.Push(left);
  return true;
}

int32_t TReszletSzamito::Compute(TResz& result) {
  operators_.clear();
  operands_.Clear();
  malformed_ = false;
  for (const int32_t t : Tokens) {
    if (t < 0 || t == tkAll) {
      TResz& s = operands_.Scratch;
      s.SizeTo(db_);
      if (t == tkAll) {
        s.SetAll();
      } else {
        TReszletAdatA members;
        db_.Parts().GetMembers(-int64_t(t), members);
        s.LoadMembers(members);
      }
      operands_.Push(s);
      continue;
    }
    switch (t) {
      case tkUnion:
      case tkDifference:
      case tkIntersection:
        while (!operators_.empty() && operators_.back() != tkOpen && Binding(operators_.back()) >= Binding(t))
          ApplyTop();
        PushOperator(t);
        break;
      case tkOpen:
        if (IsDebugActive()) DebugWrite("(");
        PushOperator(t);
        break;
      case tkClose: {
        if (IsDebugActive()) DebugWrite(")");
        // Without an open group the bracket is ignored.
        if (std::find(operators_.begin(), operators_.end(), int32_t(tkOpen)) == operators_.end()) break;
        while (operators_.back() != tkOpen) ApplyTop();
        operators_.pop_back();
        break;
      }
      default:
        malformed_ = true;
        break;
    }
  }
  while (!operators_.empty()) {
    if (operators_.back() == tkOpen) {
      malformed_ = true;
      operators_.pop_back();
      continue;
    }
    ApplyTop();
  }
  result = TResz();
  const bool any = operands_.Pop(result);
  if (!any || result.Empty()) return ErrorCode = rcEmpty;
  if (malformed_ || operands_.Count() > 0) return ErrorCode = rcMalformed;
  return ErrorCode = rcMade;
}

int32_t TReszletSzamito::Evaluate(const std::string& name, const std::string& formula) {
  if (Tokenize(formula) != rcMade) return ErrorCode;
  TResz result;
  if (Compute(result) != rcMade) return ErrorCode;
  TReszletAdatA members;
  result.ToMembers(members);
  db_.Parts().AddNamedPart(name.substr(0, 32), members);
  return ErrorCode = rcMade;
}
