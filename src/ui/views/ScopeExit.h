// Runs a closing step when the scope is left, also by an exception.
#pragma once

template <class F>
struct TScopeExit {
  F f;
  ~TScopeExit() { f(); }
};
template <class F>
TScopeExit(F) -> TScopeExit<F>;
