/*
 * Fills in a message and passes it to one process-wide handler, or prints it to standard error
 * while none is registered.
 */
#include "libs/concrete/qxbdd318/BetonMessages.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<BetonMessageHandler> messageHandler{nullptr};

void BetonDeliverMessage(void* owner, const char* caption, const char* text) {
  // Loaded once, so the pointer tested is the pointer called even if another thread changes the
  // handler meanwhile.
  if (const BetonMessageHandler handler = messageHandler.load()) {
    handler(owner, caption, text);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

}  // namespace

void Set_Beton_Message_Handler(BetonMessageHandler handler) { messageHandler.store(handler); }

namespace beton {

void ShowMessage(void* owner, const char* format, const char* text) {
  std::string message = format;
  const size_t at = message.find("%s");
  // A null text becomes empty, and a format without %s goes out unchanged.
  if (at != std::string::npos) message.replace(at, 2, text ? text : "");
  BetonDeliverMessage(owner, "error", message.c_str());
}

void ShowTableMessage(BetonDllTable* table, const char* caption, const char* text) {
  BetonDeliverMessage(table ? table->owner : nullptr, caption ? caption : "", text ? text : "");
}

}  // namespace beton
