// The roots of the file systems for files: the system's root first, every
// disk, medium and network share once, with the table's escapes read; memory,
// kernel and system file systems left out; a damaged line skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/SysMounts.h"

TEST(FileSystemRoots, FromAMountTable) {
  const std::string table =
      "proc /proc proc rw,relatime 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/vda / ext4 rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/vdb1 /home ext4 rw 0 0\n"
      "/dev/sdc1 /run/media/anna/USB\\040STICK vfat rw 0 0\n"
      "/dev/vda2 /boot/efi vfat rw 0 0\n"
      "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
      "server:/export /mnt/projects nfs4 rw 0 0\n"
      "//nas/share /mnt/nas/ cifs rw 0 0\n"
      "/dev/vdb1 /home ext4 rw 0 0\n"
      "tools /mnt/tools tmpfs ro 0 0\n"
      "damaged-line\n"
      "/dev/sdd1 relative ext4 rw 0 0\n"
      "/dev/sde1 /mnt/x\\04 ext4 rw 0 0\n";
  const std::vector<std::string> expected = {"/", "/home", "/run/media/anna/USB STICK", "/mnt/projects", "/mnt/nas",
                                             "/mnt/x\\04"};
  EXPECT_EQ(sys::ParseMountRoots(table), expected);
  EXPECT_EQ(sys::ParseMountRoots(""), std::vector<std::string>{"/"});
  // The running system has its root first.
  const std::vector<std::string> roots = sys::FileSystemRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots[0], "/");
}
