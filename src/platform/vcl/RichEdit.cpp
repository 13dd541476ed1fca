/*
 * Holds the text and its formats in a QTextEdit's document and translates between that and the
 * program's own format types on every access. Loading runs from file bytes through the RTF reader
 * to a TRichDocument and then into blocks, lists and fragments; saving walks the blocks back the
 * same way. Properties a fragment lacks are filled from def_. Qt's change signals drive Modified
 * and the events, except while setting_ is true: the two bulk setters raise it, fill the document,
 * lower it, and then call OnChange themselves.
 */
#include "platform/vcl/RichEdit.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/SysCodePage.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/RichEditFormat.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// The cast is unchecked; it holds because the constructor attaches a widget derived from
// QTextEdit.
QTextEdit* RichEditWidget(QWidget* w) { return static_cast<QTextEdit*>(w); }

enum : unsigned {
  kRichEditFont = 1,
  kRichEditSize = 2,
  kRichEditBold = 4,
  kRichEditItalic = 8,
  kRichEditUnderline = 16,
  kRichEditColor = 32,
  kRichEditAll = 63,
};

// Plain colours carry red in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor RichEditQColor(uint32_t c) {
  if (c & kSystemColorFlag) return ToQColor(c);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Only the fields named in the mask become properties of the result. Merged into existing text, it
// therefore leaves the other properties as they are.
QTextCharFormat RichEditToQt(const TRichCharFormat& f, unsigned fields = kRichEditAll) {
  QTextCharFormat q;
  if (fields & kRichEditFont) q.setFontFamilies({QString::fromStdString(f.FontName)});
  // Half points to points, so 21 gives 10.5. The lower bound keeps the size above zero, which Qt
  // requires.
  if (fields & kRichEditSize) q.setFontPointSize(std::max(f.SizeHalfPt, 1) / 2.0);
  if (fields & kRichEditBold) q.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
  if (fields & kRichEditItalic) q.setFontItalic(f.Italic);
  if (fields & kRichEditUnderline) q.setFontUnderline(f.Underline);
  if (fields & kRichEditColor) {
    // The automatic colour is written as an empty brush, not left out, so that merging it replaces
    // a colour the text already has. RichEditFromQt reads the empty brush back as kRichAutoColor.
    if (f.Color == kRichAutoColor)
      q.setForeground(QBrush());
    else
      q.setForeground(RichEditQColor(f.Color));
  }
  return q;
}

// Properties the format leaves unset are the default's.
TRichCharFormat RichEditFromQt(const QTextCharFormat& q, const TRichCharFormat& def) {
  TRichCharFormat f = def;
  if (q.hasProperty(QTextFormat::FontFamilies)) {
    QStringList fam = q.fontFamilies().toStringList();
    // Only the first family of a list survives; an empty name leaves the default's.
    if (!fam.isEmpty() && !fam.front().isEmpty()) f.FontName = fam.front().toStdString();
  }
  if (q.hasProperty(QTextFormat::FontPointSize) && q.fontPointSize() > 0)
    f.SizeHalfPt = int32_t(std::lround(q.fontPointSize() * 2));
  // The weight shrinks to a yes or no: DemiBold and heavier are bold, Medium is not.
  if (q.hasProperty(QTextFormat::FontWeight)) f.Bold = q.fontWeight() >= QFont::DemiBold;
  if (q.hasProperty(QTextFormat::FontItalic)) f.Italic = q.fontItalic();
  // Qt may record underlining under either property, so both are asked before the default's value
  // is kept.
  if (q.hasProperty(QTextFormat::FontUnderline) || q.hasProperty(QTextFormat::TextUnderlineStyle))
    f.Underline = q.fontUnderline();
  if (q.hasProperty(QTextFormat::ForegroundBrush)) {
    QBrush b = q.foreground();
    if (b.style() == Qt::NoBrush) {
      f.Color = kRichAutoColor;
    } else {
      QColor c = b.color();
      f.Color = uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
    }
  }
  return f;
}

Qt::Alignment RichEditQtAlign(TRichAlign a) {
  switch (a) {
    case TRichAlign::raCenter: return Qt::AlignHCenter;
    case TRichAlign::raRight: return Qt::AlignRight;
    case TRichAlign::raJustify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
  }
}

// Masking first drops the vertical flags. A value with none of the tested flags counts as left.
TRichAlign RichEditAlign(Qt::Alignment a) {
  a &= Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter) return TRichAlign::raCenter;
  if (a & Qt::AlignJustify) return TRichAlign::raJustify;
  if (a & (Qt::AlignRight | Qt::AlignTrailing)) return TRichAlign::raRight;
  return TRichAlign::raLeft;
}

// "\r\n" and "\r" as "\n", which the document takes for a paragraph end.
QString RichEditLines(const std::string& s) {
  std::string t;
  t.reserve(s.size());
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '\r') {
      t += '\n';
      // Skips the second half of a pair, so "a\r\nb" gives one paragraph end while "a\r\rb" gives
      // two. The bounds test covers a "\r" that ends the text.
      if (k + 1 < s.size() && s[k + 1] == '\n') ++k;
    } else {
      t += s[k];
    }
  }
  return QString::fromStdString(t);
}

// Qt marks paragraph ends in selected text with U+2029 and line breaks inside a paragraph with
// U+2028. Both become one "\n", so the length in characters stays the same, but the two can no
// longer be told apart.
std::string RichEditPlain(QString s) {
  s.replace(QChar::ParagraphSeparator, u'\n');
  s.replace(QChar::LineSeparator, u'\n');
  return s.toStdString();
}

// Plain text files of the old program are in its Windows code page.
constexpr int kRichEditOldTextCodePage = 1250;

// The lead byte gives the sequence length, and each following byte must have the form 10xxxxxx.
// The bytes E9 74 at the end of a text fail, because E9 asks for three bytes and two are left.
// Empty and pure ASCII input pass.
bool RichEditIsUtf8(std::string_view s) {
  size_t p = 0;
  while (p < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[p]);
    int len = c < 0x80 ? 1 : (c >= 0xC2 && c < 0xE0) ? 2 : (c >= 0xE0 && c < 0xF0) ? 3 : (c >= 0xF0 && c < 0xF5) ? 4 : 0;
    if (len == 0 || p + size_t(len) > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[p + size_t(k)]) & 0xC0) != 0x80) return false;
    p += size_t(len);
  }
  return true;
}

}  // namespace

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 185;
  height_ = 89;
  defaultColor_ = clWindow;
  color_ = clWindow;
  clickOnMouseUp_ = true;
  auto* w = new TBridged<QTextEdit>;
  w->control = this;
  w->setTabChangesFocus(true);
  w->setAcceptRichText(true);
  w->document()->setDefaultFont(QFont(QString::fromStdString(def_.FontName), def_.SizeHalfPt / 2));
  // The kept page lines belong to the old text, so they are dropped even while a bulk setter runs;
  // only the Modified mark and the event are held back then.
  QObject::connect(w, &QTextEdit::textChanged, [this] {
    formatCache_.reset();
    if (setting_) return;
    Changed();
  });
  // Connected to two signals, so a single user action can call OnSelectionChange twice.
  auto sel = [this] {
    if (!setting_ && OnSelectionChange) OnSelectionChange(this);
  };
  QObject::connect(w, &QTextEdit::cursorPositionChanged, sel);
  QObject::connect(w, &QTextEdit::selectionChanged, sel);
  AttachWidget(w);
  // Works on widget_, so it must follow AttachWidget. It brings the palette in line with the
  // field's initial value.
  SetHideSelection(hideSelection_);
}

// Defined here because destroying the unique_ptr needs the complete TRichFormatCache, which the
// class's header only declares.
TRichEdit::~TRichEdit() = default;

// Modified is set first, so the OnChange handler already sees it true.
void TRichEdit::Changed() {
  Modified = true;
  if (OnChange) OnChange(this);
}

bool TRichEdit::LoadRtf(const std::string& rtf) {
  TRichDocument doc;
  // Parsing goes into a local document, so a failure leaves the control untouched.
  if (!ReadRichRtf(rtf, doc)) return false;
  SetDocument(doc);
  return true;
}

std::string TRichEdit::SaveRtf() const { return WriteRichRtf(Document()); }

bool TRichEdit::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  if (LoadRtf(bytes)) return true;
  // Left in, the UTF-8 byte order mark would become the first character of the text.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  SetText(RichEditIsUtf8(bytes) ? bytes : sys::CodePageToUtf8(bytes, kRichEditOldTextCodePage));
  return true;
}

bool TRichEdit::SaveToFile(const std::string& path, std::string* error) const {
  const std::string rtf = SaveRtf();
  sys::AtomicFile out;
  // The chain stops at the first failure, so Commit runs only after the whole text was written.
  if (out.Open(path) && out.Write(rtf.data(), int64_t(rtf.size())) && out.Commit()) return true;
  if (error) *error = path + ": " + out.ErrorText();
  return false;
}

TRichDocument TRichEdit::Document() const {
  TRichDocument doc;
  doc.DefaultFont = def_.FontName;
  const QTextDocument* d = RichEditWidget(widget_)->document();
  for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
    TRichParagraph p;
    p.Align = RichEditAlign(b.blockFormat().alignment());
    p.Bullet = b.textList() != nullptr;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment fr = it.fragment();
      if (!fr.isValid() || fr.length() == 0) continue;
      TRichCharFormat f = RichEditFromQt(fr.charFormat(), def_);
      std::string text = fr.text().toStdString();
      // Qt also splits fragments on differences TRichCharFormat cannot hold, such as DemiBold
      // beside Bold. Neighbours that read back equal are joined into one run.
      if (!p.Runs.empty() && p.Runs.back().Format == f)
        p.Runs.back().Text += text;
      else
        p.Runs.push_back(TRichRun{std::move(f), std::move(text)});
    }
    doc.Paragraphs.push_back(std::move(p));
  }
  return doc;
}

void TRichEdit::SetDocument(const TRichDocument& doc) {
  auto* w = RichEditWidget(widget_);
  QTextDocument* d = w->document();
  setting_ = true;
  def_.FontName = doc.DefaultFont;
  d->clear();
  d->setDefaultFont(QFont(QString::fromStdString(def_.FontName), std::max(def_.SizeHalfPt / 2, 1)));
  // Loading is no step to undo.
  const bool undo = d->isUndoRedoEnabled();
  d->setUndoRedoEnabled(false);
  QTextCursor c(d);
  // One edit block: the editor lays the text out once, not per run.
  c.beginEditBlock();
  bool first = true;
  for (const TRichParagraph& p : doc.Paragraphs) {
    QTextBlockFormat bf;
    bf.setAlignment(RichEditQtAlign(p.Align));
    // A cleared document still has one block, which takes the first paragraph; inserting a block
    // for it would leave an empty paragraph in front.
    if (first)
      c.setBlockFormat(bf);
    else
      c.insertBlock(bf, RichEditToQt(def_));
    first = false;
    for (const TRichRun& r : p.Runs) {
      if (r.Text.empty()) continue;
      // A line end inside a paragraph's text breaks the line; the paragraph
      // stays one.
      QString t = QString::fromStdString(r.Text);
      // Pairs go first, or "\r\n" would turn into two line breaks. No paragraph end may remain,
      // since insertText would start a new block there and the list loop below, which pairs blocks
      // with paragraphs by count, would slip.
      t.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
      t.replace(u'\r', QChar::LineSeparator);
      t.replace(u'\n', QChar::LineSeparator);
      t.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
      c.insertText(t, RichEditToQt(r.Format));
    }
  }
  // Bulleted paragraphs that follow each other form one list.
  QTextList* list = nullptr;
  size_t k = 0;
  for (QTextBlock b = d->begin(); b.isValid() && k < doc.Paragraphs.size(); b = b.next(), ++k) {
    if (!doc.Paragraphs[k].Bullet) {
      // Ends the current list, so bullets on both sides of a plain paragraph form two lists.
      list = nullptr;
      continue;
    }
    if (list) {
      list->add(b);
    } else {
      QTextCursor bc(b);
      list = bc.createList(QTextListFormat::ListDisc);
    }
  }
  // Must come while setting_ is still true, as the document reports its changes when the edit
  // block ends.
  c.endEditBlock();
  d->setUndoRedoEnabled(undo);
  d->clearUndoRedoStacks();
  d->setModified(false);
  w->moveCursor(QTextCursor::Start);
  setting_ = false;
  Modified = false;
  if (OnChange) OnChange(this);
}

std::string TRichEdit::Text() const {
  const QTextDocument* d = RichEditWidget(widget_)->document();
  std::string out;
  for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
    if (b != d->begin()) out += '\n';
    out += RichEditPlain(b.text());
  }
  return out;
}

void TRichEdit::SetText(const std::string& s) {
  auto* w = RichEditWidget(widget_);
  setting_ = true;
  w->document()->clear();
  QTextCursor c(w->document());
  c.insertText(RichEditLines(s), RichEditToQt(def_));
  w->document()->clearUndoRedoStacks();
  w->moveCursor(QTextCursor::Start);
  setting_ = false;
  Modified = false;
  if (OnChange) OnChange(this);
}

// Qt counts the final paragraph's end too: an empty document has a count of 1 and so a length of
// 0.
int TRichEdit::GetTextLen() const { return RichEditWidget(widget_)->document()->characterCount() - 1; }

void TRichEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  RichEditWidget(widget_)->setReadOnly(v);
}

void TRichEdit::SetWordWrap(bool v) {
  wordWrap_ = v;
  RichEditWidget(widget_)->setLineWrapMode(v ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TRichEdit::SetScrollBars(TScrollStyle s) {
  scrollBars_ = s;
  bool h = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
  bool v = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
  RichEditWidget(widget_)->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  RichEditWidget(widget_)->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TRichEdit::SetHideSelection(bool v) {
  hideSelection_ = v;
  // Unfocused, the selection shows only when it is not to be hidden.
  QPalette pal = widget_->palette();
  // The colours come from the application's palette, not the widget's, whose inactive highlight
  // may be the transparent one set here earlier.
  QPalette active = QApplication::palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight,
               v ? QColor(Qt::transparent) : active.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               v ? active.color(QPalette::Active, QPalette::Text)
                 : active.color(QPalette::Active, QPalette::HighlightedText));
  widget_->setPalette(pal);
}

int TRichEdit::SelStart() const { return RichEditWidget(widget_)->textCursor().selectionStart(); }

int TRichEdit::SelLength() const {
  QTextCursor c = RichEditWidget(widget_)->textCursor();
  return c.selectionEnd() - c.selectionStart();
}

void TRichEdit::SetSelStart(int i) {
  auto* w = RichEditWidget(widget_);
  QTextCursor c = w->textCursor();
  // Moving without KeepAnchor drops the selection, so a caller sets SelStart first and SelLength
  // after it.
  c.setPosition(std::clamp(i, 0, GetTextLen()));
  w->setTextCursor(c);
}

void TRichEdit::SetSelLength(int n) {
  auto* w = RichEditWidget(widget_);
  QTextCursor c = w->textCursor();
  int start = c.selectionStart();
  c.setPosition(start);
  // With 8 characters, start 3 and n 10, the selection ends at 8 and has length 5. A negative n
  // counts as 0 and leaves just the caret.
  c.setPosition(std::clamp(start + std::max(n, 0), 0, GetTextLen()), QTextCursor::KeepAnchor);
  w->setTextCursor(c);
}

std::string TRichEdit::SelText() const { return RichEditPlain(RichEditWidget(widget_)->textCursor().selectedText()); }

// Runs without setting_, so it counts as an edit and sets Modified. The changed cursor is handed
// back because textCursor returns a copy.
void TRichEdit::SetSelText(const std::string& s) {
  auto* w = RichEditWidget(widget_);
  QTextCursor c = w->textCursor();
  c.insertText(RichEditLines(s));
  w->setTextCursor(c);
}

void TRichEdit::SelectAll() { RichEditWidget(widget_)->selectAll(); }

TRichCharFormat TRichEdit::DefAttributes() const { return def_; }

void TRichEdit::SetDefAttributes(const TRichCharFormat& f) {
  def_ = f;
  // A new default font alters the line layout without any edit to the text, so the cache is
  // dropped directly.
  formatCache_.reset();
  auto* w = RichEditWidget(widget_);
  QFont font(QString::fromStdString(f.FontName));
  font.setPointSizeF(std::max(f.SizeHalfPt, 1) / 2.0);
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  w->document()->setDefaultFont(font);
  // An empty document has no text to carry a format, so the caret's is set for what is typed next.
  // Text put in by SetText carries every property explicitly and keeps its look when the defaults
  // change later.
  if (w->document()->isEmpty()) w->setCurrentCharFormat(RichEditToQt(f));
}

TRichCharFormat TRichEdit::SelAttributes() const {
  auto* w = RichEditWidget(widget_);
  QTextCursor c = w->textCursor();
  if (!c.hasSelection()) return RichEditFromQt(w->currentCharFormat(), def_);
  QTextCursor at(w->document());
  // A cursor's charFormat describes the character before it, so position 5 reads the first
  // character of a selection starting at 4.
  at.setPosition(c.selectionStart() + 1);
  return RichEditFromQt(at.charFormat(), def_);
}

// With nothing selected, the merge changes the format that the next typed text takes.
void TRichEdit::ApplyCharFormat(const TRichCharFormat& f, unsigned fields) {
  RichEditWidget(widget_)->mergeCurrentCharFormat(RichEditToQt(f, fields));
}

void TRichEdit::SetSelAttributes(const TRichCharFormat& f) { ApplyCharFormat(f, kRichEditAll); }

void TRichEdit::SetSelBold(bool v) {
  TRichCharFormat f;
  f.Bold = v;
  // The other fields of f hold mere initial values; the mask keeps them out of the text.
  ApplyCharFormat(f, kRichEditBold);
}

void TRichEdit::SetSelItalic(bool v) {
  TRichCharFormat f;
  f.Italic = v;
  ApplyCharFormat(f, kRichEditItalic);
}

void TRichEdit::SetSelUnderline(bool v) {
  TRichCharFormat f;
  f.Underline = v;
  ApplyCharFormat(f, kRichEditUnderline);
}

void TRichEdit::SetSelFontName(const std::string& name) {
  TRichCharFormat f;
  f.FontName = name;
  ApplyCharFormat(f, kRichEditFont);
}

// Rounds down: 21 half points answer 10.
int TRichEdit::SelFontSize() const { return SelAttributes().SizeHalfPt / 2; }

void TRichEdit::SetSelFontSize(int points) {
  TRichCharFormat f;
  f.SizeHalfPt = std::clamp(points, 1, 1638) * 2;
  ApplyCharFormat(f, kRichEditSize);
}

void TRichEdit::SetSelColor(uint32_t color) {
  TRichCharFormat f;
  f.Color = color == clDefault ? kRichAutoColor : color;
  ApplyCharFormat(f, kRichEditColor);
}

TRichAlign TRichEdit::Alignment() const {
  return RichEditAlign(RichEditWidget(widget_)->textCursor().blockFormat().alignment());
}

void TRichEdit::SetAlignment(TRichAlign a) {
  auto* w = RichEditWidget(widget_);
  QTextCursor c = w->textCursor();
  QTextBlockFormat bf;
  bf.setAlignment(RichEditQtAlign(a));
  // Merging changes the alignment alone; setting the whole block format would also lose the list
  // membership and indent.
  c.mergeBlockFormat(bf);
}

bool TRichEdit::Bullet() const { return RichEditWidget(widget_)->textCursor().currentList() != nullptr; }

void TRichEdit::SetBullet(bool v) {
  auto* w = RichEditWidget(widget_);
  QTextCursor c = w->textCursor();
  if (v) {
    if (!c.currentList()) c.createList(QTextListFormat::ListDisc);
    return;
  }
  QTextDocument* d = w->document();
  QTextBlock last = d->findBlock(c.selectionEnd());
  // Groups the removals into one undo step.
  c.beginEditBlock();
  for (QTextBlock b = d->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
    if (QTextList* l = b.textList()) {
      l->remove(b);
      QTextCursor bc(b);
      // Read after the removal on purpose: a format taken earlier would still name the list and
      // put the paragraph back into it. Qt moves the list's indent onto the removed block, hence
      // the reset to 0.
      QTextBlockFormat bf = b.blockFormat();
      bf.setIndent(0);
      bc.setBlockFormat(bf);
    }
    if (b == last) break;
  }
  c.endEditBlock();
}

bool TRichEdit::CanUndo() const { return RichEditWidget(widget_)->document()->isUndoAvailable(); }
// Undoing raises textChanged like typing does, so Modified becomes true even if the text is back
// to what was loaded.
void TRichEdit::Undo() { RichEditWidget(widget_)->undo(); }
bool TRichEdit::CanRedo() const { return RichEditWidget(widget_)->document()->isRedoAvailable(); }
void TRichEdit::Redo() { RichEditWidget(widget_)->redo(); }
void TRichEdit::CutToClipboard() { RichEditWidget(widget_)->cut(); }
void TRichEdit::CopyToClipboard() { RichEditWidget(widget_)->copy(); }
void TRichEdit::PasteFromClipboard() { RichEditWidget(widget_)->paste(); }
bool TRichEdit::CanPaste() const { return RichEditWidget(widget_)->canPaste(); }

int TRichEdit::FindText(const std::string& s, int start, int length, bool wholeWord, bool matchCase) const {
  if (s.empty() || length <= 0) return -1;
  const QTextDocument* d = RichEditWidget(widget_)->document();
  QTextDocument::FindFlags flags;
  if (wholeWord) flags |= QTextDocument::FindWholeWords;
  if (matchCase) flags |= QTextDocument::FindCaseSensitively;
  int from = std::clamp(start, 0, GetTextLen());
  QTextCursor found = d->find(QString::fromStdString(s), from, flags);
  // The search runs on to the end of the document, so a hit past the range is refused here. For
  // start 10 and length 5, a match over [11, 15) answers 11, while one over [12, 16) answers -1.
  // The first hit decides, since later ones end no earlier.
  if (found.isNull() || found.selectionEnd() > from + length) return -1;
  return found.selectionStart();
}
