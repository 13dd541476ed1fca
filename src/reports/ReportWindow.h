// The report maker window: the modal window in which the engineer keeps the
// reports of the open model. It lists the reports and their items (page
// breaks, table snapshots, text blocks, pictures) in a tree, shows the
// selected item on a page beside it, adds, renames, clears and deletes
// reports, adds page breaks and text blocks, moves and copies items, and
// starts printing, the page preview and RTF output through the template.
//
// Everything changed while the window is open is one undo step of the model:
// OK keeps it, Cancel (or any other close, also after a failure) restores
// the reports as they were. With the model's undo recording off, Cancel keeps
// the changes and the window says so. A report store whose blocks could not
// be read opens the window read-only.
//
// The picture gallery and the picture page are the window's picture side
// (TReportPictureSide); the text editor is TfrmEditor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/TreeView.h"
#include "reports/ReportSession.h"
#include "reports/RtfParser.h"
#include "ui/controls/frDefaul.h"

class TfrmComposer;
class TfrmReport;
class TModellViewDesktop;
class TReporter;
class TTmrDrawGrid;

// Where the window keeps its placement.
constexpr int32_t kReportWindowFormNumber = 77;
// The message the window posts itself to finish its set-up once on screen.
constexpr UINT WM_REPORT_INIT = WM_USER + 506;
// The template styles: 0 the template's default font, 1 to 4 "heading 1" to
// "heading 4" (font name, size in points, style bits 1 bold, 2 italic,
// 4 underline).
constexpr int32_t kReportTemplateStyleCount = 5;
using TReportTemplateStyles = std::array<TRTFStyleFont, kReportTemplateStyleCount>;
// The notebook's pages by item kind.
enum TReportPage : int32_t { rpPageBreak = 0, rpTable = 1, rpText = 2, rpPicture = 3 };

// The picture gallery beside the tree and the picture page (notebook page
// 3). The window makes it once at creation and calls it at the points named
// below; it builds its controls into the window's pnlGallery, Notebook1's
// page 3 and the menu Gallery1, and its actions into ActionList1.
class TReportPictureSide {
 public:
  virtual ~TReportPictureSide() = default;
  // FormCreate: the sort state from the settings, the page's defaults.
  virtual void Setup() = 0;
  // FormShow: the picture store forgets its loaded picture.
  virtual void ForgetLoadedPicture() = 0;
  // The set-up message: the gallery filled and sorted, the unit list filled.
  virtual void FillGallery() = 0;
  virtual void SortGallery() = 0;
  virtual void FillUnitList() = 0;
  // Column 3 (used) of every entry refreshed.
  virtual void UpdateGalleryUsage() = 0;
  // The picture page filled for picture record key (FLoadingPage is set).
  virtual void ShowPictureItem(int32_t key) = 0;
  // The picture part of committing the page (the window is visible).
  virtual void CommitPicturePage() = 0;
  // Picture records were deleted (their keys shifted): the page's item is
  // no longer the one it showed, and nothing may be committed into it.
  virtual void ForgetPictureItem() {}
  // A drag from the gallery ends on the tree: true when source is the
  // gallery's drag; then the dragged pictures go after position p of
  // report r (the window refills the tree and selects (r, p + 1)).
  virtual bool IsGalleryDrag(TObject* source) const = 0;
  virtual void InsertGalleryPictures(int32_t r, int32_t p) = 0;
  // The gallery's drag state cleared and the list repainted.
  virtual void EndGalleryDrag() = 0;
  // FormClose: the sort column and direction into the settings.
  virtual void SaveSettings() = 0;
};

class TfrmReport : public TfrmDefault {
 public:
  // desktop: the model view desktop whose model's reports are kept (its
  // undo history takes the window's step); nullptr takes the current one.
  explicit TfrmReport(TComponent* AOwner, TModellViewDesktop* desktop = nullptr);
  ~TfrmReport() override;

  // ---- Window state ----
  TModellViewDesktop* FDesktop = nullptr;
  // The open model's report store; not owned.
  TReporter* FReporter = nullptr;
  bool FConfirmDelete = true;
  TReportTemplateStyles FTemplateStyles{};
  bool FCreatedFilter = false;
  bool FCreatedPropertyFilter = false;
  // The store could not be read: nothing may be changed.
  bool FReadOnly = false;
  // The undo step of the window (begun by the set-up message).
  TReportSession FSession;
  // Drag state of the tree.
  TPoint FDragPoint{};
  TTreeNode* FDragNode = nullptr;
  int32_t FDragReport = 0;
  int32_t FDragPosition = 0;
  bool FDragging = false;
  // Scroll memory: top and right edge of the selected node's rectangle.
  int32_t FScrollTop = 0;
  int32_t FScrollRight = 0;
  // The item shown on the page.
  int32_t FPageReport = 0;
  int32_t FPagePosition = 0;
  int32_t FGridKey = 0;
  int32_t FTextKey = 0;
  bool FLoadingPage = false;
  // The set-up message has run.
  bool FInitDone = false;
  // The table print dialog kept for previews while the window lives.
  TfrmComposer* FPreviewDialog = nullptr;
  // The gallery and picture page; none until that side is built.
  std::unique_ptr<TReportPictureSide> FPictureSide;

  // ---- Controls ----
  TTreeView* tvReport = nullptr;
  TNotebook* Notebook1 = nullptr;
  TPanel* pnlGallery = nullptr;
  TPanel* pnlBottom = nullptr;
  TLabel* laNotice = nullptr;
  TLabel* laGrid = nullptr;
  TGroupBox* gbGrid = nullptr;
  TLabel* laMegj = nullptr;
  TEdit* teMegj = nullptr;
  TButton* btnOszlopok = nullptr;
  TCheckBox* cbTitleRequired = nullptr;
  TRichEdit* RichEdit1 = nullptr;
  TLabel* laTxt = nullptr;
  TRichEdit* reText = nullptr;
  TButton* btnEdit = nullptr;
  TRichEdit* reFormatter = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TProgressBar* ProgressBar1 = nullptr;
  TLabel* laProgress = nullptr;
  TImageList* imgGrid = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TSpeedButton* sbFel = nullptr;
  TSpeedButton* sbLe = nullptr;

  TActionList* ActionList1 = nullptr;
  TAction* acAddReport = nullptr;
  TAction* acRename = nullptr;
  TAction* acReportDelete = nullptr;
  TAction* acReportClear = nullptr;
  TAction* acDeleteImages = nullptr;
  TAction* acAddPageBreak = nullptr;
  TAction* acAddText = nullptr;
  TAction* acDelete = nullptr;
  TAction* acMoveUp = nullptr;
  TAction* acMoveDown = nullptr;
  TAction* acTemplate = nullptr;
  TAction* acRTF = nullptr;
  TAction* acPreview = nullptr;
  TAction* acPrint = nullptr;
  TAction* acExit = nullptr;

  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* miReport = nullptr;
  TMenuItem* miEdit = nullptr;
  TMenuItem* miMove = nullptr;
  TMenuItem* miCopy = nullptr;
  TMenuItem* miDelete = nullptr;
  TMenuItem* miConfirmDelete = nullptr;
  TMenuItem* Gallery1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* pmiMove = nullptr;
  TMenuItem* pmiCopy = nullptr;

  // ---- Operations ----
  // The current report: the selected node's; with nothing selected the
  // report with the highest number. The current position: the selected
  // item's, 0 for a report node or nothing.
  int32_t CurrentReport() const;
  int32_t CurrentPosition() const;
  // The tree rebuilt from the store (nothing selected afterwards).
  void FillTree();
  // Runs fill on the tree's nodes with the tree's events detached, the
  // selected node's place kept for the scroll memory, and nothing selected after.
  void RebuildTree(const std::function<void(TTreeNodes*)>& fill);
  // The tree brought to what FillTree makes after only the items of the
  // given reports changed: their item nodes are rewritten, every other
  // node is kept. A full refill when the reports themselves changed.
  void RefillReports(const std::vector<int32_t>& reports);
  // Selects position p of report r (the report node for p = 0 or an empty
  // report); false when the report has items but none at p.
  bool SelectItem(int32_t r, int32_t p);
  void RestoreTreeScroll();
  void MakeCoverText();
  void ShowTableInfo(int32_t key);
  // The shown table's grid while the manager keeps it; loaded anew when asked.
  TTmrDrawGrid* ShownGrid() const;
  TTmrDrawGrid* LoadShownGrid(int32_t key);
  // Commits the open page (the window is visible).
  void CommitPage();
  // Refreshes the picture side's used column, when there is one.
  void UpdateGalleryUsage();
  // Moves the selected item up (-1) or down (+1).
  void MoveSelected(int32_t direction);
  // Moves (copy false) or copies the selection to report t.
  void MoveSelectionTo(int32_t t);
  void CopySelectionTo(int32_t t);
  // A drop of the dragged item on the tree at client point (x, y).
  void DropAt(int32_t x, int32_t y);
  // Asks for a report name until a valid one or Cancel: the dialog's title,
  // message and the proposed text; false on Cancel.
  bool AskReportName(const std::string& title, const std::string& message, std::string& name);
  // The template dialog: the chosen template file name.
  std::string ChooseReportTemplate(const std::string& current);
  bool AskRTFFileName(const std::string& report, std::string& fileName);
  void ShowCopyProgress(const std::string& fileName, int32_t index, int32_t last);
  // The caption: text 5236, with the report name while a node is selected,
  // and the notice of a read-only store or of undo recording off.
  void UpdateCaption();
  // Runs the text editor on a new text (newText) or on the shown one with
  // its style; on OK true with the text as RTF and the chosen style.
  bool RunEditor(bool newText, int32_t style, std::string& rtf, int32_t& chosenStyle);

  // ---- Event handlers ----
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void WMReportInit();
  void tvReportChange(TObject* Sender, TTreeNode* Node);
  void tvReportChanging(TObject* Sender, TTreeNode* Node, bool& AllowChange);
  void tvReportEnter(TObject* Sender);
  void tvReportKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void tvReportDblClick(TObject* Sender);
  void tvReportMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void tvReportMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void tvReportEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  void tvReportCustomDrawItem(TObject* Sender, TTreeNode* Node, TOwnerDrawState State, bool& DefaultDraw);
  void miEditClick(TObject* Sender);
  void PopupMenu1Popup(TObject* Sender);
  void MoveMenuClick(TObject* Sender);
  void CopyMenuClick(TObject* Sender);
  void miConfirmDeleteClick(TObject* Sender);
  void teMegjExit(TObject* Sender);
  void cbTitleRequiredClick(TObject* Sender);
  void btnOszlopokClick(TObject* Sender);
  void btnEditClick(TObject* Sender);
  void sbFelClick(TObject* Sender);
  void sbLeClick(TObject* Sender);
  void acAddReportExecute(TObject* Sender);
  void acRenameExecute(TObject* Sender);
  void acReportDeleteExecute(TObject* Sender);
  void acReportClearExecute(TObject* Sender);
  void acDeleteImagesExecute(TObject* Sender);
  void acAddPageBreakExecute(TObject* Sender);
  void acAddTextExecute(TObject* Sender);
  void acDeleteExecute(TObject* Sender);
  void acTemplateExecute(TObject* Sender);
  void acRTFExecute(TObject* Sender);
  void acPreviewExecute(TObject* Sender);
  void acPrintExecute(TObject* Sender);
  void acExitExecute(TObject* Sender);
  void ActionList1Update(TBasicAction* Action, bool& Handled);

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void Build();
  std::unique_ptr<TReportPictureSide> CreatePictureSide();
  void BuildActions();
  void BuildMenus();
  void SetTexts();
  void ShowPage(TTreeNode* node);
  void UpdateNode(TTreeNode* node);
  void FillMoveMenus(TMenuItem* move, TMenuItem* copy);
  bool CanChange() const { return !FReadOnly; }
};

// The window while it runs (the text editor and the page composer read its
// template styles, text page and formatter through it); nullptr otherwise.
extern TfrmReport* frmReport;

// Opens the window modally over the model of desktop (owner: owner), with
// frmReport set while it runs; the model's undo step is kept on OK and
// rolled back otherwise, also when the window fails. The modal result.
int32_t ShowReportWindow(TComponent* owner, TModellViewDesktop& desktop);
