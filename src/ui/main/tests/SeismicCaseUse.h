// The seismic load cases of the use tests over the main window: the pair
// EQ+ / EQ- under the Romanian code, the load page with a case in the view,
// the seismic dialog answered with OK, and the node results the runs store.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/SeismicBlock.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "results/store/KvEredmFile.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frFoldre.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

// The Romanian code and the seismic pair after the model's cases; gives the
// id of EQ+ (EQ- follows it).
inline int32_t AddSeismicUsePair(TKorvDataBase& db) {
  db.SetDesignCode(seismic::kCodeRomanian);
  const int32_t first = int32_t(db.LoadCases().Count()) + 1;
  for (const char* name : {"EQ+", "EQ-"}) {
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, name);
    c.Type = ctSeismic;
    db.LoadCases().AddCase(c);
  }
  return first;
}

// The page as a click on its tab shows it.
inline void ShowMainWindowPage(TfrmKorv& window, int32_t page) {
  window.PageControl1->SetActivePageIndex(page);
  window.PageControl1Change(window.PageControl1);
  Application->ProcessMessages();
}

// The load page with the case in the first view, the actions brought up to date.
inline void ShowLoadCaseInView(TfrmKorv& window, int32_t caseId) {
  ShowMainWindowPage(window, 2);
  window.Desktop->View(1)->CaseId = caseId;
  window.UpdateAllActions();
}

// Answers the seismic dialog with OK after prepare has set it; other forms
// get otherwise's answer.
inline std::function<int(TForm&)> AnswerSeismicDialog(std::function<void(TfrmFoldrenges&)> prepare,
                                                      std::function<int(TForm&)> otherwise) {
  return [prepare, otherwise](TForm& f) {
    if (auto* d = dynamic_cast<TfrmFoldrenges*>(&f)) {
      prepare(*d);
      return int(mrOk);
    }
    return otherwise(f);
  };
}

// Component k of the stored displacement of node under case c of the linear run.
inline float StoredNodeDisplacement(const TKorvDataBase& db, int32_t c, int32_t node, int k) {
  const int32_t nodes = int32_t(db.Nodes().Count());
  float v[6] = {};
  db.ResultFile()->ReadBlockPart(rblk::kNodeDisplacements, ((c - 1) * nodes + node - 1) * 24 + 1, 24, v);
  return v[k];
}
