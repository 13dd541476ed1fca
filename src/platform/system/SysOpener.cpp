#include "platform/system/SysOpener.h"

#include "platform/system/SysProcess.h"

namespace sys {

namespace {
TDesktopOpener& Opener() {
  static TDesktopOpener opener;
  return opener;
}
}  // namespace

bool OpenWithDesktop(const std::string& target) {
  // The opener would take a leading dash for one of its options.
  if (target.empty() || target[0] == '-') return false;
  if (Opener()) return Opener()(target);
  return StartProgram({"xdg-open", target});
}

void SetDesktopOpener(TDesktopOpener opener) { Opener() = std::move(opener); }

}  // namespace sys
