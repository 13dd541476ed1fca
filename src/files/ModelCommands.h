// The file commands between the user and the model file: new, open, save,
// save as (also as an older version) and the question whether unsaved
// changes go first. They keep no state of their own; the model lives in the
// database the view desktop holds, the recent files in the settings.
//
// What the commands need of the window side (main window, view desktop,
// task manager, the open and save dialogs, the four-button question) comes
// through ModelFileShell, which the program fills in; each unset hook does
// nothing or gives the answer that changes nothing (cancel, no dialog).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TKorvDataBase;
class TAutoSaveTimer;

// Answer codes of the commands and questions.
enum TModelAnswer : int32_t {
  kAnswerCancel = 2,  // also a failure
  kAnswerSaveAs = 4,
  kAnswerYes = 6,     // go on
  kAnswerNo = 7,
};

// Version code of the current file version (major * 1000 + minor * 100 + release).
constexpr int32_t kCurrentVersionCode = 7001;

// Texts the commands show.
enum TModelFileText : int32_t {
  kTextSaveTitle = 117,
  kTextOpenReadOnlyQuestion = 118,
  kTextConvertedKvd = 119,
  kTextConvertedOlder = 120,
  kTextConvertedSaveQuestion = 121,
  kTextFileInUseOnLoad = 432,
  kTextFileMissing = 948,
  kTextClearReadOnlyQuestion = 949,
  kTextStillReadOnly = 950,
  kTextOpenReadOnlyInstead = 951,
  kTextOverwriteQuestion = 952,
  kTextOlderOverOwnFile = 953,
  kTextTargetNotWritable = 954,
  kTextResultsWillGo = 955,
  kTextSaveQuestion = 957,
  kTextModelChanged = 958,
  kTextAnalysisTitle = 963,
  kTextResultsReplaced = 964,
  kTextSaveBeforeAnalysis = 965,
  kTextNoNameTitle = 966,
  kTextNoName = 967,
  kTextResultsLeftBehind = 15103,
  kTextResultsInUse = 12728,
};

struct TModelFileShell {
  TKorvDataBase* DataBase = nullptr;
  TAutoSaveTimer* AutoSaveTimer = nullptr;

  std::function<void()> HidePerspective;
  std::function<void(int32_t level)> EndTasksFrom;
  // Empties the model and resets the coordinate window and selection palette.
  std::function<void()> ResetModel;
  std::function<void()> StartGeometryTask;
  std::function<void()> BeginViewUpdate;
  std::function<void()> EndViewUpdate;
  std::function<void()> ValidateAllViews;
  std::function<void()> UpdateResultDisplay;
  std::function<void()> FocusActiveView;
  std::function<void()> UpdateCaption;
  std::function<void()> RefreshAfterLoad;
  std::function<void()> RepaintMainWindow;
  // The page-change handler of the main window, run again so that a result
  // page falls back to its empty state.
  std::function<void()> PageChanged;
  std::function<void(const std::string& fileName)> AddToRecentDocuments;
  // Cases of the linear static result set; unset: none.
  std::function<int64_t()> LinearStaticCaseCount;

  // The open dialog: preset name, initial folder; false when cancelled.
  std::function<bool(const std::string& presetName, const std::string& initialFolder,
                     std::string& chosen)>
      OpenDialog;
  // The save dialog: initial folder and name; the chosen name, version code
  // and whether the first file type (with results) was chosen.
  std::function<bool(const std::string& initialFolder, const std::string& fileName,
                     std::string& chosen, int32_t& versionCode, bool& withResults)>
      SaveDialog;
  // Yes / No / Cancel: 6, 7 or 2.
  std::function<int32_t(const std::string& text)> AskYesNoCancel;
  // Yes / No / Cancel / Save as: 6, 7, 2 or 4.
  std::function<int32_t(const std::string& text)> AskSaveModel;
};

extern TModelFileShell ModelFileShell;

// The model file a name opens: a ".kvd" name itself, otherwise the ".kvs"
// file of that name (so a ".kve" name or one without extension).
std::string ModelFileToOpen(const std::string& name);

// The sample models that ship beside the program (its samples folder).
bool IsShippedSample(const std::string& name);
// A sample is read from a private copy, so that neither opening it nor a run
// writes beside the program, and stays in memory as an untitled model: the
// first save asks for a name. False when it could not be read.
bool OpenSampleCopy(TKorvDataBase& db, const std::string& name);

void NewModelCommand();
void OpenModelCommand();
void LoadModelFile(const std::string& name, bool askFirst);
int32_t SaveModelCommand();
int32_t SaveModelAsCommand();
int32_t AskSaveChanges(bool beforeAnalysis, uint8_t analysisKind);
