// The one way into an analysis of the open model: asks for the model to be
// saved, takes the parameters of the kind, opens the model's files for the
// run, runs the calculation window to its end and gives the files back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "loads/data/DBSzamParamList.h"

class TKorvDataBase;
class TCalcWindow;

// Makes the calculation window of a run. Unset: a window without display,
// whose run shows nothing and which nothing but an error stops.
using TCalcWindowFactory = std::function<std::unique_ptr<TCalcWindow>(TKorvDataBase&, const TSzamParamRec&)>;
extern TCalcWindowFactory CreateCalcWindow;
// The running calculation window; null between runs.
extern TCalcWindow* CurrentCalcWindow;
// The parameter dialog of a nonlinear static, vibration or buckling run:
// fills params (the vibration dialog may turn byte 0 into 3, second order);
// false when the user cancelled. Unset until those dialogs exist: only the
// linear static run, which takes no parameters, starts.
using TAnalysisParamsDialog = std::function<bool(TKorvDataBase& db, TSzamParamRec& params)>;
extern TAnalysisParamsDialog AnalysisParamsDialog;

// kind: 0 linear static, 1 nonlinear static, 2 vibration, 4 buckling.
// started: the model's files were opened for the run (the caller shows the
// results page). params: filled here; on return byte 0 holds the kind run.
// True only when the run ended without a stop or an error and the window
// was closed with OK.
bool RunAnalysis(TKorvDataBase& db, uint8_t kind, bool& started, TSzamParamRec& params);

// A nonlinear run of an envelope with placed reinforcement runs the design
// code's own passes: the code prepares them (its case list, the critical
// combinations) first. False when it refused without a message; a refusal
// with a message raises EKorvError.
bool PrepareCodePasses(TKorvDataBase& db, const TSzamParamRec& params);

// Deletes the load cases that a run made for the modes of a seismic case
// and that no case refers to any more.
void DeleteUnassignedModalCases(TKorvDataBase& db);
