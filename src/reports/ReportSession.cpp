/*
 * Wraps the edits made to the reports in one undo step of the desktop. Begin opens it, Commit or
 * RollBack closes it, and the destructor rolls back a step still open. Desktop and store are held
 * as plain pointers and must outlive an open step.
 */
#include "reports/ReportSession.h"

#include "foundation/stores/DataBaseUndo.h"
#include "reports/Reporter.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"

TReportSession::~TReportSession() {
  if (pending_) {
    try {
      RollBack();
    } catch (...) {
      // A destructor passes nothing on; the step is dropped below.
    }
    pending_ = false;
  }
}

void TReportSession::Begin(TModellViewDesktop* desktop, TReporter* store, const std::string& name) {
  desktop_ = desktop;
  store_ = store;
  startReport_ = store ? store->CurrentReport() : 0;
  recording_ = desktop && store && desktop->UndoEnabled() && desktop->Undo().History().Recording;
  pending_ = false;
  if (!recording_) return;
  desktop->BeginUndoStep(name, kReportUndoMask);
  pending_ = true;
}

void TReportSession::Commit() {
  if (!pending_) return;
  // Cleared before the desktop is called, so that an exception from there does not make the
  // destructor roll back as well.
  pending_ = false;
  if (store_->Modified()) desktop_->EndUndoStep(std::string());
  desktop_->DiscardUndoStep();
}

void TReportSession::RollBack() {
  if (!pending_) return;
  pending_ = false;
  if (store_->Modified()) {
    desktop_->RollBackUndoStep();
    store_->SetCurrentReport(startReport_);
    store_->SetModified(false);
  }
  desktop_->DiscardUndoStep();
}
