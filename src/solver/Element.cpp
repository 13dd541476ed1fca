/*
 * Builds the element kinds of a model from its input and turns their element matrices into global
 * ones. Reading checks the node numbers and raises the column heights in the array that later
 * holds the column addresses. Assembly turns an element matrix from the element's frame into
 * global axes, passes it through the rigid transformation and adds its terms to a matrix in memory
 * or, block by block, to a file. The window in the equilibrium object tells which addresses the
 * target covers, so it must be set before terms are added. State stores are also combined,
 * negated, saved and reloaded here.
 */
#include "solver/Element.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "solver/BlockSolver.h"
#include "solver/ElementForming.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/Rigid.h"
#include "solver/ScratchFile.h"
#include "solver/SolverMath.h"

namespace solver {

namespace {

// The factories start as null and are filled in by RegisterElementKind; a kind whose factory is
// still null is refused when the input names it.
TElementKindEntry gKinds[kElementKindCount] = {
    {"BEAM", "Beam", kTextBeam, nullptr},
    {"TRUSS", "Truss", kTextTruss, nullptr},
    {"WINKLER_BEAM_SUPPORT", "Winkler_Beam", kTextWinklerBeam, nullptr},
    {"TBEAM", "TBeam", kTextRib, nullptr},
    {"WINKLER_TBEAM_SUPPORT", "Winkler_TBeam", kTextWinklerRib, nullptr},
    {"SPRING", "Spring", kTextSpring, nullptr},
    {"GAP", "Gap", kTextGap, nullptr},
    {"MEMBRANE_Q8", "MembraneQ8", kTextMembraneQ8, nullptr},
    {"MEMBRANE_T6", "MembraneT6", kTextMembraneT6, nullptr},
    {"PLATE_Q9", "PlateQ9", kTextPlateQ9, nullptr},
    {"PLATE_T6", "PlateT6", kTextPlateT6, nullptr},
    {"WINKLER_Q8_SUPPORT", "WinklerQ8", kTextWinklerQ8, nullptr},
    {"WINKLER_T6_SUPPORT", "WinklerT6", kTextWinklerT6, nullptr},
    {"LINE3LOAD", "L3Load", kTextLine3Load, nullptr},
    {"SPRING_L3", "SpringLine3", kTextLineSpring, nullptr},
};

// A step text of a kind: the "%s" of the format takes its display name.
std::string KindText(TModel& model, int32_t id, const std::string& name) {
  std::string text;
  model.GetText(id, text);
  size_t p = text.find("%s");
  if (p != std::string::npos) text.replace(p, 2, name);
  return text;
}

// Analysis type 1 takes geometric stiffness only for kinds switched to geometric non-linearity;
// the other types take it for the kinds that have one. The buckling run clears GeometricNonlinear
// on every kind and so depends on the second choice.
bool GeometricFlag(const TModel& model, const TElement& kind) {
  return model.AnalysisType == 1 ? kind.GeometricNonlinear : kind.HasGeometricStiffness;
}

}  // namespace

TElementKindEntry* ElementKinds() { return gKinds; }

// Returns false when the keyword is not in the table; registering a keyword again replaces its
// factory.
bool RegisterElementKind(const std::string& keyword, TElementFactory factory) {
  for (auto& k : gKinds)
    if (keyword == k.Keyword) {
      k.Factory = factory;
      return true;
    }
  return false;
}

void TElementList::Create(TModel& model) {
  TIOFile& f = *model.IOFile;
  f.SkipLine();
  int32_t kinds = f.ReadCount(5);
  f.SkipLine();
  for (int32_t k = 0; k < kinds; ++k) {
    std::string keyword = f.ReadString();
    // The keyword is compared whole, trailing blanks included; the line end
    // of the writer is not part of it.
    f.SkipLine();
    const TElementKindEntry* entry = nullptr;
    for (const auto& e : gKinds)
      if (keyword == e.Keyword) {
        entry = &e;
        break;
      }
    // A line that names no kind would make the lines after it be taken as
    // keywords and the rest of the file be read out of step.
    if (!entry) f.Fail(ioInvalidValue, "Unknown element kind '" + keyword + "'");
    if (!entry->Factory) f.Fail(ioInvalidValue, "Element kind '" + keyword + "' is not available");
    std::unique_ptr<TElement> kind = entry->Factory();
    // TextId has to be set before Create, which looks up the display name by it.
    kind->TextId = entry->TextId;
    // A name the factory has already given is kept. It also goes into the name of the state file.
    if (kind->KindName.empty()) kind->KindName = entry->KindName;
    kind->Create(model);
    Add(std::move(kind));
  }
}

TElement::~TElement() = default;

// A copy has the kind's description, records, flags and frames. Loads, load ranges, nodal forces
// and state stores are not among the copied members, so a copy must not be expected to supply
// them.
TElement::TElement(const TElement& source)
    : Model(source.Model),
      KindName(source.KindName),
      DisplayName(source.DisplayName),
      NodeCount(source.NodeCount),
      Kinematics(source.Kinematics),
      IntegrationDomain(source.IntegrationDomain),
      HasMass(source.HasMass),
      HasGeometricStiffness(source.HasGeometricStiffness),
      StateValues(source.StateValues),
      StatePoints(source.StatePoints),
      StateCases(source.StateCases),
      GeometricNonlinear(source.GeometricNonlinear),
      MaterialNonlinear(source.MaterialNonlinear),
      HasThermalLoads(source.HasThermalLoads),
      StateChanged(source.StateChanged),
      Count(source.Count),
      Records(source.Records),
      LoadCount(source.LoadCount),
      PartCount(source.PartCount),
      CurrentPart(source.CurrentPart),
      TextId(source.TextId) {
  std::copy(source.Parts, source.Parts + 3, Parts);
  std::copy(source.BaseFrame, source.BaseFrame + 9, BaseFrame);
  std::copy(source.SpinFrame, source.SpinFrame + 9, SpinFrame);
  std::copy(source.CurrentFrame, source.CurrentFrame + 9, CurrentFrame);
  std::copy(source.InitialOrigin, source.InitialOrigin + 3, InitialOrigin);
  std::copy(source.CurrentOrigin, source.CurrentOrigin + 3, CurrentOrigin);
  std::copy(source.ReferenceFrame, source.ReferenceFrame + 9, ReferenceFrame);
  std::copy(&source.NodeCoordinates[0][0], &source.NodeCoordinates[0][0] + 27, &NodeCoordinates[0][0]);
}

// Model comes first because the readers take the input file from it. The flags are reset after the
// elements are read, so a value that ReadElements gave them does not last.
void TElement::Create(TModel& model) {
  Model = &model;
  ReadCount();
  if (Count > 0) {
    Records.assign(size_t(Count), TElementRecord{});
    LoadRanges.assign(size_t(Count), {0, 0});
    ReadElements();
    // Every later loop indexes the node and equation tables by these.
    for (const TElementRecord& r : Records)
      for (int32_t a = 1; a <= NodeCount; ++a)
        model.IOFile->CheckRange(r[a], 0, model.Nodes->Count, "Node number");
    // Needs the equation numbers of the nodes and records already checked, as it indexes the
    // heights by those equations.
    AddColumnHeights();
  } else {
    Count = 0;
  }
  Kinematics = 0;
  GeometricNonlinear = MaterialNonlinear = StateChanged = false;
  HasMass = HasGeometricStiffness = HasThermalLoads = false;
  if (TextId > 0) model.GetText(TextId, DisplayName);
}

void TElement::ReadCount() {
  TIOFile& f = *Model->IOFile;
  // An element line holds at least the number and its nodes.
  Count = f.ReadCount(2 * (NodeCount + 1));
  f.SkipLine();
}

void TElement::ReadLoadCount() {
  TIOFile& f = *Model->IOFile;
  f.SkipLine();
  LoadCount = f.ReadCount(8);
  f.SkipLine();
}

void TElement::ReadLoads() {
  if (LoadCount > 0)
    Model->IOFile->Fail(ioInvalidValue, "Element kind " + KindName + " takes no loads");
}

void TElement::NewLoadStore() {
  Loads = std::make_unique<TSwapLoadV>();
  Loads->Create(LoadCount);
}

// Reads the element, case and type of load record r and extends the element's range of records.
// Records are numbered from 1, since a range starting at 0 means that the element has no load yet.
void TElement::ReadLoadHeader(int32_t r, TLoadRecord& rec) {
  TIOFile& f = *Model->IOFile;
  rec = TLoadRecord{};
  rec.Element = f.ReadInteger();
  rec.Case = f.ReadInteger();
  // The element's load range and the load arrays are indexed by these.
  f.CheckRange(rec.Element, 1, Count, "Element number");
  f.CheckRange(rec.Case, 1, Model->CaseCount, "Load case");
  for (int i = 0; i < 4; ++i) f.ReadChar();
  rec.Type = f.ReadChar();
  // Records 5, 6 and 7 of one element take its range from {5, 5} over {5, 6} to {5, 7}. Only the
  // end is counted up, so a record of another element in between would make the range wrong.
  auto& range = LoadRanges[size_t(rec.Element - 1)];
  if (range[0] == 0)
    range = {r, r};
  else
    range[1] += 1;  // the records of one element follow each other
}

void TElement::ShowKindStep(int32_t id) { Model->ShowStep(KindText(*Model, id, DisplayName), Count, 1); }

// Six values for each element, node and case, with the case running fastest, then the node. With 2
// nodes and 3 cases, element 2, node 1, case 2 starts at 6 * ((1 * 2 + 0) * 3 + 1) = 42. The size
// set in NewNodalForces follows the same order.
double* TElement::NodalForcesAt(int32_t index, int32_t a, int32_t c) {
  return NodalForces.data() + 6 * ((int64_t(index - 1) * NodeCount + (a - 1)) * Model->CaseCount + (c - 1));
}

void TElement::AddNodeVector(int32_t index, int32_t a, int32_t c, const double* local, double* V) {
  AddNodeVector(index, a, c, local, V, Frame);
}

// Adds six local values of node position a, forces then moments, to the global vectors for load
// case c. V holds CaseCount values for each equation, so equation e and case c meet at (e - 1) *
// CaseCount + c - 1.
void TElement::AddNodeVector(int32_t index, int32_t a, int32_t c, const double* local, double* V,
                             const double* frame) {
  const int32_t node = Records[size_t(index - 1)][a];
  if (node <= 0) return;
  double g[6] = {};
  // Rows of the frame are the element axes: global = frame^T local.
  for (int h = 0; h < 2; ++h)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) g[3 * h + j] += frame[3 * i + j] * local[3 * h + i];
  if (std::all_of(g, g + 6, [](double x) { return x == 0; })) return;
  const TNode& nodes = *Model->Nodes;
  Model->Rigid->TransformLoad(nodes.Record(node), g);
  const TEquilibrium& eq = *Model->Equilibrium;
  for (int i = 0; i < 6; ++i) {
    const int32_t e = eq.Equation(node, i + 1);
    // A freedom without an equation has no row in V, and its value is dropped.
    if (e > 0) V[int64_t(e - 1) * Model->CaseCount + (c - 1)] += g[i];
  }
}

// The reverse turn of AddNodeVector: local = Frame * global, for the two triples of a node's
// values. An unused node position or an empty source gives zeros, so out is set in every case.
void TElement::LocalNodeValues(int32_t index, int32_t a, int32_t c, const std::vector<double>& source,
                               double* out) const {
  std::fill(out, out + 6, 0.0);
  const int32_t node = Records[size_t(index - 1)][a];
  if (node <= 0 || source.empty()) return;
  const double* u = source.data() + 6 * (int64_t(node - 1) * Model->CaseCount + (c - 1));
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[3 * h + i] += Frame[3 * i + j] * u[3 * h + j];
}

bool TElement::Failed() const { return ErrorMessage.Code != 0 || Model->Stopped(); }

bool TElement::ErrorSet() { return ErrorMessage.Code != 0; }

void TElement::ElementProgress(int32_t index) const { Model->StepProgress(index); }

// Turns the stored nodal forces of the kind into global load vectors. AddNodeVector uses Frame
// here, so Frame must belong to the element being visited.
void TElement::AssembleEquilibratedLoads(double* F) {
  if (NodalForces.empty()) return;
  TModel& model = *Model;
  model.ShowStep(KindText(model, kTextEquilibratedLoadAssembly, DisplayName), Count, 1);
  EachElement(true, [&](int32_t index) {
    for (int32_t a = 1; a <= NodeCount; ++a)
      for (int32_t c = 1; c <= model.CaseCount; ++c) AddNodeVector(index, a, c, NodalForcesAt(index, a, c), F);
  });
  model.EndStep();
}

void TElement::DoneAnalysis() { EndLoads.reset(); }

// StateCases is at least 1 even when the model has no load case, while the store then has no
// values. Saving and loading choose their file layout by StateCases, so it is set together with
// the store.
void TElement::NewStateStore(std::unique_ptr<TSwapDouble>& store) {
  StateCases = std::max(Model->CaseCount, 1);
  store = std::make_unique<TSwapDouble>();
  CreateStateStore(*store, int64_t(std::max(0, Model->CaseCount)) * Count * StatePoints * StateValues);
}

void TElement::ClearStateStore(TSwapDouble& store) {
  if (store.Count() > 0) store.ZeroRange(1, store.Count());
}

namespace {

// Values through whole stores in runs: a paged store then moves each page
// once, and an in-memory one is copied, not read value by value.
constexpr int64_t kStateRun = 8192;

// The run through store: within one page of a paged store, so that a
// store combined into itself reads and writes each page once.
int64_t StateRun(const TSwapDouble& store) {
  if (store.InMemory()) return kStateRun;
  const int64_t page = std::max<int32_t>(store.PageRecords(), 1);
  // A page of 4096 is taken whole, one of 16384 in two runs of 8192. A page of 10000 is also taken
  // whole, since runs of 8192 would cross its end.
  return page <= kStateRun || page % kStateRun != 0 ? page : kStateRun;
}

// n values of store from i; zeros past its count, as GetValue gives.
void ReadRun(const TSwapDouble& store, int64_t i, int64_t n, double* out) {
  // For a store of 10 values, i = 9 and n = 4 read two values and leave two zeros; from i = 11 on
  // nothing is read.
  const int64_t m = std::clamp<int64_t>(store.Count() - i + 1, 0, n);
  if (m > 0) store.GetRange(i, m, out);
  std::fill(out + m, out + n, 0.0);
}

}  // namespace

// Sets target = b * A + a * B over the length of target. Note the crossed weights: a belongs to B
// and b to A. A source shorter than the target counts as zero beyond its end.
void TElement::CombineStores(const TSwapDouble& A, const TSwapDouble& B, TSwapDouble& target, double a,
                             double b) {
  // Both runs are read before the target's is written: the target may be A or B.
  const int64_t run = StateRun(target);
  std::vector<double> x(size_t(std::min(run, std::max<int64_t>(target.Count(), 0)))), y(x.size());
  for (int64_t i = 1; i <= target.Count(); i += run) {
    const int64_t n = std::min(run, target.Count() - i + 1);
    ReadRun(A, i, n, x.data());
    ReadRun(B, i, n, y.data());
    for (int64_t k = 0; k < n; ++k) x[size_t(k)] = b * x[size_t(k)] + a * y[size_t(k)];
    target.PutRange(i, n, x.data());
  }
}

std::string TElement::StateFileName() const { return Model->IOFile->WorkFileName("_" + KindName + ".str"); }

// Writes the state of the first case only, whatever the number of cases, so that a later run with
// another number of cases can still read it. Without a store nothing is written.
void TElement::SaveState() {
  if (!Stresses) return;
  const int64_t n = std::min<int64_t>(Stresses->Count(), int64_t(Count) * StatePoints * StateValues);
  if (StateCases == 1) {
    // With one case the store already has the file's order, so it is written without a copy.
    Stresses->SaveRangeToFile(StateFileName(), 1, n);
    return;
  }
  // The file holds the first case of every element, element after element.
  TSwapDouble first;
  CreateStateStore(first, n);
  const int64_t per = int64_t(StatePoints) * StateValues;
  std::vector<double> values(size_t(std::max<int64_t>(per, 0)));
  for (int32_t e = 1; e <= Count && per > 0; ++e) {
    Stresses->GetRange(StateIndex(e, 1, 1, 1), per, values.data());
    // With 4 points of 6 values, per is 24 and element 2 goes to places 25 to 48 of the file.
    first.PutRange(int64_t(e - 1) * per + 1, per, values.data());
  }
  first.SaveRangeToFile(StateFileName(), 1, n);
}

// Reads what SaveState wrote, making the store first if there is none. With several cases only the
// first case of each element is filled; the values of the other cases stay as they were.
void TElement::LoadState() {
  if (!Stresses) NewStateStore(Stresses);
  if (StateCases == 1) {
    Stresses->LoadFromFileAt(StateFileName(), 1);
    return;
  }
  TSwapDouble first;
  CreateStateStore(first, 0);
  first.LoadFromFileAt(StateFileName(), 1);
  const int64_t per = int64_t(StatePoints) * StateValues;
  std::vector<double> values(size_t(std::max<int64_t>(per, 0)));
  // The bound on first.Count() ends the loop at the first element the file does not hold in full.
  for (int32_t e = 1; e <= Count && per > 0 && int64_t(e) * per <= first.Count(); ++e) {
    first.GetRange(int64_t(e - 1) * per + 1, per, values.data());
    Stresses->PutRange(StateIndex(e, 1, 1, 1), per, values.data());
  }
}

// Changes the sign of every stored value in place, run by run. The buckling run uses it after
// LoadState, so that the geometric assembly yields -Kg; a second call would undo it.
void TElement::NegateState() {
  if (!Stresses) return;
  TSwapDouble& s = *Stresses;
  const int64_t run = StateRun(s);
  std::vector<double> x(size_t(std::min(run, std::max<int64_t>(s.Count(), 0))));
  for (int64_t i = 1; i <= s.Count(); i += run) {
    const int64_t n = std::min(run, s.Count() - i + 1);
    s.GetRange(i, n, x.data());
    for (int64_t k = 0; k < n; ++k) x[size_t(k)] = -x[size_t(k)];
    s.PutRange(i, n, x.data());
  }
}

void TElement::NewNodalForces(std::vector<double>& a) const {
  a.assign(size_t(Count) * size_t(NodeCount) * size_t(std::max(0, Model->CaseCount)) * 6, 0.0);
}

int32_t TElement::ReadNodeNumber(bool zeroAllowed) {
  TIOFile& f = *Model->IOFile;
  int32_t n = f.ReadInteger();
  f.CheckRange(n, zeroAllowed ? 0 : 1, Model->Nodes->Count, "Node number");
  return n;
}

int32_t TElement::ReadReference(int32_t count, const char* what) {
  TIOFile& f = *Model->IOFile;
  int32_t n = f.ReadInteger();
  f.CheckRange(n, 0, count, what);
  return n;
}

// Raises the height of each column that an element reaches. At this stage ColumnAddress holds
// heights indexed by equation, not addresses, so this must run before the addresses are formed
// from them.
void TElement::AddColumnHeights() {
  TEquilibrium& eq = *Model->Equilibrium;
  std::vector<int32_t>& H = eq.ColumnAddress;
  // Room for 9 nodes of 6 freedoms.
  int32_t eqs[54];
  for (const TElementRecord& r : Records) {
    int32_t n = 0, lowest = INT32_MAX;
    for (int32_t a = 1; a <= NodeCount; ++a) {
      int32_t node = r[a];
      if (node <= 0) continue;
      for (int32_t i = 1; i <= 6; ++i) {
        int32_t e = eq.Equation(node, i);
        if (e > 0) eqs[n++] = e, lowest = std::min(lowest, e);
      }
    }
    // Over every pair of the element's equations the largest reach of an
    // equation is to the element's lowest one.
    for (int32_t k = 0; k < n; ++k) {
      int32_t e = eqs[k];
      // Equations 4, 9 and 10 need heights of at least 1, 6 and 7, the diagonal included. The
      // maximum keeps what other elements have asked for.
      H[size_t(e)] = std::max(H[size_t(e)], e - lowest + 1);
    }
  }
}

namespace {

// Each term of element matrix K in global axes that goes into a matrix in
// memory, in the order of the assembly: add(position, value), 0-based.
template <class Add>
void EachElementTerm(const TElement& kind, int32_t index, bool diagonalOnly, const TElementMatrix& K, Add add) {
  const TModel& model = *kind.Model;
  const TEquilibrium& eq = *model.Equilibrium;
  const TNode& nodes = *model.Nodes;
  const TElementRecord& rec = kind.Records[size_t(index - 1)];
  const double* frame = kind.Frame;
  // The addresses of all the element's terms at once, by the rank of each
  // (node, dof) among the element's distinct equations: a walk per column
  // instead of a search per term.
  int32_t equations[54], rank[54];
  int64_t addresses[54 * 54];
  int32_t n = 0;
  if (!diagonalOnly) {
    for (int32_t a = 1; a <= kind.NodeCount; ++a)
      for (int32_t i = 1; i <= 6; ++i) {
        const int32_t e = rec[a] > 0 ? eq.Equation(rec[a], i) : 0;
        if (e > 0) equations[n++] = e;
      }
    std::sort(equations, equations + n);
    // Freedoms that share an equation fall together here, so n may be below 6 times the node count
    // and each of them gets the same rank.
    n = int32_t(std::unique(equations, equations + n) - equations);
    for (int32_t a = 1; a <= kind.NodeCount; ++a)
      for (int32_t i = 1; i <= 6; ++i) {
        const int32_t e = rec[a] > 0 ? eq.Equation(rec[a], i) : 0;
        rank[6 * (a - 1) + i - 1] = e > 0 ? int32_t(std::lower_bound(equations, equations + n, e) - equations) : -1;
      }
    eq.ElementTermAddresses(equations, n, addresses);
  }
  double B[36];
  for (int32_t a = 1; a <= kind.NodeCount; ++a) {
    const int32_t r = rec[a];
    if (r <= 0) continue;
    for (int32_t b = 1; b <= kind.NodeCount; ++b) {
      const int32_t s = rec[b];
      // A lumped matrix needs only the blocks that join a node to itself.
      if (s <= 0 || (diagonalOnly && r != s)) continue;
      const double* src = K.data() + 324 * (a - 1) + 36 * (b - 1);
      // Worked on as a copy, because the turning and the rigid transformation change the block in
      // place while K stays as formed.
      std::copy(src, src + 36, B);
      // Each 3 x 3 sub-block S into global axes: R^T S R.
      for (int bi = 0; bi < 2; ++bi)
        for (int bj = 0; bj < 2; ++bj) {
          double S[9], W[9];
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) S[3 * i + j] = B[6 * (3 * bi + i) + 3 * bj + j];
          double Rt[9];
          for (int i = 0; i < 9; ++i) Rt[i] = frame[i];
          Transpose3(Rt);
          MatMul3(Rt, S, W);
          MatMul3(W, frame, S);
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) B[6 * (3 * bi + i) + 3 * bj + j] = S[3 * i + j];
        }
      model.Rigid->TransformStiffness(nodes.Record(r), nodes.Record(s), B);
      for (int32_t i = 1; i <= 6; ++i) {
        const int32_t e = eq.Equation(r, i);
        if (e <= 0) continue;
        for (int32_t j = 1; j <= 6; ++j) {
          const int32_t fq = eq.Equation(s, j);
          // Only one triangle is stored. Block (b, a) is visited as well as (a, b), so a pair of
          // different equations is still added once. When two freedoms share an equation, all
          // their mutual terms go to its diagonal.
          if (fq <= 0 || fq > e) continue;
          const double x = B[6 * (i - 1) + (j - 1)];
          // Leaving out zeros here also means that a zero term outside the pattern raises no
          // error.
          if (x == 0) continue;
          if (diagonalOnly) {
            if (i == j) add(int64_t(e) - 1, x);
            continue;
          }
          const int64_t address = addresses[int64_t(n) * rank[6 * (a - 1) + i - 1] + rank[6 * (b - 1) + j - 1]];
          if (address == 0) throw std::logic_error("stiffness term outside the elements' pattern");
          // WindowLast is a length, not an address: with WindowFirst 101 and WindowLast 50,
          // address 120 goes to index 19, and address 160 falls outside and is left to another
          // block.
          const int64_t pos = address - eq.WindowFirst + 1;
          if (pos >= 1 && pos <= eq.WindowLast) add(pos - 1, x);
        }
      }
    }
  }
}

}  // namespace

void TElement::AssembleElementMatrix(int32_t index, bool diagonalOnly, double* target,
                                     const TElementMatrix& K) {
  EachElementTerm(*this, index, diagonalOnly, K, [target](int64_t pos, double x) { target[pos] += x; });
}

// Collects the same terms in the same order as AssembleElementMatrix but touches no matrix, so the
// forming of an element can be kept apart from the adding. The lists are cleared first and keep
// their capacity.
void TElement::ElementMatrixTerms(int32_t index, bool diagonalOnly, const TElementMatrix& K,
                                  TElementTerms& terms) const {
  terms.Position.clear();
  terms.Value.clear();
  EachElementTerm(*this, index, diagonalOnly, K, [&terms](int64_t pos, double x) {
    terms.Position.push_back(pos);
    terms.Value.push_back(x);
  });
}

void TElement::AssembleStiffness(bool material, bool geometric, double* matrix) {
  TModel& model = *Model;
  model.ShowStep(KindText(model, kTextElementStiffness, DisplayName), Count, 1);
  // Geometric stiffness and non-linear kinds read the kind's stores, which
  // page: those are formed on this thread alone.
  const bool onWorkers = !geometric && !MaterialNonlinear && !GeometricNonlinear;
  // The terms are added to what matrix already holds; a caller that wants only this stiffness
  // clears it first, as the buckling run does.
  AssembleElementMatrices(*this, false, matrix, nullptr, onWorkers, true,
                          [material, geometric](TElement& on, int32_t index, TElementMatrix& K, TElementTerms&) {
                            on.Stiffness(index, material, K, geometric);
                          });
  model.EndStep();
}

// Definition 0 assembles nothing and only opens the window, 1 gives the lumped matrix as one value
// for each equation, and other values give the consistent matrix. Kinds without mass are passed
// over.
void AssembleLumpedMasses(TModel& model, int32_t definition, double* matrix) {
  TEquilibrium& eq = *model.Equilibrium;
  TNode& nodes = *model.Nodes;
  eq.WindowFirst = 1;
  eq.WindowLast = eq.MatrixSize();
  if (definition == 0) return;
  // Totals that already have the right size are kept and added to, not cleared.
  if (nodes.MassTotals.size() != size_t(nodes.Count) * 6) nodes.MassTotals.assign(size_t(nodes.Count) * 6, 0.0);
  for (int32_t k = 1; k <= model.Elements->Count(); ++k) {
    TElement& kind = model.Elements->Items(k);
    if (!kind.HasMass) continue;
    model.ShowStep(KindText(model, kTextElementMass, kind.DisplayName), kind.Count, 1);
    // The nodes' totals come from the lumped matrix, formed beside a
    // consistent one.
    const bool lumped = definition == 1;
    const bool onWorkers = !kind.MaterialNonlinear && !kind.GeometricNonlinear;
    AssembleElementMatrices(kind, lumped, matrix, nodes.MassTotals.data(), onWorkers, false,
                            [lumped](TElement& on, int32_t index, TElementMatrix& M, TElementTerms& totals) {
                              on.CurrentPart = 6;
                              on.MassMatrix(index, lumped, M);
                              if (lumped) {
                                // M is itself the lumped matrix here, so no second one is formed.
                                on.LumpedMassTotals(index, M, totals);
                                return;
                              }
                              TElementMatrix L;
                              TElement::NewElementMatrix(L);
                              on.MassMatrix(index, true, L);
                              on.LumpedMassTotals(index, L, totals);
                            });
    model.EndStep();
    if (ErrorMessage.Code != 0 || model.Stopped()) break;
  }
}

// Lists the diagonal terms of M with their places in MassTotals, six for each node. They are taken
// as they stand in M, without turning by the frame and whether or not the freedom has an equation.
void TElement::LumpedMassTotals(int32_t index, const TElementMatrix& M, TElementTerms& totals) const {
  const TElementRecord& r = Records[size_t(index - 1)];
  for (int32_t a = 1; a <= NodeCount; ++a) {
    if (r[a] <= 0) continue;
    for (int i = 0; i < 6; ++i) {
      totals.Position.push_back(int64_t(r[a] - 1) * 6 + i);
      // The diagonal of node block (a, a): for a = 2 and i = 3 the index is 324 + 36 + 18 + 3 =
      // 381.
      totals.Value.push_back(M[324 * (a - 1) + 36 * (a - 1) + 6 * i + i]);
    }
  }
}

// Adds the terms that LumpedMassTotals would list straight to the shared totals. The block
// assembly uses this form, on the thread that runs it.
void TElement::AddLumpedMassTotals(int32_t index, const TElementMatrix& M) {
  TNode& nodes = *Model->Nodes;
  const TElementRecord& r = Records[size_t(index - 1)];
  for (int32_t a = 1; a <= NodeCount; ++a) {
    if (r[a] <= 0) continue;
    for (int i = 0; i < 6; ++i)
      nodes.MassTotals[size_t(r[a] - 1) * 6 + i] += M[324 * (a - 1) + 36 * (a - 1) + 6 * i + i];
  }
}

// Opens the window over the whole matrix and adds the kinds in turn. A stop or an error leaves the
// matrix partly assembled, so the caller has to test for both before using it.
void AssembleStiffnessInMemory(TModel& model, double* matrix, bool material, bool geometric) {
  TEquilibrium& eq = *model.Equilibrium;
  eq.WindowFirst = 1;
  eq.WindowLast = eq.MatrixSize();
  for (int32_t k = 1; k <= model.Elements->Count(); ++k) {
    TElement& kind = model.Elements->Items(k);
    kind.AssembleStiffness(material, geometric && GeometricFlag(model, kind), matrix);
    if (ErrorMessage.Code != 0 || model.Stopped()) break;
  }
}

namespace {

// The global matrix onto a file, block by block: each block of columns that
// fits the buffer is assembled from the elements that reach into it and
// written at its profile addresses. element() forms one element's matrix.
template <class Form>
void AssembleBlocks(TModel& model, TScratchFile& file, int32_t textId, bool massKindsOnly, Form element) {
  TEquilibrium& eq = *model.Equilibrium;
  const int32_t neq = eq.EquationCount;
  const int64_t total = eq.ProfileSize();
  TElementList& kinds = *model.Elements;
  // The equation range of every element, so that a block visits only the
  // elements that reach into it.
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    TElement& kind = kinds.Items(k);
    for (TElementRecord& r : kind.Records) {
      // An element without equations keeps hi = 0, lies before every block and is never formed.
      int32_t lo = neq, hi = 0;
      for (int32_t a = 1; a <= kind.NodeCount; ++a) {
        if (r[a] <= 0) continue;
        for (int32_t i = 1; i <= 6; ++i) {
          int32_t e = eq.Equation(r[a], i);
          if (e > 0) lo = std::min(lo, e), hi = std::max(hi, e);
        }
      }
      // Places 21 and 22 of a record hold this range, so no kind may keep anything else there
      // while blocks are assembled.
      r[21] = lo, r[22] = hi;
    }
  }
  int64_t memory = TBlockSolver::ForcedBlockLimit > 0 ? TBlockSolver::ForcedBlockLimit
                                                      : FreeMemoryDoubles();
  // A column is at most neq high, so a buffer of neq terms takes at least one column and the loop
  // moves on. With neq = 1000, a profile of 50000 and a limit of 200, the buffer gets 1000 terms.
  const int64_t B = std::min(total, std::max<int64_t>(neq, memory));
  std::vector<double> buffer(size_t(std::max<int64_t>(B, 1)));
  TElementMatrix K;
  TElement::NewElementMatrix(K);
  bool stop = false;
  int32_t finished = 0;  // elements done in every block they meet, over all kinds
  for (int32_t first = 1; first <= neq && !stop;) {
    int32_t last = first;
    // Column last + 1 joins if the block then still fits. Heights 1, 2, 3, 4 give addresses 1, 2,
    // 4, 7, 11; with B = 6 the first block takes columns 1 to 3, exactly 6 terms, and column 4
    // follows alone.
    while (last < neq && int64_t(eq.ColumnAddress[size_t(last) + 2]) - eq.ColumnAddress[size_t(first)] <= B)
      ++last;
    eq.WindowFirst = eq.ColumnAddress[size_t(first)];
    // The window covers the whole buffer, which may reach past the block's last column. Terms
    // landing there are not written; they are formed again for the next block, after the buffer is
    // cleared.
    eq.WindowLast = B;
    std::fill(buffer.begin(), buffer.end(), 0.0);
    for (int32_t k = 1; k <= kinds.Count() && !stop; ++k) {
      TElement& kind = kinds.Items(k);
      if (massKindsOnly && !kind.HasMass) continue;
      model.ShowStep(KindText(model, textId, kind.DisplayName), model.ElementTotal, 1);
      for (int32_t index = 1; index <= kind.Count; ++index) {
        const TElementRecord& r = kind.Records[size_t(index - 1)];
        // An element is formed anew for each block it reaches into, as its matrix is not kept
        // between blocks.
        if (r[22] < first || r[21] > last) continue;
        kind.PrepareElement(index);
        TElement::ClearElementMatrix(K);
        element(kind, index, K);
        if (ErrorMessage.Code != 0 || model.Stopped()) {
          stop = true;
          break;
        }
        kind.AssembleElementMatrix(index, false, buffer.data(), K);
        if (massKindsOnly) {
          // The lumped matrix of the element gives its nodes' mass totals,
          // once, in the block where the element is finished.
          if (last >= r[22]) {
            TElement::ClearElementMatrix(K);
            kind.MassMatrix(index, true, K);
            kind.AddLumpedMassTotals(index, K);
          }
        }
        if (last >= r[22]) model.StepProgress(++finished);
      }
      model.EndStep();
    }
    // A block broken off by a stop or an error is incomplete and is not written.
    if (stop) break;
    // Profile addresses count from 1, places in the file from 0.
    SeekReal(file, int64_t(eq.ColumnAddress[size_t(first)]) - 1);
    WriteReals(file, buffer.data(),
               int64_t(eq.ColumnAddress[size_t(last) + 1]) - eq.ColumnAddress[size_t(first)]);
    if (model.Stopped()) break;
    first = last + 1;
  }
  // Reset to the whole profile on every way out of the loop, so that the last block's window does
  // not stay in force.
  eq.WindowFirst = 1;
  eq.WindowLast = total;
}

}  // namespace

// Forms the stiffness as AssembleStiffnessInMemory does, with the same choice of kinds for the
// geometric part, but into a file and on the calling thread.
void AssembleStiffnessBlocks(TModel& model, TScratchFile& file, bool material, bool geometric) {
  AssembleBlocks(model, file, kTextElementStiffness, false, [&](TElement& kind, int32_t index, TElementMatrix& K) {
    kind.Stiffness(index, material, K, geometric && GeometricFlag(model, kind));
  });
}

// The file gets the consistent mass matrix; the nodes' totals come from a lumped one formed beside
// it. As in memory, totals of the right size are added to, not cleared.
void AssembleMassBlocks(TModel& model, TScratchFile& file) {
  TNode& nodes = *model.Nodes;
  if (nodes.MassTotals.size() != size_t(nodes.Count) * 6) nodes.MassTotals.assign(size_t(nodes.Count) * 6, 0.0);
  AssembleBlocks(model, file, kTextElementMass, true, [](TElement& kind, int32_t index, TElementMatrix& M) {
    kind.CurrentPart = 6;
    kind.MassMatrix(index, false, M);
  });
}

}  // namespace solver
