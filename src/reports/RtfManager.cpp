#include "reports/RtfManager.h"

#include <cstring>
#include <iostream>
#include <string_view>

#include "foundation/stores/PackedFile.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextRtf.h"
#include "reports/StoreRunCheck.h"

namespace {

constexpr size_t kRtfManagerCaptionCut = 44;

bool RtfManagerIsTrimmed(unsigned char c) { return c <= ' '; }

// The longest start of s of at most n bytes that ends on a whole character.
std::string RtfManagerCutUtf8(const std::string& s, size_t n) {
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// One pass of the caption: the parts before each line end joined by blanks
// while the caption is short; the rest only when no line end was left.
std::string RtfManagerJoinLines(std::string text, std::string_view lineEnd) {
  std::string caption;
  size_t p;
  while ((p = text.find(lineEnd)) != std::string::npos) {
    if (caption.size() >= kRtfManagerCaptionCut) return caption;
    caption.append(text, 0, p);
    caption += ' ';
    text.erase(0, p + lineEnd.size());
  }
  caption += text;
  return caption;
}

// Whether the character that ends at s[n] is a blank, a control character or
// a line break inside a paragraph (U+2028); its byte length in `len`.
bool RtfManagerTrailingBlank(const std::string& s, size_t n, size_t& len) {
  if (n == 0) return false;
  if (static_cast<unsigned char>(s[n - 1]) <= ' ') {
    len = 1;
    return true;
  }
  if (n >= 3 && s.compare(n - 3, 3, "\xE2\x80\xA8") == 0) {
    len = 3;
    return true;
  }
  return false;
}

// Drops the blanks and line ends at the end of the text, keeping the format
// of everything before them. True when anything went.
bool RtfManagerTrimEnd(TRichDocument& doc) {
  bool changed = false;
  while (!doc.Paragraphs.empty()) {
    TRichParagraph& par = doc.Paragraphs.back();
    while (!par.Runs.empty()) {
      std::string& text = par.Runs.back().Text;
      size_t n = text.size(), len = 0;
      while (RtfManagerTrailingBlank(text, n, len)) n -= len;
      if (n < text.size()) {
        text.resize(n);
        changed = true;
      }
      if (!text.empty()) return changed;
      par.Runs.pop_back();
      changed = true;
    }
    // An empty last paragraph is an empty last line.
    if (doc.Paragraphs.size() == 1) return changed;
    doc.Paragraphs.pop_back();
    changed = true;
  }
  return changed;
}

// The edit's text without its trailing blanks and line ends.
void RtfManagerTrimEdit(TRichEdit& edit) {
  TRichDocument doc = edit.Document();
  if (RtfManagerTrimEnd(doc)) edit.SetDocument(doc);
}

}  // namespace

TRTFManager::TRTFManager(TKorvDataBase* database) : database_(database) {
  CreateWithIndex(int32_t(sizeof(TRTFTextRec)), 0, 0, 0, 0);
}

TRTFManager::~TRTFManager() = default;

void TRTFManager::NotifyChanged() {
  if (OnChanged) OnChanged();
}

bool TRTFManager::GetRec(int32_t b, TRTFTextRec& rec) const {
  std::memset(&rec, 0, sizeof rec);
  if (!ValidBlock(b)) return false;
  return GetItem(b, &rec);
}

void TRTFManager::PutRec(int32_t b, const TRTFTextRec& rec) {
  if (!ValidBlock(b)) return;
  // The run header stays the store's own.
  TRTFTextRec cur;
  GetItem(b, &cur);
  cur.Style = rec.Style;
  cur.Caption = rec.Caption;
  PutItem(b, &cur);
}

std::string TRTFManager::MakeCaption(const std::string& text) {
  size_t a = 0, e = text.size();
  while (a < e && RtfManagerIsTrimmed(static_cast<unsigned char>(text[a]))) ++a;
  while (e > a && RtfManagerIsTrimmed(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string caption = RtfManagerJoinLines(text.substr(a, e - a), "\r\n");
  caption = RtfManagerJoinLines(caption, "\r");
  // The edit control of this system ends its lines with a line feed alone.
  caption = RtfManagerJoinLines(caption, "\n");
  if (caption.size() > kRtfManagerCaptionCut) caption = RtfManagerCutUtf8(caption, kRtfManagerCaptionCut) + "...";
  return caption;
}

int32_t TRTFManager::AddRtf(const std::string& rtf, const std::string& plainText, int32_t style) {
  const int64_t b = AddBlob(int64_t(rtf.size()), rtf.data());
  if (b < 1 || b > INT32_MAX) return 0;
  TRTFTextRec rec{};
  rec.Style = style;
  rec.Caption.Set(MakeCaption(plainText));
  PutRec(int32_t(b), rec);
  NotifyChanged();
  return int32_t(b);
}

void TRTFManager::ReplaceRtf(int32_t b, const std::string& rtf, const std::string& plainText, int32_t style) {
  if (!ValidBlock(b)) return;
  SetSubItems(b, int64_t(rtf.size()), rtf.data());
  TRTFTextRec rec{};
  rec.Style = style;
  rec.Caption.Set(MakeCaption(plainText));
  PutRec(b, rec);
  NotifyChanged();
}

int32_t TRTFManager::AddFromRichEdit(TRichEdit& edit, int32_t style) {
  RtfManagerTrimEdit(edit);
  return AddRtf(edit.SaveRtf(), edit.Text(), style);
}

void TRTFManager::ReplaceText(int32_t b, TRichEdit& edit, int32_t style) {
  if (!ValidBlock(b)) return;
  RtfManagerTrimEdit(edit);
  ReplaceRtf(b, edit.SaveRtf(), edit.Text(), style);
}

void TRTFManager::SetCoverText(TRichEdit& edit) {
  if (BlockCount() > 0) ReplaceText(1, edit, kCoverTextStyle);
  else AddFromRichEdit(edit, kCoverTextStyle);
}

bool TRTFManager::LoadText(int32_t b, TRichEdit& edit) const {
  if (!ValidBlock(b)) return false;
  edit.Clear();
  return edit.LoadRtf(GetRtf(b));
}

void CopyRichEditLines(TRichEdit& source, TRichEdit& target) { target.LoadRtf(source.SaveRtf()); }

std::string TRTFManager::GetRtf(int32_t b) const {
  if (!ValidBlock(b)) return {};
  std::string bytes(size_t(GetSubCount(b)), '\0');
  if (!bytes.empty()) GetSubItems(b, bytes.data());
  return bytes;
}

int32_t TRTFManager::CopyBlock(int32_t b) {
  if (!ValidBlock(b)) return 0;
  TRTFTextRec rec;
  GetRec(b, rec);
  const std::string bytes = GetRtf(b);
  const int64_t c = AddBlob(int64_t(bytes.size()), bytes.data());
  if (c < 1 || c > INT32_MAX) return 0;
  PutRec(int32_t(c), rec);
  NotifyChanged();
  return int32_t(c);
}

void TRTFManager::Delete(int32_t b) {
  if (!ValidBlock(b)) return;
  TVariableRecFile::Delete(b);
  NotifyChanged();
}

void TRTFManager::GetStream(int32_t b, std::iostream& stream) const {
  const std::string bytes = GetRtf(b);
  stream.clear();
  stream.seekp(0);
  stream.write(bytes.data(), std::streamsize(bytes.size()));
  stream.seekg(0);
}

std::string TRTFManager::GetCaption(int32_t b) const {
  TRTFTextRec rec;
  if (!GetRec(b, rec)) return {};
  return rec.Caption.Get();
}

void TRTFManager::SetCaption(int32_t b, const std::string& text) {
  TRTFTextRec rec;
  if (!GetRec(b, rec)) return;
  rec.Caption.Set(text);
  PutRec(b, rec);
  NotifyChanged();
}

int32_t TRTFManager::GetStyle(int32_t b) const {
  TRTFTextRec rec;
  if (!GetRec(b, rec)) return 0;
  return rec.Style;
}

void TRTFManager::SetStyle(int32_t b, int32_t style) {
  TRTFTextRec rec;
  if (!GetRec(b, rec)) return;
  rec.Style = style;
  PutRec(b, rec);
  NotifyChanged();
}

bool TRTFManager::LoadFromModelFile(TPackedFile& file, std::string& error) {
  if (!LoadCheckedStore(*this, file, kTextBlockRecordsBlock, kTextBlockBytesBlock, error)) return false;
  const int32_t n = BlockCount();
  for (int32_t b = 1; b <= n; ++b) {
    TRTFTextRec rec;
    GetItem(b, &rec);
    if (rec.Caption.len > kTextCaptionMax) {
      Clear();
      error = "block " + std::to_string(kTextBlockRecordsBlock) + ": the caption of text block " + std::to_string(b) +
              " is longer than " + std::to_string(kTextCaptionMax) + " characters";
      return false;
    }
  }
  return true;
}

void TRTFManager::SaveToModelFile(TPackedFile& file) {
  SaveToPacked(file, kTextBlockRecordsBlock, kTextBlockBytesBlock);
}
