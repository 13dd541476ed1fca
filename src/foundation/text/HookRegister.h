// The register of a subsystem's forward calls: every hook through which it
// calls a subsystem above it (filled in by that subsystem or by the program
// at start-up), and every call that still waits for its owner to be built.
// Each subsystem keeps its entries in one register, so that the start-up test
// can say of every one whether it is installed, and an owner that exists but
// is not installed fails that test.
#pragma once

#include <string>
#include <vector>

struct THookEntry {
  std::string Name;
  // The hook holds a call now.
  bool Set = false;
  // Empty: the program installs it. Otherwise what it waits for; such an
  // entry stays unset until the change that builds its owner installs it.
  std::string WaitsFor;
};
using THookRegister = std::vector<THookEntry>;

// An entry that the program installs.
template <class T>
THookEntry InstalledHook(const char* name, const T& hook) {
  return {name, static_cast<bool>(hook), std::string()};
}
// An entry whose owner is not built yet.
template <class T>
THookEntry WaitingHook(const char* name, const T& hook, const char* waitsFor) {
  return {name, static_cast<bool>(hook), waitsFor};
}
// A forward call whose owner is linked with its caller: it goes to the
// owner directly and needs no installing.
inline THookEntry DirectCall(const char* name) { return {name, true, std::string()}; }
// A hook its window sets while it shows and clears when it goes: there is
// nothing to install at start-up.
inline THookEntry WindowHook(const char* name) { return {name, true, std::string()}; }
// A forward call that does nothing, or gives its neutral answer, until its
// owner is built: never set.
inline THookEntry PendingCall(const char* name, const char* waitsFor) { return {name, false, waitsFor}; }
