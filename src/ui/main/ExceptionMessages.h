// What the user is told about an exception: an operation's handler names
// the exception by its kind (a storage error by its code), and the
// application's last-resort handler offers to exit or to continue.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>

class TObject;

// The kinds the boxes tell apart, by the exact class (a subclass is not its
// ancestor): 0 storage error, 1 the program's own error, 2 and 3 silent
// breaks, 4 to 24 failures of the run-time, 25 anything else.
constexpr int32_t kUnknownExceptionKind = 25;
int32_t ExceptionKindIndex(const std::type_info& kind);
// The text of a kind (0: the exception's own message or none).
int32_t ExceptionKindTextId(int32_t index);
// The text of a storage error's code: 414, 426 to 430, 473; 431 for others.
int32_t SwapErrorTextId(int32_t code);

// Writes the open model to the error-save file when it has nodes; the main
// window fills it in.
using TErrorSaveProc = void (*)();
extern TErrorSaveProc WriteErrorSaveProc;

namespace shell {
// For the exception being handled (none: nothing): an error box under the
// context text, or under the storage and program error titles.
void ShowExceptionMessage(const std::string& context);
}  // namespace shell

// The application's exception handler: asks Exit or Continue; Exit unhooks
// it, writes the error-save file and ends the program.
void AppException(TObject* sender, const std::exception& e);
// The box text AppException shows for e.
std::string AppExceptionText(const std::exception& e);
