// The table window: shows one table grid with its title, a selection label,
// an editing label, a menu, a tool bar and OK / Cancel, and offers the
// commands that work on any table (new row, delete rows, copy, paste, select
// all, common value, go to row, columns, default columns, full size, dBase
// import and export, text, HTML and RTF export). It hosts a grid somebody
// else made: its own DefaultGrid stays owned by the form, a grid bound later
// belongs to its creator. Every grid event reaches the window through a
// virtual operation, so that a table window derived from it takes over
// single events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "ui/controls/SajatGrid.h"
#include "ui/controls/frDefaul.h"

class TAction;
class TActionList;
class TBevel;
class TButton;
class TImageList;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TToolBar;
class TToolButton;
class TTmrCombo;

class TfrmTabla : public TfrmDefault {
 public:
  explicit TfrmTabla(TComponent* AOwner);
  ~TfrmTabla() override;

  // ---- Controls ----------------------------------------------------------------------
  TLabel* laSel;
  TLabel* laTitle;
  TLabel* laEditing;
  TBevel* Bevel1;
  TBevel* Bevel2;
  TButton* btnOK;
  TButton* btnCancel;
  TToolBar* ToolBar1;
  TToolButton* tbTar;
  TToolButton* tbGrafUj;
  TToolButton* tbUjAdat;
  TToolButton* tbDelete;
  TToolButton* tbCopy;
  TToolButton* tbPaste;
  TToolButton* tbOszlop;
  TToolButton* tbPrint;
  TToolButton* tbFullSize;
  TTmrCombo* GridCombo;
  TTmrDrawGrid* DefaultGrid;
  TImageList* imgTools;
  TImageList* imgMenu;
  TImageList* imgGrid;
  TMainMenu* MainMenu1;
  TMenuItem* miFile;
  TMenuItem* mi_FileTar;
  TMenuItem* mi_FileDBaseImp;
  TMenuItem* mi_FileDBaseExp;
  TMenuItem* acExpHTML1;
  TMenuItem* TXTexport1;
  TMenuItem* mi_FileRTF;
  TMenuItem* mi_FilePrint;
  TMenuItem* mi_FileExit;
  TMenuItem* miEdit;
  TMenuItem* mi_TableNew;
  TMenuItem* mi_TableRowDelete;
  TMenuItem* mi_TableSelectAll;
  TMenuItem* acGrafikus2;
  TMenuItem* acGrafikus1;
  TMenuItem* mi_TableCopy;
  TMenuItem* mi_TablePaste;
  TMenuItem* acKozosErtek1;
  TMenuItem* acGoto1;
  TMenuItem* miTable;
  TMenuItem* Oszlopokformtuma1;
  TMenuItem* acDefaultColumns1;
  TMenuItem* acEredmMegj1;
  TMenuItem* miHelp;
  TMenuItem* acHelpOnGrid1;
  TMenuItem* acHelpOnBrowser1;
  TPopupMenu* pmSelection;
  TPopupMenu* pmFej;
  TPopupMenu* pmGrid;
  TActionList* ActionList1;
  TAction* acUjAdat;
  TAction* acTorles;
  TAction* acImpDBase;
  TAction* acImpTar;
  TAction* acExpDBase;
  TAction* acExpRTF;
  TAction* acPrint;
  TAction* acExpTXT;
  TAction* acExpHTML;
  TAction* acColumns;
  TAction* acDefaultColumns;
  TAction* acCopy;
  TAction* acPaste;
  TAction* acSelectAll;
  TAction* acExit;
  TAction* acFullSize;
  TAction* acGrafikusUj;
  TAction* acGrafikusModositas;
  TAction* acEredmMegj;
  TAction* acGoto;
  TAction* acKozosErtek;
  TAction* acHelpOnGrid;
  TAction* acHelpOnBrowser;

  // ---- Fields ------------------------------------------------------------------------
  TFont GridFont;
  TCellReadEvent OnReadCell;
  TCellWriteEvent OnWriteCell;
  TDeleteEvent OnDeleteRowsEvent;
  TNotifyEvent OnNewRowEvent;
  uint8_t TableKind = tjDefault;
  uint8_t TableType = ttBovitheto;
  TRowEndEvent OnRowEndEvent;
  // Set at creation and whenever row deletion is disabled.
  bool DeleteBlocked = true;
  TCellDialogEvent OnDialogEvent;
  // The application's show-hint handler, replaced while the window lives.
  TShowHintEvent SavedShowHint;
  // The shown table changed data that the views draw.
  bool ViewsChanged = false;
  // The model was changed through this window.
  bool Changed = false;
  bool FullSize = true;
  // Window width minus grid width, taken at creation: keeps the grid's
  // margins when the window is resized.
  int32_t SideWidth = 0;
  // The hosted grid (not owned).
  TTmrDrawGrid* Grid = nullptr;

  // ---- Virtual operations, in slot order -----------------------------------------------
  virtual void acUjAdatExecute(TObject* Sender);
  virtual void acPasteExecute(TObject* Sender);
  virtual void acPasteUpdate(TObject* Sender);
  virtual void SetActions();
  virtual void GridCreateIndex(TObject* Sender, std::string& text);
  virtual void GridDeleteRows(TObject* Sender, int32_t top, int32_t& count);
  virtual bool GridDeleting(TObject* Sender, int32_t param);
  virtual void GridNewRow(TObject* Sender);
  virtual void GridNewWidth(TObject* Sender);
  virtual void GridRowChanged(TObject* Sender);
  virtual TGridFrissites GridRowEnd(TObject* Sender);
  virtual void acExpDBaseExecute(TObject* Sender);
  virtual void FullSizeLayout();
  virtual void InitWindow() {}
  virtual void DoneWindow() {}
  virtual void DeleteGridRows(int32_t top, int32_t& count);
  virtual bool CellDialogEvent(std::string& text);
  virtual void StartNewRow();
  virtual void ReadCell(int32_t row, int32_t column, std::string& text);
  virtual double ReadCellValue(int32_t row, int32_t column);
  virtual TGridFrissites EndRow();
  virtual TGridFrissites WriteCell(int32_t row, int32_t column, const std::string& text);
  virtual TGridFrissites WriteCellValue(int32_t row, int32_t column, double value);
  virtual void BindGrid(TTmrDrawGrid* grid);
  virtual void SetTableKind(uint8_t kind);

  // ---- Called from other windows ---------------------------------------------------------
  void GetTitle(std::string& text) const;
  void SetTitle(const std::string& text);
  void SetTablaTipus(uint8_t type);
  // False, after an error box, when the text is not a number.
  static bool StrToValue(const std::string& text, double& value);
  // Stores a differing value and sets Changed; false when equal.
  bool SetChanged(float& field, float value);
  void UpdateSelectionLabel();

  // ---- Other handlers ------------------------------------------------------------------
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormShow(TObject* Sender);
  void acColumnsExecute(TObject* Sender);
  void acCopyExecute(TObject* Sender);
  void acSelectAllExecute(TObject* Sender);
  void acTorlesExecute(TObject* Sender);
  void acUjAdatUpdate(TObject* Sender);
  void GridChangeSelection(TObject* Sender);
  bool GridClipboardError(TObject* Sender, TClipboardError code);
  bool GridDialog(TObject* Sender, std::string& text);
  void GridEdited(TObject* Sender);
  void GridEditing(TObject* Sender);
  void GridEscaped(TObject* Sender);
  void GridModeChanged(TObject* Sender);
  void GridPainting(TObject* Sender);
  void GridPasting(TObject* Sender, bool& go, bool& firstWay);
  void GridProgress(TObject* Sender, int32_t kind, int32_t value);
  std::string GridRead(TObject* Sender, int32_t row, int32_t column);
  double GridReadDouble(TObject* Sender, int32_t row, int32_t column);
  bool GridReadColor(TObject* Sender, TColor& colour);
  void GridRightClick(TObject* Sender, int x, int y, bool rangeClick);
  void GridTEXConv(TObject* Sender, std::string& text);
  void GridTitleChange(TObject* Sender);
  TGridFrissites GridWriting(TObject* Sender, int32_t row, int32_t column, const std::string& text);
  TGridFrissites GridWritingDouble(TObject* Sender, int32_t row, int32_t column, double value);
  void acExitExecute(TObject* Sender);
  void acFullSizeExecute(TObject* Sender);
  void acGotoExecute(TObject* Sender);
  void acImpTarExecute(TObject*);
  void acImpDBaseExecute(TObject* Sender);
  void acExpTXTExecute(TObject* Sender);
  void acExpHTMLExecute(TObject* Sender);
  void acKozosErtekExecute(TObject* Sender);
  void acKozosErtekUpdate(TObject* Sender);
  void acDefaultColumnsExecute(TObject* Sender);
  void acHelpOnBrowserExecute(TObject* Sender);
  void acExpRTFExecute(TObject* Sender);
  void acExpRTFUpdate(TObject* Sender);

  // The table's title text (laTitle).
  std::string Title() const;

 protected:
  void DoCreate() override;
};

// ---- Rules of the window, apart from its controls ------------------------------------------
// The export file name for a chosen name: text and HTML take their
// extension, a dBase name whose last four characters are not ".dbf" loses
// its extension and takes ".dbf".
std::string TableExportFileName(const std::string& chosen, const std::string& extension);
// The program text of the delete question by the grid's parameter.
int32_t DeleteQuestionText(int32_t param);
// The fixed-column colour of a table kind; false: leave it as it is.
bool TableKindColour(uint8_t kind, TColor& colour);
