#include "ui/views/CursorHint.h"

#include <cstring>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Panels.h"

namespace {

size_t CharLength(const std::string& s, size_t i) {
  const auto b = uint8_t(s[i]);
  size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  while (i + n > s.size()) --n;
  return n == 0 ? 1 : n;
}

void SetHintFont(TFont& f) {
  f.Name = "Arial";
  f.Charset = EASTEUROPE_CHARSET;
  f.Style = 0;
  f.SetHeight(-11);
}

}  // namespace

std::string WrapHintText(const std::string& text, int32_t maxWidth,
                         const std::function<int32_t(const std::string&)>& measure) {
  std::string out;
  size_t segStart = 0;
  size_t goodBreak = std::string::npos;
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharLength(text, i);
    const char c = text[i];
    if (i > segStart && std::strchr(" +([{", c) && c != 0) goodBreak = i;
    if (i > segStart && measure(text.substr(segStart, i + len - segStart)) > maxWidth) {
      const size_t cut = goodBreak != std::string::npos && goodBreak > segStart ? goodBreak : i;
      out.append(text, copied, cut - copied);
      out += '|';
      copied = cut;
      segStart = cut;
      goodBreak = std::string::npos;
      if (i > segStart && std::strchr(" +([{", c) && c != 0) goodBreak = i;
    }
    const size_t next = i + len;
    if (c != 0 && std::strchr("})];", c) && (next >= text.size() || text[next] != ',')) goodBreak = next;
    i = next;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

TfrmCursorHint::TfrmCursorHint(TComponent* AOwner) : TFloatingForm(AOwner) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  Header->SetVisible(false);
  AutoAnchors = false;
  MoveCursorOnShow = false;
  SetColor(clInfoBk);
  Label = new TLabel(this);
  Label->SetParent(this);
  Label->SetAutoSize(true);
  Label->Font().Color = clInfoText;
  SetHintFont(Label->Font());
  Label->SetCaption("");
  FitToLabel();
  // Nobody owns a hint window: closing it is its end.
  OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
}

void TfrmCursorHint::SetText(const std::string& text) {
  text_ = text;
  std::string marked = text;
  if (text.find('|') == std::string::npos) {
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas().Font.Assign(Label->Font());
    const int32_t limit = Screen->Width() * 3 / 4;
    auto measure = [&probe](const std::string& s) { return probe.Canvas().TextWidth(s); };
    if (measure(text) > limit) marked = WrapHintText(text, limit, measure);
  }
  std::string shown;
  for (char c : marked) {
    if (c == '|')
      shown += "\r\n";
    else
      shown += c;
  }
  const TColor colour = Label->Font().Color;
  SetHintFont(Label->Font());
  Label->Font().Color = colour;
  Label->SetCaption(shown);
  FitToLabel();
}

int32_t TfrmCursorHint::LineCount() const {
  int32_t n = 1;
  const std::string& s = Label->Caption();
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n') ++n;
  return n;
}

void TfrmCursorHint::FitToLabel() {
  Label->SetLeft(MarginX);
  Label->SetTop(MarginY);
  SetClientWidth(Label->Width() + 2 * MarginX);
  SetClientHeight(Label->Height() + 2 * MarginY);
}

void TfrmCursorHint::Paint() {
  TFloatingForm::Paint();
  TCanvas* c = Canvas();
  if (!c) return;
  const TRect r = ClientRect();
  c->Pen.Mode = TPenMode::pmCopy;
  c->Pen.Color = clBtnHighlight;
  c->MoveTo(r.Left, r.Bottom - 1);
  c->LineTo(r.Left, r.Top);
  c->LineTo(r.Right - 1, r.Top);
  c->Pen.Color = clBtnShadow;
  c->LineTo(r.Right - 1, r.Bottom - 1);
  c->LineTo(r.Left, r.Bottom - 1);
}
