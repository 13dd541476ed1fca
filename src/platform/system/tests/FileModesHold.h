// For tests run as the superuser, who writes a file whatever its mode says.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sys::test {

// The superuser writes a file whatever its mode says: while this lives, the
// calling thread does without that right (its effective capabilities to
// override file modes), so that a write-protected file is one to it as well.
class TFileModesHold {
 public:
  TFileModesHold() {
    if (::geteuid() != 0 || ::syscall(SYS_capget, &head_, saved_) != 0) return;
    __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
    less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = ::syscall(SYS_capset, &head_, less) == 0;
  }
  ~TFileModesHold() {
    if (dropped_) ::syscall(SYS_capset, &head_, saved_);
  }
  TFileModesHold(const TFileModesHold&) = delete;
  TFileModesHold& operator=(const TFileModesHold&) = delete;

 private:
  __user_cap_header_struct head_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

}  // namespace sys::test
