// The table grid on which every table of the program is built. It holds no
// cell data: it owns column descriptions, asks its owner for every cell text
// (by grid row and logical column) through events and virtual operations, and
// hands every edit back through write events whose answers say what to
// repaint. On these few calls it builds painting by column kind and cell
// code, in-place editing and navigation, appending and deleting rows, copy
// and paste of cell regions (also to and from other programs), export as
// HTML, text and dBASE files, dBASE import, and snapshots for the reports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/markup/uTEX.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Timer.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

// What to repaint after a write; 0 refuses it.
enum TGridFrissites : uint8_t { gfRefused = 0, gfCell = 1, gfRow = 2, gfColumn = 3, gfAll = 4 };

// What the user may do with the rows.
enum TTablaTipus : uint8_t { ttBovitheto, ttModosithato, ttOlvashato, ttTorolheto };

// What the table holds; set by the table factory, only stored here.
enum TTablaJelleg : uint8_t {
  tjDefault, tjAnyag, tjSzelveny, tjRef, tjElem, tjElemSzur, tjTeher, tjElmozd, tjFesz, tjIgeny,
  tjVasalas, tjAnyagtar, tjSzelvenytar, tjTamasz, tjSuly, tjTeherKieg, tjRezgKieg, tjTeherMod, tjAcel
};

// Why a paste stopped (or, for 3, went on with a warning).
enum TClipboardError : uint8_t {
  ceNothingFits = 0,      // the pasted text fits no editable column
  ceNotRectangular = 3,   // the lines do not all have the same number of cells
  ceNumberIntoText = 4,   // a number of a real column lands in an editable non-numeric column
  ceRowEndRefused = 5     // the owner refused the end of a pasted row
};

// Column kinds.
enum : uint8_t {
  okText = 0, okBin = 1, okHex = 2, okInteger = 3, okCardinal = 4, okFloat = 5, okFloatP = 6,
  okColor = 7, okCheck = 8, okCheck2 = 9, okCheckError = 10, okCombo = 11, okDialog = 12
};

// One logical column.
struct TOszlop {
  bool Visible = true;
  bool Editable = true;
  uint8_t Kind = okFloat;
  int32_t MaxLength = 10;
  int32_t Decimals = 0;
  uint8_t Alignment = 1;  // 0 left, 1 right, 2 centred
  std::string Caption;    // "|" splits it into two header lines
  std::string LongName;
  int32_t Width = -1;     // pixels; -1 automatic
};

// Cell texts that mark a cell that does not exist in its row.
inline constexpr const char* kInvalidCell = "<invalid>";
// The test of every cell read, by length first.
inline bool IsInvalidCellText(std::string_view text) { return text == std::string_view(kInvalidCell); }

// The editor type of a column kind (kinds 7 and up edit as text, the colour
// kind as an integer).
TEditType KindEditType(uint8_t kind);

using TCellReadEvent = std::function<std::string(TObject* Sender, int32_t Sor, int32_t Oszlop)>;
using TDblReadEvent = std::function<double(TObject* Sender, int32_t Sor, int32_t Oszlop)>;
using TCellWriteEvent = std::function<TGridFrissites(TObject* Sender, int32_t Sor, int32_t Oszlop, const std::string& EditText)>;
using TDblWriteEvent = std::function<TGridFrissites(TObject* Sender, int32_t Sor, int32_t Oszlop, double Value)>;
using TRowEndEvent = std::function<TGridFrissites(TObject* Sender)>;
using TDeleteEvent = std::function<void(TObject* Sender, int32_t DelTop, int32_t& DelCount)>;
using TConfirmEvent = std::function<bool(TObject* Sender, int32_t Param)>;
using TReadColorEvent = std::function<bool(TObject* Sender, TColor& c)>;
using TCellDialogEvent = std::function<bool(TObject* Sender, std::string& s)>;
using TComboEvent = std::function<void(TObject* Sender, int32_t OszlopIndex)>;
using TClipboardEvent = std::function<bool(TObject* Sender, TClipboardError ClipboardError)>;
using TBool2Event = std::function<void(TObject* Sender, bool& Bool1, bool& Bool2)>;
using TConversionEvent = std::function<void(TObject* Sender, std::string& s)>;
using TRClickEvent = std::function<void(TObject* Sender, int X, int Y, bool RangeClick)>;
using TRowsCopiedEvent = std::function<void(TObject* Sender, int32_t FirstRow, int32_t Count)>;
using TPasteRowsEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Count, bool CheckOnly)>;
using TProgressEvent = std::function<void(TObject* Sender, int32_t Stage, int32_t Value)>;
using TDefaultTextEvent = std::function<void(TObject* Sender, int32_t Row, int32_t Column, std::string& s)>;
using THtmlHeaderEvent =
    std::function<void(TObject* Sender, std::string& T1, std::string& T2, std::string& T3, std::string& T4, std::string& T5)>;

// Texts of one column over a run of rows, read at once: each text follows
// the one before in texts and ends where ends says.
struct TCellRun {
  std::string texts;
  std::vector<size_t> ends;
  void Clear() {
    texts.clear();
    ends.clear();
  }
  void Add(std::string_view text) {
    texts.append(text);
    ends.push_back(texts.size());
  }
  size_t Count() const { return ends.size(); }
  std::string_view Text(size_t i) const {
    const size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(texts).substr(begin, ends[i] - begin);
  }
};

using TColumnReadEvent =
    std::function<bool(TObject* Sender, int32_t FirstRow, int32_t Count, int32_t Oszlop, TCellRun& Run)>;

class TTmrDrawGrid;
struct TVector3;

// The editor over the current cell: the value edit's character rules by the
// column's editor type, a character limit, a pause report, and keys that
// commit, move or cancel through the grid.
class TTmrInplaceEdit : public TInplaceEdit {
 public:
  explicit TTmrInplaceEdit(TTmrDrawGrid* grid);

  TCharSet CharSet;
  TTimer* PauseTimer;
  TEditType EditType() const { return editType_; }
  void SetEditType(TEditType t);
  int32_t WaitingTime = 2000;
  TNotifyEvent OnUpdate;
  bool ReflectTimer = false;
  TNotifyEvent OnEmpty;
  TNotifyEvent OnCommitKey;
  TNotifyEvent OnCancelKey;
  int32_t CharLimit = 0;  // the column's MaxLength; 0 none

  TEditState State() const { return {Text(), SelStart(), SelLength(), ReadOnly()}; }
  // The pause ended (or was cut short): report the text.
  void PauseReport();

 protected:
  bool WantsKey(WORD key) const override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void Change() override;
  void DblClick() override;
  void DoExit() override;
  void WndProc(TMessage& msg) override;

 private:
  TTmrDrawGrid* grid_;
  TEditType editType_ = edtChar;
};

class TTmrDrawGrid : public TDrawGrid, public TComboGridHost {
 public:
  explicit TTmrDrawGrid(TComponent* AOwner);
  ~TTmrDrawGrid() override;

  // ---- Published properties ----------------------------------------------------
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  int32_t CheckImage = 0;
  int32_t ErrorImage = 0;
  const TFont& GridFont() const { return gridFont_; }
  void SetGridFont(const TFont& f);
  const TFont& FejlecFont() const { return fejlecFont_; }
  void SetFejlecFont(const TFont& f);
  TColor FixedColColor = 0;
  bool FixedColTEX = false;
  bool FixedRowTEX = true;
  TColor IEColor = 0;
  bool IEReflectTimer = false;
  TEditType IEditType = edtChar;
  int32_t IEWaitingTime = 0;
  TNotifyEvent IEOnUpdate;
  TNotifyEvent IEOnEmpty;
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* list);
  TColor LineColor = clRed;
  TTmrCombo* Combo() const { return combo_; }
  void SetCombo(TTmrCombo* combo);
  int32_t MaxRow = 0;
  TTablaTipus TablaTipus() const { return tablaTipus_; }
  void SetTablaTipus(TTablaTipus t);
  TTablaJelleg TablaJelleg = tjDefault;
  bool ValidPCW() const { return !PrintWidths.empty() && PrintWidths.back() > 0; }

  // ---- State ------------------------------------------------------------------------
  std::vector<TOszlop> Columns;
  std::vector<TOszlop> ColumnDefaults;
  std::vector<int32_t> VisibleList;
  int32_t VisibleCount = 0;
  int32_t ColumnCount() const { return int32_t(Columns.size()); }
  int32_t DataRows = 0;
  int32_t Mode() const { return mode_; }
  int32_t ModeBeforeNewRow = 0;
  int32_t NewRowColumn = 0;
  // 0 idle, 1 copying, 2 paste check over the selection, 3 paste check
  // appending, 4 paste writing over the selection, 5 paste writing appending.
  uint8_t BulkState = 0;
  bool Modified = false;
  bool NoNewRows = false;
  bool AppendDirect = false;
  int32_t KeyColumns = 0;
  std::string PrintMask;
  std::vector<int32_t> PrintWidths;
  // Width per display column of the table on paper, set by the page
  // composer's layout and used when its pages are drawn.
  std::vector<int32_t> PrintedWidths;
  int32_t RowTitleColumn = 0;
  std::string RowTitleFormat;
  std::string Title1, Title2;
  // The printed table's caption and remark are its two title lines.
  const std::string& TableCaption() const { return Title1; }
  void SetTableCaption(const std::string& text) { Title1 = text; }
  const std::string& TableRemark() const { return Title2; }
  void SetTableRemark(const std::string& text) { Title2 = text; }
  // Print the caption and remark above the table.
  bool TitleRequired = false;
  // In a list of printed grids this one stands for a page break.
  bool PageBreakMarker = false;
  std::string StatusText;
  HWND FocusPartner = nullptr;
  TColor BarColor = clSilver;
  TColor DataTextColor = clBlack;
  int32_t PreferredWidth = 0;
  TStringList* SnapshotList() const { return snapshot_.get(); }

  // ---- Events -------------------------------------------------------------------
  TCellReadEvent OnRead;
  TDblReadEvent OnReadDouble;
  // What ReadColumnRun asks (see there); unset, every cell is read alone.
  TColumnReadEvent OnReadColumn;
  TCellWriteEvent OnWriting;
  TDblWriteEvent OnWritingDouble;
  TRowEndEvent OnRowEnd;
  TNotifyEvent OnRowChanged;
  TNotifyEvent OnNewRow;
  TDeleteEvent OnDeleteRows;
  TConfirmEvent OnDeleting;
  TReadColorEvent OnReadColor;
  TCellDialogEvent OnDialog;
  TComboEvent OnCombo;
  TClipboardEvent OnClipboardError;
  TBool2Event OnPasting;
  TConversionEvent OnTEXConv;
  TConversionEvent OnCreateIndex;
  TRClickEvent OnRightClick;
  TNotifyEvent OnChangeSelection;
  TNotifyEvent OnEditing;
  TNotifyEvent OnEdited;
  TNotifyEvent OnEscaped;
  TNotifyEvent OnModeChanged;
  TNotifyEvent OnNewWidth;
  TNotifyEvent OnPainting;
  // Set by the owners in code.
  TRowsCopiedEvent OnRowsCopied;
  TPasteRowsEvent OnPasteRows;
  TNotifyEvent OnSetupDone;
  TNotifyEvent OnRowsDeleted;
  TConversionEvent OnFileHeader;
  TProgressEvent OnProgress;
  TDefaultTextEvent OnDefaultText;
  THtmlHeaderEvent OnHtmlHeader;

  // ---- Virtual operations (the owners' interface) ------------------------------
  virtual void SetupColumns() {}
  virtual bool PasteTextAppends(std::string& text);
  virtual void RowsCopied(int32_t firstRow, int32_t count);
  virtual bool PasteRows(int32_t atRow, int32_t count, bool checkOnly);
  virtual void FreeRows() {}
  virtual void FillCombo(int32_t logicalColumn);
  virtual void CreateIndex(std::string& text);
  virtual void DefaultCellText(int32_t row, int32_t logicalColumn, std::string& text);
  virtual void RowsDeleted();
  virtual void DeleteRowData(int32_t firstRow, int32_t& count);
  virtual bool CellDialog(std::string& text);
  virtual void NewRow();
  virtual void AfterPaste() {}
  virtual void ReadCell(int32_t row, int32_t logicalColumn, std::string& text);
  virtual double ReadCellValue(int32_t row, int32_t logicalColumn);
  // The texts of rows firstRow .. firstRow + count - 1 of a logical column,
  // each as ReadCell gives it, added to run; false where the owner does not
  // read the column so, whose cells are then read one by one. The exports
  // ask from worker threads, for several runs at once, while the calling
  // thread reads other columns by ReadCell: it must only read, and use
  // nothing ReadCell changes.
  virtual bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run);
  // Called by the exports on their own thread for each run of rows before
  // the workers ask ReadColumnRun for it: an owner whose rows are read
  // through its stores reads them here, so that the workers only format.
  virtual void PrepareColumnRuns(int32_t /*firstRow*/, int32_t /*count*/) {}
  // Called by the exports on their own thread when their reading ends
  // (also when it fails): no run prepared is asked for any more, so that an
  // owner drops what it kept of them.
  virtual void EndColumnRuns() {}
  // The texts of a run of rows of a logical column that the owner reads
  // only on the exports' own thread (it reads the model or the text
  // tables), each as ReadCell gives it, added to run; asked after
  // PrepareColumnRuns for the same run, so that the rows are found once for
  // all such columns, and for a column of a run that ReadColumnRun refused
  // (a row of it needs this thread). False where the owner does not read
  // the column so, whose cells are then read one by one.
  virtual bool ReadColumnRunHere(int32_t /*firstRow*/, int32_t /*count*/, int32_t /*logicalColumn*/,
                                 TCellRun& /*run*/) {
    return false;
  }
  // The characters of a text that the logical column shows in some row of
  // the table, known before the rows are read (the widest number of a
  // column of element numbers); 0 where not known. The exports lay out the
  // rows they write while they still read by the widths so far, widened to
  // these, so that a column whose widest text stands near the table's end
  // does not void that layout. The file is always laid out by the texts
  // read: a width no text reaches only costs the early layout.
  virtual size_t KnownColumnTextWidth(int32_t /*logicalColumn*/) { return 0; }
  // The rows among which the logical column's widest text stands, as the
  // owner tells before the rows are read (the rows of a column's least and
  // greatest value), added to rows; false where it cannot tell. Where every
  // shown column answers, the text and dBASE exports lay the file out by
  // the widths of those rows' texts and write each chunk of rows as soon as
  // it is read, keeping none; should a text then turn out wider, that file
  // is given up and the table exported again the usual way.
  virtual bool WidestTextRows(int32_t /*logicalColumn*/, std::vector<int32_t>& /*rows*/) { return false; }
  virtual void RowChanged();
  virtual TGridFrissites RowEnd();
  virtual TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text);
  virtual TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value);
  virtual void GetRowTitle(int32_t row, std::string& text);
  virtual bool GetStatusText(std::string& text, int32_t row, int32_t column);
  virtual void RefreshRows() {}
  virtual bool CheckState() { return true; }
  virtual void GoToRow(int32_t row);
  // 0 imported; 1 no such file; 2 cannot be opened; 3 the fields do not fit
  // the columns; 4 a record was refused; 5 the file is damaged or empty.
  virtual int32_t ImportDbf(const std::string& fileName, int32_t& fieldCount);
  virtual void LeaveEmptyMode();
  virtual void LoadRows() {}

  // ---- Columns ---------------------------------------------------------------------
  void SetColumnCount(int32_t count);
  void SetColumn(int32_t index, bool visible, bool editable, uint8_t kind, int32_t maxLength, int32_t decimals,
                 uint8_t alignment, const std::string& caption, const std::string& longName, int32_t width);
  void UpdateVisibleColumns(bool resetWidths);
  void SetVisibleColumns(const int32_t* list, int32_t lastIndex);
  void ShowAllColumns();
  bool IsColumnPrinted(int32_t gridColumn) const;
  // A printed table too wide for the page is preferably cut after a marked
  // column. The marks lie in PrintMask: one '+' or '-' (or '1' or '0') per
  // logical column, or a comma list of the marked logical columns.
  bool IsSplitColumn(int32_t gridColumn) const;
  void SetSplitColumns(const std::vector<int32_t>& logicalColumns);
  void SetAllSplitColumns();
  // A visible column caption has two lines.
  bool TwoLineHeader() const;
  bool IsKeyColumn(int32_t gridColumn) const;
  int32_t KeyColumnCount() const;
  int32_t PrintColumnWidth(int32_t gridColumn) const;
  void InvalidatePrintWidths();
  void ResetColumnVisibility();
  void RestoreColumns();
  // The rebuild of an owner: FreeRows, SetupColumns, LoadRows, then mode 2
  // when no data row exists, else mode 0.
  void Rebuild();

  // Column queries by grid column.
  bool ColumnEditable(int32_t gridColumn) const;
  uint8_t ColumnKind(int32_t gridColumn) const;
  uint8_t ColumnAlignment(int32_t gridColumn) const;
  bool IsSpecialColumn(int32_t gridColumn) const;
  int32_t CurrentLogicalColumn() const;
  int32_t LogicalColumn(int32_t gridColumn) const;
  int32_t FirstEditableColumn() const;
  int32_t LastEditableColumn() const;
  int32_t FirstValidColumn(int32_t row);

  void GetColumnCaption(int32_t logicalColumn, std::string& text) const;
  void GetCaptionLines(int32_t gridColumn, std::string& line1, std::string& line2) const;
  void GetColumnCaptionLines(int32_t logicalColumn, std::string& line1, std::string& line2) const;

  // ---- Rows and modes -----------------------------------------------------------
  void SetDataRowCount(int32_t count);
  int32_t DataRowCount() const { return RowCount() - FixedRows(); }
  void SetMode(int32_t mode);
  // Adds rows (within MaxRow); count becomes the number added.
  void AddRows(int32_t& count);
  void AppendRow();
  void CancelNewRow();
  // False when nothing was done (no such row, or the owner said no).
  bool DeleteRows(int32_t first, int32_t last);
  void DeleteSelectedRows();

  // ---- Cells -----------------------------------------------------------------------
  void GetCellText(int32_t row, int32_t gridColumn, bool forPrint, int32_t& code, std::string& text);
  void GetColumnCellText(int32_t row, int32_t logicalColumn, bool forPrint, int32_t& code, std::string& text);
  bool IsInvalidCell(int32_t row, int32_t gridColumn);
  TGridFrissites WriteCellText(int32_t row, int32_t logicalColumn, const std::string& text);
  TGridFrissites WriteCellNumber(int32_t row, int32_t logicalColumn, double value);
  void InvalidateRange(const TGridRect& cells);
  void RepaintBy(TGridFrissites what, int32_t gridColumn, int32_t row);

  // Assign helpers of the owners' write events: store and set Modified only
  // when the value changes.
  bool AssignByte(uint8_t& field, uint8_t value);
  bool AssignFlag(bool& field, bool value);
  bool AssignInteger(int32_t& field, int32_t value);
  bool AssignSingle(float& field, float value);
  bool AssignDouble(double& field, double value);
  bool AssignShortString(std::string& field, const std::string& value, int32_t maxLength);
  bool AssignVector(TVector3& field, const TVector3& value);

  void TableSetupDone();
  static void AppendToLines(std::string& text, const std::string& suffix);
  int32_t TotalRowsHeight() const;

  // ---- Selection and navigation ---------------------------------------------
  // The selection in grid cells; it may take in the header row and column.
  TGridRect Selection() const { return selection_; }
  void SetSelection(const TGridRect& r);
  void SelectAllCells(bool all);
  bool AllSelected() const;
  void ScrollToEnd();
  // Moves the current cell; without force the commit check may refuse.
  bool MoveToCell(int32_t row, int32_t column, bool force);
  void HideEditors();
  void ShowCellEditor();
  // The text describing a cell (the status line and the hint).
  std::string CellDescription(int32_t row, int32_t gridColumn, bool forHint);
  // The hint of the cell under the mouse: false while selecting or sizing.
  bool CellHint(int x, int y, std::string& text, TRect& cell);
  void HideWithCombo();
  // Commit of the editor and move on (Enter, Tab).
  void CommitAndMove();
  TTmrInplaceEdit* Editor() const { return static_cast<TTmrInplaceEdit*>(InplaceEditor()); }
  // The control is the active control of the grid's form.
  bool ActiveIs(const TWinControl* c) const;
  // The grid or its editor has the focus.
  bool GridHasFocus() const;
  // The editor lost the focus (to the grid or elsewhere).
  void EditorLeft();

  // ---- Clipboard ---------------------------------------------------------------------
  void CopyToClipboard();
  bool PasteFromClipboard();
  bool CanPaste();
  int32_t FillSelectedColumn(const std::string& text);
  int32_t FillValueCombo(TTmrCombo* combo, std::string& common);
  int32_t PrepareColumnCombo(TTmrCombo* combo);
  static bool IsCoordinateText(const std::string& text);

  // ---- Files -------------------------------------------------------------------------
  void ExportHtml(const std::string& fileName);
  void ExportText(const std::string& fileName);
  void ExportDbf(const std::string& fileName);
  std::unique_ptr<TStringList> SaveToStringList();
  bool SaveToTextFile(const std::string& fileName);
  // False (and nothing changed) when the list is not a whole snapshot head;
  // cell lines missing at its end read as empty cells.
  bool LoadFromStringList(const TStrings& list);
  bool LoadFromTextFile(const std::string& fileName);
  bool HasSnapshot() const { return snapshot_ != nullptr; }
  // The most bytes of cell texts the text and dBASE exports keep between
  // their two passes, so that each cell is read once; the rows past it are
  // read again. 0: a quarter of the free memory.
  size_t ExportKeepLimit = 0;
  // The worker threads of the text and dBASE exports, which read runs of
  // rows and format the file's chunks (a thread of its own writes them).
  // 0: one per processor, up to eight.
  int32_t ExportWorkers = 0;
  // Widths of the listing columns, in characters (see the text export).
  int32_t ColumnTextWidth(int32_t gridColumn);
  std::vector<int32_t> ColumnTextWidths();

  // ---- Painting --------------------------------------------------------------------
  void UpdateColumnWidths();

  // TComboGridHost
  int32_t GridMode() const override { return mode_; }
  void GridKeyDown(WORD& key, TShiftState shift) override;

 // The window exists once the grid has a parent: the owner's SetupColumns
  // runs then.
  void SetParent(TWinControl* p) override;

 protected:
  void DrawCell(int c, int r, TRect rect, TGridDrawState state) override;
  bool SelectCell(int c, int r) override;
  std::string GetEditText(int c, int r) override;
  void SetEditText(int c, int r, const std::string& value) override;
  bool CanEditShow() const override;
  TInplaceEdit* CreateEditor() override;
  bool CanEditAcceptKey(char32_t) override { return true; }
  bool CanGridAcceptKey(WORD key, TShiftState shift) override;
  void ColWidthsChanged() override;
  void TopLeftChanged() override;
  void SizeChanged(int oldColCount, int oldRowCount) override;
  // Enter on a colour, check box or dialog cell is the grid's own key, not
  // the form's default button.
  bool WantsKey(WORD key) const override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void DblClick() override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* c, TOperation op) override;

  friend class TTmrInplaceEdit;

 private:
  // Painting parts.
  void DrawHeaderCell(int c, const TRect& rect);
  void DrawRowHeaderCell(int r, const TRect& rect, bool selected);
  void DrawDataCell(int c, int r, const TRect& rect, bool selected, bool focused);
  void DrawCellText(const TRect& rect, const std::string& text, uint8_t alignment, bool markup, bool& overflow);
  void DrawHLine(int y, int x0, int x1, TColor color, int width = 1);
  void DrawInvalid(const TRect& rect, bool selected, int32_t code);
  void DrawImage(int32_t index, int x, int y);
  bool CellSelected(int c, int r) const;

  // Editing parts.
  void AfterSelection();
  bool CommitCell();
  void NextCell(bool wrap);
  void PreviousCell(bool wrap);
  bool FindEditable(int32_t fromRow, int32_t fromColumn, bool forward, int32_t& row, int32_t& column, bool allRows);
  void PickColour();
  void ToggleCheck();
  void OpenCellDialog();
  bool ShowCombo();
  void PlaceCombo();
  void HideCombo();
  void ComboKeyDown(WORD& key, TShiftState shift);
  void ComboKeyPress(char32_t& key);
  void ComboChange();
  void EndRow();
  void SetStatusText(int32_t row, int32_t gridColumn);
  void AutoScrollTick();
  void ScrollIntoView(int32_t column, int32_t row);
  void ApplyMouseSelection(int32_t c, int32_t r);
  void PostShowEditor();

  // Clipboard parts (SajatGridClipboard.cpp).
  struct TPaste;
  bool Paste(bool checkOnly);
  bool PasteCells(TPaste& p, bool checkOnly);
  bool CellPass(TPaste& p, int32_t firstRow, int32_t firstColumn, int32_t rowsExisting);
  bool TypeCheck(TPaste& p, int32_t firstColumn);
  std::vector<uint8_t> CopyText(const TGridRect& sel);

  // The rest of GetColumnCellText for a data cell's text as its owner gave it.
  void ShownCellText(int32_t logicalColumn, bool forPrint, int32_t& code, std::string& text);
  // A number's leading minus as printed tables show it; false when there is none.
  bool PrintMinus(int32_t logicalColumn, std::string& text) const;

  // Export parts (SajatGridFiles.cpp).
  struct TExportCells;
  std::string ExportCellText(int32_t row, int32_t gridColumn, int32_t& code, bool forPrint = false);
  // The rest of ExportCellText for a data cell's shown text.
  void FinishExportText(int32_t gridColumn, std::string& text);
  // The listing widths; each cell's text (as printed when printed is set)
  // goes into keep, as far as it takes them, for the writing pass.
  std::vector<int32_t> ExportWidths(TExportCells* keep, bool printed);
  static std::vector<int32_t> ExportWidthsOf(const std::vector<size_t>& widths);
  // ExportWidths' reading into keep where some columns (byRuns) are read by
  // ReadColumnRun: those on worker threads, a chunk of rows at a time, the
  // others here by read(row, gridColumn, given, width), which takes the
  // cell's text from ReadCell (given null) or as given by ReadColumnRunHere,
  // widens width by the cell and answers its text to keep.
  struct TExportChunk;
  using TMeasuredRead = std::function<const std::string&(int32_t, int32_t, const std::string_view*, size_t&)>;
  void ReadExportChunks(TExportCells& keep, const std::vector<char>& byRuns, const std::vector<char>& number,
                        const std::vector<int32_t>& logical, bool printed, std::vector<size_t>& widths,
                        const TMeasuredRead& read);
  std::string ConvertTex(std::string s);

  // Rows added or removed by the VCL grid's row count.
  void ApplyRowCount(int32_t rows);
  // The data rows do not all fit: a vertical scroll bar shows.
  bool RowsOverflow() const;

  bool autoSize_ = false;
  TFont gridFont_;
  TFont fejlecFont_;
  TImageList* images_ = nullptr;
  TTmrCombo* combo_ = nullptr;
  TTablaTipus tablaTipus_ = ttBovitheto;
  int32_t mode_ = 0;
  std::unique_ptr<TStringList> snapshot_;
  int32_t snapshotFirstCell_ = 0;
  TTEX tex_;
  std::unique_ptr<TBitmap> measure_;
  TTimer* scrollTimer_ = nullptr;
  TGridRect selection_{1, 1, 1, 1};
  bool windowCreated_ = false;
  bool deleting_ = false;
  bool bulk_ = false;
  bool writing_ = false;
  bool mouseSelecting_ = false;
  bool selectingAllowed_ = true;
  bool computingWidths_ = false;
  bool inCommit_ = false;
  bool editorMode_ = false;
  bool postedShow_ = false;
  // Mouse selection: the anchor cell, the last mouse position and the
  // directions the timer scrolls in.
  int32_t anchorCol_ = 1, anchorRow_ = 1;
  int32_t mouseX_ = 0, mouseY_ = 0;
  bool scrollUp_ = false, scrollDown_ = false, scrollLeft_ = false, scrollRight_ = false;
  bool clickDown_ = false;
  int32_t clickCol_ = -1, clickRow_ = -1;
  bool sizingByUser_ = false;
  bool vScrollBar_ = false;
  bool comboFilling_ = false;
};
