#include "analysis/AnalysisRun.h"

#include <cstring>
#include <string>

#include "analysis/CalcWindow.h"
#include "files/ModelCommands.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/KorvError.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/ModelRecords.h"

TCalcWindowFactory CreateCalcWindow;
TCalcWindow* CurrentCalcWindow = nullptr;
TAnalysisParamsDialog AnalysisParamsDialog;

namespace {

constexpr int32_t kAnswerGoOn = 6, kAnswerRefused = 7;
constexpr int32_t kTextRunTitle = 1180, kTextNeedsSavedModel = 1174;

// Blocks of the model file written by `write`: the file is never written in
// place, so a whole new image takes its place.
template <class TWrite>
void CommitModelBlocks(TKorvDataBase& db, TWrite write) {
  TPackedFile* model = db.ModelFile();
  if (!model) return;
  if (db.FromStream) {
    write(*model);
    return;
  }
  const std::string name = db.GetFileName();
  TPackedFile image;
  image.Create();
  image.LoadFromFile(name);
  write(image);
  CommitFile(name, image);
}

// The display scales the run renewed go to the model file.
void CommitModelSettings(TKorvDataBase& db) {
  CommitModelBlocks(db, [&db](TPackedFile& file) {
    file.WriteBlock(kModelSettingsBlock, &db.ModelSettings, int32_t(sizeof db.ModelSettings));
  });
}

}  // namespace

bool PrepareCodePasses(TKorvDataBase& db, const TSzamParamRec& params) {
  constexpr int kParamReinforcement = 63;
  const int32_t caseId = params.CaseId;
  if (params.Type != 1 || caseId < -6 || caseId > -4 ||
      reinterpret_cast<const uint8_t*>(&params)[kParamReinforcement] == 0)
    return true;
  // The main progress bar while the code prepares, finished however the
  // preparation ends.
  constexpr int32_t kTextPreparingPasses = 1230;
  db.ProgressBegin(kTextPreparingPasses, 0);
  struct TFinish {
    TKorvDataBase& db;
    ~TFinish() { db.ProgressEnd(); }
  } finish{db};
  int32_t error = 0;
  if (db.DesignCode().CheckVibrationInput(error)) {
    // The passes' results name the combinations of the list just made: the
    // model file holds the same list.
    CommitModelBlocks(db, [&db](TPackedFile& file) { db.CriticalCombinations().WriteToModelFile(file); });
    return true;
  }
  switch (error) {
    case 1054: throw EKorvError(ProgramText(1231));
    case 1055: throw EKorvError(ProgramText(1232));
    case 1056: throw EKorvError(ProgramText(1233) + "\n\r" + ProgramText(1234));
    case 1057: throw EKorvError(ProgramText(1235));
    default: return false;
  }
}

void DeleteUnassignedModalCases(TKorvDataBase& db) { db.LoadCases().DeleteUnassignedModalCases(); }

bool RunAnalysis(TKorvDataBase& db, uint8_t kind, bool& started, TSzamParamRec& params) {
  started = false;
  db.ProcessChanges({ckLineElements, ckSurfaceElements});
  const int32_t answer = AskSaveChanges(true, kind != 0);
  if (answer == kAnswerRefused) {
    ShowInfo(ProgramText(kTextRunTitle) + "|" + ProgramText(kTextNeedsSavedModel), 0);
    return false;
  }
  if (answer != kAnswerGoOn) return false;
  std::memset(&params, 0, sizeof params);
  params.Type = kind;
  // Only the linear static run takes no parameters.
  if (kind != 0 && !(AnalysisParamsDialog && AnalysisParamsDialog(db, params))) return false;
  if (!PrepareCodePasses(db, params)) return false;
  if (!db.ReopenForWrite()) return false;
  started = true;
  std::unique_ptr<TCalcWindow> window;
  // Also when the run raises: the window goes, the files are given back
  // and the model's pending changes say that results changed.
  auto finish = [&](bool stored) {
    const bool settings = window && window->ModelSettingsChanged;
    CurrentCalcWindow = nullptr;
    window.reset();
    // The surface forces' extremes go beside the forces the run stored,
    // while the file is still open for writing.
    if (stored) db.KeepSurfaceForceExtremes();
    // What the run stored belongs to the model file as it is saved.
    db.MarkResultsOwner();
    if (settings) CommitModelSettings(db);
    db.ReopenCurrent();
    const TDBChangeSet pending = db.PendingChanges;
    DeleteUnassignedModalCases(db);
    db.PendingChanges = pending;
    for (const int k : {int(ckModified), 71, 72, 73, 74}) db.PendingChanges.Include(k);
  };
  bool result = false;
  try {
    window = CreateCalcWindow ? CreateCalcWindow(db, params) : std::make_unique<TCalcWindow>(db, params);
    CurrentCalcWindow = window.get();
    result = window->Execute();
  } catch (...) {
    finish(false);
    throw;
  }
  finish(result);
  ProcessMessages();
  return result;
}
