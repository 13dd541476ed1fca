// The run loop of the calculation window: per pass the preparation, the
// solver and the result processing, and what a failure of each leaves.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <exception>
#include <limits>

#include "analysis/CalcProgress.h"
#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "analysis/SzamFeld.h"
#include "analysis/SzamModel.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBErrorList.h"
#include "platform/system/Exception.h"
#include "platform/system/SysFiles.h"
#include "results/store/KvEredmFile.h"
#include "solver/Equilibrium.h"
#include "solver/IOFile.h"

namespace {

constexpr int32_t kTextAnalysisContext = 1173, kTextFinished = 1183, kTextSolverErrorTitle = 1186,
                  kTextErrorListCaption = 1221, kTextBlockTooLarge = 12618, kTextSecondInput = 1215, kTextSingularCaption = 12620,
                  kTextMemoryNeeded = 12650;
constexpr int32_t kErrorSingularDof = 1011;
constexpr int32_t kTextRunTitle = 1180, kTextResultsNotStored = 12725, kTextStepMemoryNeeded = 12726;

// Whether the result file took the results a run of the kind stores first:
// the node displacements of a static run, the entry of a mode run.
bool RunStoredResults(const TPackedFile* file, uint8_t kind) {
  if (!file || file->ReadOnly()) return false;
  switch (kind) {
    case 0: return file->GetBlockSize(rblk::kNodeDisplacements) > 0;
    case 1: return file->GetBlockSize(rblk::kNodeDisplacementsII) > 0;
    case 2: return file->GetBlockSize(rblk::kVibrationIEntries) > 0;
    case 3: return file->GetBlockSize(rblk::kVibrationIIEntries) > 0;
    case 4: return file->GetBlockSize(rblk::kBucklingEntries) > 0;
    default: return true;
  }
}

std::string FileNameOnly(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The solver reads its input from the input's folder, which it makes the
// current one: the program's own is given back.
class TCurrentFolderKeeper {
 public:
  TCurrentFolderKeeper() : folder_(sys::CurrentFolder()) {}
  ~TCurrentFolderKeeper() { sys::SetCurrentFolder(folder_); }
  TCurrentFolderKeeper(const TCurrentFolderKeeper&) = delete;
  TCurrentFolderKeeper& operator=(const TCurrentFolderKeeper&) = delete;

 private:
  std::string folder_;
};

// Element kinds by the names the solver gives them.
int32_t ElementKindCode(const std::string& name) {
  static const char* const kNames[] = {"MEMBRANEQ8", "MEMBRANET6", "PLATEQ9", "PLATET6",       "WINKLERT6",
                                       "WINKLERQ8",  "TRUSS",      "BEAM",    "WINKLER_BEAM",  "TBEAM",
                                       "WINKLER_TBEAM", "GAP",     "L3LOAD",  "SPRING",        "SPRINGLINE3"};
  std::string upper = name;
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  for (int32_t k = 0; k < 15; ++k)
    if (upper == kNames[k]) return k;
  return 15;
}

}  // namespace

bool TCalcWindow::Execute() {
  NewInputWanted = true;
  StoredNumberingUsable = true;
  TKorvDataBase& db = database_;
  try {
    db.Errors().Clear();
    // A code that names no passes still gets its one run.
    TDBSzabvanyObj& code = db.DesignCode();
    PassCount = 1;
    if (MultiPass) {
      code.CreateAuxStores();
      PassCount = std::max(code.VibrationOption(), 1);
    }
    try {
      SetOverallRange(100);
      for (int32_t pass = 1; pass <= PassCount; ++pass) {
        Pass = pass;
        ShowCaption(PassCaption(AnalysisType(), FileNameOnly(db.GetFileName()), pass, PassCount));
        // The design code selects the pass by giving its loads to the load
        // collection (DesignCodePass).
        OpenWorkStores();
        try {
          if (NewInputWanted) DeleteWorkFiles();
          if (!RunPreparation() || !RunSolver() || ReportSolverError())
            SetStopped(true);
          else
            RunProcessing();
        } catch (...) {
          CloseWorkStores();
          throw;
        }
        CloseWorkStores();
        if (IsStopped()) break;
      }
    } catch (...) {
      if (MultiPass) code.FreeAuxStores();
      RemoveWorkFolder();
      throw;
    }
    if (MultiPass) code.FreeAuxStores();
    RemoveWorkFolder();
    if (IsStopped()) return false;
    // A run whose results are not in the result file has not succeeded,
    // whatever the solver said.
    if (!RunStoredResults(db.ResultFile(), AnalysisType())) {
      const TPackedFile* file = db.ResultFile();
      ShowError(ProgramText(kTextRunTitle) + "|" +
                FormatTextArgs(ProgramText(kTextResultsNotStored), {file && !file->GetFileName().empty()
                                                                        ? file->GetFileName()
                                                                        : db.GetFileName()}));
      return false;
    }
    ShowMessage(std::string());
    SetOverallRange(0);
    ShowFinished(FormatTextArgs(ProgramText(kTextFinished), {FileNameOnly(db.GetFileName())}));
    return true;
  } catch (const EAbort&) {
    if (db.Errors().Count() > 0) ShowErrorList(ProgramText(kTextErrorListCaption));
  } catch (const EKorvError& e) {
    // The program's own error says what went wrong in its words: under the
    // analysis's title unless it brings a title of its own.
    const std::string text = e.what();
    ShowError(text.find('|') == std::string::npos ? ProgramText(kTextAnalysisContext) + "|" + text : text);
  } catch (const std::exception& e) {
    ShowExceptionMessage(kTextAnalysisContext, e.what());
  }
  return false;
}

bool TCalcWindow::RunPreparation() {
  SetPhase(1);
  struct TEnd {
    TCalcWindow& w;
    ~TEnd() { w.EndPhase(); }
  } end{*this};
  TSzamElokObj prep(*this);
  prep.Open();
  const std::string& input = prep.InputName();
  WorkBase = input.substr(0, input.size() - 3);  // without ".in"
  return prep.Run();
}

bool TCalcWindow::RunSolver() {
  SetPhase(2);
  SolverPass = 1;
  Singular.clear();
  struct TEnd {
    TCalcWindow& w;
    ~TEnd() { w.EndPhase(); }
  } end{*this};
  TCurrentFolderKeeper folder;
  auto model = std::make_unique<TSzamModel>(*this, WorkBase);
  model->Open();
  // Each result kind is stored as one block of the result file, refused
  // before the run where the file cannot hold it.
  int64_t cases = model->ResultCases();
  if (AnalysisType() >= 2) {
    int32_t modes = 0;
    std::memcpy(&modes, reinterpret_cast<const uint8_t*>(&Params()) + 9, 4);
    cases = std::max(modes, 0);
  }
  const int64_t nodeBytes = int64_t(kDisplacementBytes) * Work->NodeCount * cases;
  const int64_t beamBytes = int64_t(kBeamForceBytes) * BeamCount() * cases;
  const TPackedFile* results = database_.ResultFile();
  const int64_t limit = results ? results->BlockLimit() : TPackedFile::kMaxPlainBlock;
  if (std::max(nodeBytes, beamBytes) > limit) throw EKorvError(ProgramText(kTextBlockTooLarge));
  model->Run();
  bool ok = !IsStopped();
  // Second-order vibration and buckling: the static run gave the state, the
  // second input the eigenvalue problem on it.
  const uint8_t kind = AnalysisType();
  if (ok && solver::ErrorMessage.Code == 0 && (kind == 3 || kind == 4)) {
    model.reset();
    std::error_code ec;
    std::filesystem::copy_file(WorkBase + ".in", WorkBase + ".in1", std::filesystem::copy_options::overwrite_existing, ec);
    if (!sys::FileExists(WorkBase + ".in2") ||
        !std::filesystem::copy_file(WorkBase + ".in2", WorkBase + ".in", std::filesystem::copy_options::overwrite_existing, ec))
      throw EKorvError(ProgramText(kTextSecondInput));
    SolverPass = 2;
    model = std::make_unique<TSzamModel>(*this, WorkBase);
    model->Open();
    model->Run();
    ok = !IsStopped();
  }
  if (solver::ErrorMessage.Code == solver::kErrSingularStiffness && model->Equilibrium) {
    const std::vector<int32_t>& marks = model->Equilibrium->ZeroPivotTable;
    const int32_t n = Work->NodeCount;
    for (size_t k = 0; k < marks.size(); ++k) {
      if (marks[k] == 0) continue;
      const int32_t solverNode = int32_t(k / 6) + 1;
      if (size_t(solverNode) >= Calc.Order.size()) continue;
      const int32_t calc = Calc.Order[size_t(solverNode)];
      if (calc < 1) continue;
      // Model nodes and middle nodes by their own index; other nodes of the
      // calculation model stand for the model node they belong to.
      int32_t node = calc;
      if (calc > n + Work->MiddleCount) node = Calc.Owner[size_t(calc)];
      if (node < 1) continue;
      Singular.push_back({node, uint8_t(k % 6 + 1)});
    }
  }
  return ok || solver::ErrorMessage.Code > 0;
}

bool TCalcWindow::ReportSolverError() {
  const solver::TErrorMessage& err = solver::ErrorMessage;
  if (err.Code <= 0) return false;
  TKorvDataBase& db = database_;
  if (err.Code == solver::kErrSingularStiffness) {
    db.Nodes().SelectAll(false);
    db.Lines().SelectAll2(false);
    db.ProcessChanges({ckLineElements});
    db.Errors().Clear();
    const int64_t nodes = db.Nodes().Count();
    for (const TSingularDof& s : Singular) {
      if (s.Node <= nodes) {
        db.Nodes().SetFlag(s.Node, kFlagsSelected, true);
      } else {
        for (int64_t i = 1; i <= db.Lines().Count(); ++i)
          if (Calc.MiddleOrdinal.size() > size_t(i) && Calc.MiddleOrdinal[size_t(i)] + nodes == s.Node) {
            db.Lines().SetFlag2(i, kFlagsSelected, true);
            break;
          }
      }
      db.Errors().Add(kErrorSingularDof, s.Node, {}, {}, std::string(), s.Dof);
    }
    if (db.Errors().Count() > 0) ShowErrorList(ProgramText(kTextSingularCaption));
    return true;
  }
  auto text = [](int32_t id) { return ProgramText(id); };
  auto with = [](int32_t id, int64_t value) { return FormatTextArgs(ProgramText(id), {std::to_string(value)}); };
  // The element's number as the user knows it.
  auto lineNumber = [&](const std::vector<int32_t>& list) -> int64_t {
    if (err.Element < 1 || size_t(err.Element) > list.size()) return err.Element;
    return db.Lines().GetResultIndex(list[size_t(err.Element - 1)]);
  };
  std::string message;
  switch (err.Code) {
    case 1:
      // The megabytes the run needs and those there are, where the solver
      // knows both; else how much the step needed, where known: never a
      // fault of the model.
      if (err.Item > 0 && err.Element > 0) {
        message = FormatTextArgs(text(kTextMemoryNeeded), {std::to_string(err.Item), std::to_string(err.Element)});
      } else {
        message = text(1187);
        if (err.Item > 0) message += "\r\n" + with(kTextStepMemoryNeeded, err.Item);
      }
      break;
    case 11: case 12: case 13: message = text(1188 + err.Code - 11); break;
    case 15: message = text(1212); break;
    case 101: case 102: message = text(1191 + err.Code - 101); break;
    case 103: {
      const int32_t kind = ElementKindCode(err.KindName);
      message = kind <= 5 ? with(1220, err.Element) : text(1193) + "\n\r" + text(1194);
      break;
    }
    case 104: {
      const int32_t kind = ElementKindCode(err.KindName);
      if (kind <= 5) message = with(1199, err.Element);
      else if (kind == 6) message = with(1197, lineNumber(Elements.Trusses));
      else if (kind == 7 || kind == 8) message = with(1196, lineNumber(Elements.Beams));
      else if (kind == 9 || kind == 10) message = with(1198, lineNumber(Elements.Ribs));
      else message = text(1195);
      break;
    }
    case 105: {
      int64_t node = err.Node;
      if (err.Node >= 1 && size_t(err.Node) < Calc.Order.size()) {
        const int32_t calc = Calc.Order[size_t(err.Node)];
        node = calc >= 1 && size_t(calc) < Calc.Owner.size() && Calc.Owner[size_t(calc)] > 0 ? Calc.Owner[size_t(calc)] : calc;
      }
      message = with(1200, node) + "\n\r" + text(1201);
      break;
    }
    case 1001: case 1002: case 1003: message = text(1202 + err.Code - 1001); break;
    case 1004: message = AnalysisType() == 0 ? text(1206) + "\r\n" + text(1207) : text(1205); break;
    case 2001: message = with(AnalysisType() == 4 ? 1211 : 1208, err.Element); break;
    case 2002: message = text(1209); break;
    case 2003: message = with(1210, err.Element); break;
    default: message = text(1187); break;
  }
  ShowError(text(kTextSolverErrorTitle) + "|" + message);
  return true;
}

void TCalcWindow::RunProcessing() {
  SetPhase(3);
  struct TEnd {
    TCalcWindow& w;
    ~TEnd() { w.EndPhase(); }
  } end{*this};
  {
    TSzamElokObj preparation(*this);
    if (Pass == 1) preparation.ClearReplacedResults();
    preparation.StoreNodeOrder();
  }
  TSzamFeldObj processing(*this);
  processing.Run();
}

void TCalcWindow::DeleteWorkFiles() {
  if (WorkBase.empty()) return;
  for (const char* ext : {".in", ".log", ".in1", ".in2", ".lbd", ".dis", ".ord", ".st0", ".mss", ".stg"})
    sys::RemoveFile(WorkBase + ext);
  for (const char* kind : {"Truss", "Beam", "TBeam", "Gap", "L3Load", "MembraneQ8", "MembraneT6", "PlateQ9", "PlateT6",
                           "Spring", "SpringLine3", "Winkler_Beam", "Winkler_TBeam", "WinklerQ8", "WinklerT6"})
    sys::RemoveFile(WorkBase + "_" + kind + ".str");
}

void TCalcWindow::RemoveWorkFolder() {
  if (WorkFolder.empty()) return;
  DeleteWorkFiles();
  sys::RemoveFolderTree(WorkFolder);
  WorkFolder.clear();
  WorkBase.clear();
}

void TCalcWindow::ShowErrorList(const std::string& caption) { errorListCaption_ = caption; }
