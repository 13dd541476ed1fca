#include "libs/concrete/qxbdd318/BetonMessages.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<BetonMessageHandler> messageHandler{nullptr};

}  // namespace

void Set_Beton_Message_Handler(BetonMessageHandler handler) { messageHandler.store(handler); }

namespace beton {

void ShowMessage(void* owner, const char* format, const char* text) {
  std::string message = format;
  const size_t at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, text ? text : "");
  if (const BetonMessageHandler handler = messageHandler.load()) {
    handler(owner, "error", message.c_str());
    return;
  }
  std::fprintf(stderr, "error: %s\n", message.c_str());
}

}  // namespace beton
