#pragma once
// Helpers of the DOS kernel tests: a machine with C: on a temporary
// folder, host-side set-up done with plain host calls (as another program
// would change the folder), and short forms of the DOS calls.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>

#include "platform/dos.h"
#include "support/machine_fixture.h"

namespace kvtest {

class DosTest : public MachineTest {
 protected:
  // A new DOS kernel with C: on `drive_c` and whatever `change` adds.
  void remap(const std::function<void(dos::Settings&)>& change) {
    dos::Settings settings;
    settings.drives['C'] = drive_c.path();
    change(settings);
    machine->set_dos_settings(settings);
  }

  std::string host(const std::string& name) const { return drive_c / name; }
  bool host_exists(const std::string& name) const {
    struct stat st{};
    return lstat(host(name).c_str(), &st) == 0;
  }
  void host_chmod(const std::string& name, mode_t mode) const {
    ASSERT_EQ(chmod(host(name).c_str(), mode), 0) << name;
  }
  void host_symlink(const std::string& target, const std::string& name) const {
    ASSERT_EQ(symlink(target.c_str(), host(name).c_str()), 0) << name;
  }
  off_t host_size(const std::string& name) const {
    struct stat st{};
    return stat(host(name).c_str(), &st) == 0 ? st.st_size : -1;
  }
  // Whether the folder's file system keeps user extended attributes.
  bool xattrs_supported() const {
    std::string probe = host(".xattr-probe");
    drive_c.write(".xattr-probe", "");
    char b = 1;
    bool ok = setxattr(probe.c_str(), "user.kv.probe", &b, 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
  }

  dos::Handle open(const std::string& path, uint8_t mode = dos::kOpenRead) {
    dos::Handle h = -1;
    EXPECT_EQ(dos::open_file(path, mode, h), dos::kOk) << path;
    return h;
  }
  dos::Handle create(const std::string& path) {
    dos::Handle h = -1;
    EXPECT_EQ(dos::create_file(path, 0, h), dos::kOk) << path;
    return h;
  }
  uint16_t open_error(const std::string& path, uint8_t mode = dos::kOpenRead) {
    dos::Handle h = -1;
    uint16_t error = dos::open_file(path, mode, h);
    if (error == dos::kOk) dos::close_file(h);
    return error;
  }
  std::string read_all(dos::Handle h) {
    std::string out;
    std::array<char, 256> buffer{};
    uint32_t done = 0;
    while (dos::read_file(h, buffer.data(), buffer.size(), done) == dos::kOk && done > 0) {
      out.append(buffer.data(), done);
    }
    return out;
  }
  uint32_t write(dos::Handle h, const std::string& text) {
    uint32_t done = 0;
    EXPECT_EQ(dos::write_file(h, text.data(), static_cast<uint32_t>(text.size()), done), dos::kOk);
    return done;
  }
  // The whole content of a DOS file, or "<error n>".
  std::string dos_read(const std::string& path) {
    dos::Handle h = -1;
    if (uint16_t error = dos::open_file(path, dos::kOpenRead, h)) return "<error " + std::to_string(error) + ">";
    std::string out = read_all(h);
    dos::close_file(h);
    return out;
  }
};

}  // namespace kvtest
