#include "libs/rtfdoc/ZelMessages.h"

#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "libs/rtfdoc/ZelUiForms.h"
#include "platform/system/DynamicLibrary.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zelrtf {

namespace {

std::atomic<bool>& MessageAbortFlag() {
  static std::atomic<bool> aborted{false};
  return aborted;
}

std::atomic<const ZelUiForms*>& MessageUiTable() {
  static std::atomic<const ZelUiForms*> forms{nullptr};
  return forms;
}

constexpr int32_t MessageBeepHertz = 800;
constexpr int32_t MessageBeepMilliseconds = 40;

// A box through the program's windows; without them the text goes to the
// error stream and the box counts as closed (No).
int32_t MessageBox(const std::string& text, const std::string& caption, int32_t icon, int32_t buttons) {
  if (const ZelUiForms* ui = UiForms(); ui && ui->Box) return ui->Box(text.c_str(), caption.c_str(), icon, buttons);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return 0;
}

// A kind that used to end the program or the thread: the document is
// aborted instead, and the caller learns it from -1.
int32_t MessageAbort() {
  SetDocumentAborted(true);
  return -1;
}

}  // namespace

bool DocumentAborted() { return MessageAbortFlag().load(); }
void SetDocumentAborted(bool aborted) { MessageAbortFlag().store(aborted); }

const ZelUiForms* UiForms() { return MessageUiTable().load(); }
void SetUiForms(const ZelUiForms* forms) { MessageUiTable().store(forms); }

void FindProgramUiForms() {
  const auto* forms = static_cast<const ZelUiForms*>(sys::DynamicLibrary::ProgramEntry(ZEL_UI_FORMS_NAME));
  if (forms && forms->size >= sizeof(ZelUiForms)) SetUiForms(forms);
}

std::string MessageCaption() {
  const std::string name = ParamText("ZL-Name/");
  const std::string file = ParamText("file/fe");
  return name.empty() ? file : name + " - " + file;
}

int32_t Message(char kind, const std::string& message) {
  const int systemError = errno;
  if (kind >= 'A' && kind <= 'Z' && std::strchr("ADEFMSWX", kind)) {
    if (const ZelUiForms* ui = UiForms(); ui && ui->Beep) ui->Beep(MessageBeepHertz, MessageBeepMilliseconds);
    kind = char(std::tolower(static_cast<unsigned char>(kind)));
  }
  const std::string caption = MessageCaption();
  switch (kind) {
    case 'a':
      return MessageBox(message, caption, ZelIconQuestion, ZelButtonsYesNo) == 1 ? 1 : 0;
    case 'd':
    case 'e': {
      // The system's text for the last error; the message is the caption.
      const char* what = systemError ? std::strerror(systemError) : "Kein Fehler";
      MessageBox(what, message, ZelIconError, ZelButtonsOk);
      return kind == 'e' ? MessageAbort() : 0;
    }
    case 'f':
    case 'm':
    case 'x':
      MessageBox(message, caption, ZelIconError, ZelButtonsOk);
      return MessageAbort();
    case 's':
      return MessageBox(message, caption, ZelIconError, ZelButtonsYesNo) == 1 ? MessageAbort() : 0;
    case 'w':
      MessageBox(message, caption, ZelIconQuestion, ZelButtonsOk);
      return 0;
    case ' ':
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
      return MessageAbort();
    default:
      // A kind of no meaning shows its text for information.
      MessageBox(message, caption, ZelIconInformation, ZelButtonsOk);
      return 0;
  }
}

int32_t Message(const std::string& text) {
  if (text.empty()) return 0;
  // The character after the kind letter is skipped whole, however many bytes it takes.
  size_t from = 2;
  while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
  return Message(text[0], from < text.size() ? text.substr(from) : std::string());
}

}  // namespace zelrtf

extern "C" ZELRTF_EXPORT int32_t zl_mesg(const char* text) { return text ? zelrtf::Message(std::string(text)) : 0; }
