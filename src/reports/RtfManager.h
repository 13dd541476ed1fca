// The text blocks of all reports of a model: each block is the RTF text
// that the report's text editor saved, with a short caption and the
// paragraph style chosen for it. Kept in model file blocks 658 (records)
// and 659 (bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "foundation/stores/IndexedFile.h"
#include "foundation/text/ShortString.h"

class TKorvDataBase;
class TPackedFile;
class TRichEdit;

#pragma pack(push, 1)
// One text block: its run of RTF bytes, its style, its caption (a length
// byte and up to 47 characters).
struct TRTFTextRec {
  int32_t First;
  int32_t Length;
  // 100 the cover text; above 0 the block is listed in the contents.
  int32_t Style;
  ShortString<47> Caption;
};
#pragma pack(pop)
static_assert(sizeof(TRTFTextRec) == 60);
static_assert(offsetof(TRTFTextRec, Length) == 4);
static_assert(offsetof(TRTFTextRec, Style) == 8);
static_assert(offsetof(TRTFTextRec, Caption) == 12);

inline constexpr uint16_t kTextBlockRecordsBlock = 658;
inline constexpr uint16_t kTextBlockBytesBlock = 659;
inline constexpr int32_t kCoverTextStyle = 100;
inline constexpr int32_t kTextCaptionMax = 47;

class TRTFManager : public TVariableRecFile {
 public:
  explicit TRTFManager(TKorvDataBase* database = nullptr);
  ~TRTFManager() override;
  TKorvDataBase* DataBase() const { return database_; }

  // Called after every change of a block; the report store sets it to its
  // own change notice.
  std::function<void()> OnChanged;

  // --- Blocks as bytes (the rich edit forms below go through these) ---
  // A new block of the RTF bytes; its caption is MakeCaption(plainText).
  // The new block's number (0 when the store refused it).
  int32_t AddRtf(const std::string& rtf, const std::string& plainText, int32_t style);
  // The same for an existing block b; nothing for an invalid number.
  void ReplaceRtf(int32_t b, const std::string& rtf, const std::string& plainText, int32_t style);
  // The bytes of block b (empty when b is invalid).
  std::string GetRtf(int32_t b) const;

  // --- Blocks from and into the rich edit control ---
  // The edit's text loses its trailing blanks and line ends first.
  int32_t AddFromRichEdit(TRichEdit& edit, int32_t style);
  void ReplaceText(int32_t b, TRichEdit& edit, int32_t style);
  void SetCoverText(TRichEdit& edit);
  // Loads block b into the edit as RTF; nothing when b is invalid. False
  // when the edit refused the bytes (the edit is then empty).
  bool LoadText(int32_t b, TRichEdit& edit) const;

  int32_t CopyBlock(int32_t b);
  void Delete(int32_t b);
  // Writes b's bytes into the stream and sets its position to 0.
  void GetStream(int32_t b, std::iostream& stream) const;

  std::string GetCaption(int32_t b) const;
  // Stores the text cut to 47 characters (never inside a UTF-8 sequence).
  void SetCaption(int32_t b, const std::string& text);
  int32_t GetStyle(int32_t b) const;
  void SetStyle(int32_t b, int32_t style);
  int32_t BlockCount() const { return int32_t(Count()); }
  bool ValidBlock(int32_t b) const { return b >= 1 && b <= Count(); }

  // The first words of a text, lines joined by blanks, at most 47
  // characters ("..." after the first 44 when longer).
  static std::string MakeCaption(const std::string& text);

  // Reads blocks 658 and 659. A damaged pair (a size that is no whole
  // number of records, a run outside the bytes or out of order, a caption
  // length above 47) leaves the store empty and returns false with the
  // reason; the caller keeps the blocks as they were in the file.
  bool LoadFromModelFile(TPackedFile& file, std::string& error);
  void SaveToModelFile(TPackedFile& file);

 private:
  bool GetRec(int32_t b, TRTFTextRec& rec) const;
  void PutRec(int32_t b, const TRTFTextRec& rec);
  void NotifyChanged();
  TKorvDataBase* database_;
};

// Saves the source's text as RTF and loads it into the target, so that the
// formatting is kept.
void CopyRichEditLines(TRichEdit& source, TRichEdit& target);
