#include "platform/vcl/Dialogs.h"

#include "platform/system/Strings.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
struct BoxButtons {
  std::vector<int> ids;
};

BoxButtons ButtonsOf(UINT flags) {
  switch (flags & 0xF) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {{IDYES, IDNO}};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}};
    default: return {{IDOK}};
  }
}

QMessageBox::StandardButton QtButton(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case mrAll: return QMessageBox::YesToAll;
    case mrNoToAll: return QMessageBox::NoToAll;
    case mrYesToAll: return QMessageBox::YesToAll;
    default: return QMessageBox::Help;
  }
}

int RunBox(const std::string& text, const std::string& caption, const std::vector<int>& ids, int defIndex,
           QMessageBox::Icon icon) {
  if (TTestResponder* r = TTestResponder::Active()) {
    int answer = ids.empty() ? 0 : ids[size_t(std::min<int>(defIndex, int(ids.size()) - 1))];
    if (!r->MessageBoxAnswers.empty()) {
      answer = r->MessageBoxAnswers.front();
      r->MessageBoxAnswers.pop_front();
    }
    r->Record({"MessageBox", caption, text, answer});
    return answer;
  }
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text));
  QMessageBox::StandardButtons set;
  for (int id : ids) set |= QtButton(id);
  box.setStandardButtons(set);
  if (!ids.empty()) box.setDefaultButton(QtButton(ids[size_t(std::min<int>(defIndex, int(ids.size()) - 1))]));
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (int id : ids)
    if (clicked == box.button(QtButton(id))) return id;
  return ids.size() == 1 ? ids[0] : IDCANCEL;
}

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (flags & 0xF0) {
    case MB_ICONHAND: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK: icon = QMessageBox::Information; break;
    default: break;
  }
  return RunBox(text, caption, ButtonsOf(flags).ids, int((flags >> 8) & 0xF), icon);
}

int MessageBox(HWND, const std::string& text, const std::string& caption, UINT flags) {
  return ShowMessageBox(text, caption, flags);
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  (void)helpContext;
  static const std::pair<TMsgDlgBtn, int> order[] = {
      {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel}, {mbAbort, mrAbort},
      {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}};
  std::vector<int> ids;
  for (auto& [b, r] : order)
    if (buttons & b) ids.push_back(r);
  static const char* captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  std::string caption = type == TMsgDlgType::mtCustom ? Application->Title : captions[int(type)];
  QMessageBox::Icon icon = type == TMsgDlgType::mtWarning ? QMessageBox::Warning
                           : type == TMsgDlgType::mtError ? QMessageBox::Critical
                           : type == TMsgDlgType::mtInformation ? QMessageBox::Information
                           : type == TMsgDlgType::mtConfirmation ? QMessageBox::Question
                                                                 : QMessageBox::NoIcon;
  return RunBox(msg, caption, ids, 0, icon);
}

void ShowMessage(const std::string& msg) { RunBox(msg, Application->Title, {mrOk}, 0, QMessageBox::NoIcon); }

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  if (TTestResponder* r = TTestResponder::Active()) {
    bool ok = !r->InputTexts.empty();
    if (ok) {
      value = r->InputTexts.front();
      r->InputTexts.pop_front();
    }
    r->Record({"InputQuery", caption, prompt, ok ? mrOk : mrCancel});
    return ok;
  }
  bool ok = false;
  QString s = QInputDialog::getText(nullptr, QString::fromStdString(caption), QString::fromStdString(prompt),
                                    QLineEdit::Normal, QString::fromStdString(value), &ok);
  if (ok) value = s.toStdString();
  return ok;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string v = defaultValue;
  return InputQuery(caption, prompt, v) ? v : defaultValue;
}

// --- common dialogs ---

namespace {
bool ResponderAnswer(TCommonDialog& d, std::string* fileName) {
  TTestResponder* r = TTestResponder::Active();
  bool ok = false;
  if (fileName) {
    if (!r->FileNames.empty()) {
      *fileName = r->FileNames.front();
      r->FileNames.pop_front();
      ok = !fileName->empty();
    }
  } else if (!r->DialogAnswers.empty()) {
    ok = r->DialogAnswers.front();
    r->DialogAnswers.pop_front();
  }
  if (ok && r->OnDialog) r->OnDialog(d);
  r->Record({d.Kind(), d.Title, fileName ? *fileName : std::string(), ok ? mrOk : mrCancel});
  return ok;
}

// "Text|*.a;*.b|..." to the toolkit's "Text (*.a *.b);;..."
QString QtFilter(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    pattern.replace(';', ' ');
    QString text = parts[i];
    out << (text.contains('(') ? text.left(text.indexOf('(')).trimmed() : text) + " (" + pattern + ")";
  }
  return out.join(";;");
}
}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), files_(new TStringList) {}
TOpenDialog::~TOpenDialog() { delete files_; }

bool TOpenDialog::Execute() { return Run(false); }

void TOpenDialog::SetControlText(int controlId, const std::string& text) {
  for (auto& [id, t] : controlTexts_)
    if (id == controlId) {
      t = text;
      return;
    }
  controlTexts_.push_back({controlId, text});
}

std::string TOpenDialog::ControlText(int controlId) const {
  for (auto& [id, t] : controlTexts_)
    if (id == controlId) return t;
  return {};
}

void TOpenDialog::SelectionChanged(const std::string& fileName) {
  FileName = fileName;
  if (OnSelectionChange) OnSelectionChange(this);
}

void TOpenDialog::TypeChanged(int filterIndex) {
  FilterIndex = filterIndex;
  if (OnTypeChange) OnTypeChange(this);
}

void TOpenDialog::EndDialog(bool accept) {
  if (!running_) return;
  QDialog* d = running_;
  if (accept) d->accept();
  else d->reject();
}

bool TOpenDialog::Run(bool save) {
  if (OnShow) OnShow(this);
  bool ok;
  files_->Clear();
  if (TTestResponder::Active()) {
    if (OnAfterShow) OnAfterShow(this);
    std::string name;
    ok = ResponderAnswer(*this, &name);
    if (ok) {
      if (save && !DefaultExt.empty() && name.find('.', name.rfind('/') + 1) == std::string::npos)
        name += "." + DefaultExt;
      FileName = name;
      if (files_->Count() == 0) files_->Add(name);  // OnDialog may have chosen several
    }
  } else {
    QFileDialog d(nullptr, QString::fromStdString(Title));
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile
                       : (Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                       : (Options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
    if (!Filter.empty()) {
      d.setNameFilter(QtFilter(Filter));
      QStringList f = d.nameFilters();
      if (FilterIndex >= 1 && FilterIndex <= f.size()) d.selectNameFilter(f[FilterIndex - 1]);
    }
    if (!InitialDir.empty()) d.setDirectory(QString::fromStdString(InitialDir));
    if (!FileName.empty()) d.selectFile(QString::fromStdString(FileName));
    if (!DefaultExt.empty()) d.setDefaultSuffix(QString::fromStdString(DefaultExt));
    if (!(Options & ofOverwritePrompt)) d.setOption(QFileDialog::DontConfirmOverwrite);
    // A panel, own captions and the selection events need the dialog whose
    // controls are ours to reach.
    if (Panel || !controlTexts_.empty() || OnSelectionChange || OnTypeChange) {
      d.setOption(QFileDialog::DontUseNativeDialog);
      static const std::pair<int, QFileDialog::DialogLabel> kLabels[] = {
          {1, QFileDialog::Accept}, {2, QFileDialog::Reject}, {1089, QFileDialog::FileType},
          {1090, QFileDialog::FileName}, {1091, QFileDialog::LookIn}};
      for (const auto& [id, label] : kLabels)
        for (const auto& [cid, text] : controlTexts_)
          if (cid == id) d.setLabelText(label, QString::fromStdString(text));
      QObject::connect(&d, &QFileDialog::currentChanged, &d,
                       [this](const QString& path) { SelectionChanged(path.toStdString()); });
      QObject::connect(&d, &QFileDialog::filterSelected, &d, [this, &d](const QString& f) {
        TypeChanged(int(d.nameFilters().indexOf(f)) + 1);
      });
    }
    QWidget* panel = Panel ? Panel->Widget() : nullptr;
    QWidget* panelParent = panel ? panel->parentWidget() : nullptr;
    QGridLayout* grid = panel ? qobject_cast<QGridLayout*>(d.layout()) : nullptr;
    if (grid) {
      panel->setMinimumSize(Panel->Width(), Panel->Height());
      grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
      panel->show();
      // The file list keeps room of its own above the panel.
      const int room = d.screen() ? d.screen()->availableGeometry().height() * 9 / 10 : 0;
      const QSize hint = d.sizeHint();
      d.resize(hint.width(), std::max(hint.height(), std::min(hint.height() + 160, room)));
    }
    if (OnAfterShow) QTimer::singleShot(0, &d, [this] { OnAfterShow(this); });
    running_ = &d;
    ok = d.exec() == QDialog::Accepted;
    running_ = nullptr;
    if (grid) {
      grid->removeWidget(panel);
      panel->hide();
      panel->setParent(panelParent);
    }
    if (ok) {
      for (const QString& f : d.selectedFiles()) files_->Add(f.toStdString());
      FileName = files_->Count() ? files_->Strings(0) : std::string();
      FilterIndex = int(d.nameFilters().indexOf(d.selectedNameFilter())) + 1;
    }
  }
  if (OnClose) OnClose(this);
  return ok;
}

bool TFontDialog::Execute() {
  if (OnShow) OnShow(this);
  bool ok;
  if (TTestResponder::Active()) {
    ok = ResponderAnswer(*this, nullptr);
  } else {
    QFont q = QFontDialog::getFont(&ok, ToQFont(Font), nullptr, QString::fromStdString(Title));
    if (ok) {
      Font.Name = q.family().toStdString();
      if (q.pixelSize() > 0) Font.SetHeight(-q.pixelSize());
      else Font.SetSize(int(q.pointSizeF() + 0.5));
      Font.Style = TFontStyles((q.bold() ? fsBold : 0) | (q.italic() ? fsItalic : 0) |
                               (q.underline() ? fsUnderline : 0) | (q.strikeOut() ? fsStrikeOut : 0));
    }
  }
  if (OnClose) OnClose(this);
  return ok;
}

bool TColorDialog::Execute() {
  if (OnShow) OnShow(this);
  bool ok;
  if (TTestResponder::Active()) {
    ok = ResponderAnswer(*this, nullptr);
  } else {
    QColor c = QColorDialog::getColor(ToQColor(Color), nullptr, QString::fromStdString(Title));
    ok = c.isValid();
    if (ok) Color = FromQColor(c);
  }
  if (OnClose) OnClose(this);
  return ok;
}

bool TPrinterSetupDialog::Execute() {
  if (OnShow) OnShow(this);
  bool ok;
  if (TTestResponder::Active()) {
    ok = ResponderAnswer(*this, nullptr);
  } else {
    QPrinter printer;
    if (!Device.empty()) printer.setPrinterName(QString::fromStdString(Device));
    const prn::TDeviceValues before = prn::QueryDevice(Device, Mode);
    printer.setPageSize(QPageSize(QSizeF(before.Paper.Width / 10.0, before.Paper.Height / 10.0),
                                  QPageSize::Millimeter, QString::fromStdString(before.Paper.Text)));
    printer.setPageOrientation(Mode.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(std::max(1, Mode.Copies));
    QPrintDialog d(&printer);
    d.setOption(QAbstractPrintDialog::PrintToFile, false);
    d.setOption(QAbstractPrintDialog::PrintPageRange, false);
    d.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (!Title.empty()) d.setWindowTitle(QString::fromStdString(Title));
    ok = d.exec() == QDialog::Accepted;
    if (ok) {
      const std::string chosen = printer.printerName().toStdString();
      if (chosen != Device) {
        // Another printer: its own names and defaults.
        Device = chosen;
        Driver.clear();
        Port.clear();
        const int32_t copies = Mode.Copies;
        Mode = prn::DefaultDeviceMode(Device);
        Mode.Copies = copies;
      }
      Mode.Copies = std::max(1, printer.copyCount());
      Mode.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
      // The paper of the device nearest to the one chosen.
      const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
      double best = 1e9;
      for (const prn::TPaper& paper : prn::QueryDevice(Device, Mode).Papers) {
        const double miss = std::abs(paper.Width / 10.0 - mm.width()) + std::abs(paper.Height / 10.0 - mm.height());
        if (miss < best && miss < 5) {
          best = miss;
          Mode.Paper = paper.Name;
        }
      }
    }
  }
  if (OnClose) OnClose(this);
  return ok;
}
