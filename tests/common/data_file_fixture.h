#pragma once
// A fresh machine with drive C: on a temporary folder, and the common
// services' state as at program start, for the tests of the data files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "support/machine_fixture.h"

namespace kvtest {

class DataFileTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    kv::reset_common_state();
  }
  void TearDown() override {
    // The links go before the folder's clean-up, which would otherwise
    // change the modes of what they point at.
    for (const std::string& link : links_) ::unlink(link.c_str());
    kv::reset_common_state();
  }

  // A file of the drive that the host writes to /dev/full: every write to
  // it fails for lack of space, and reading it gives zeros.
  void link_to_full_device(const std::string& name) { link_to(name, "/dev/full"); }

  // A file of the drive that is a host link to `target`.
  void link_to(const std::string& name, const std::string& target) {
    std::string link = drive_c / name;
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    links_.push_back(link);
  }

  bool host_exists(const std::string& name) const {
    struct stat st{};
    return ::lstat((drive_c / name).c_str(), &st) == 0;
  }
  long host_size(const std::string& name) const {
    struct stat st{};
    return ::stat((drive_c / name).c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }
  std::vector<uint8_t> host_bytes(const std::string& name) const {
    std::string content = drive_c.read(name);
    return {content.begin(), content.end()};
  }
  void write_host_bytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    drive_c.write(name, std::string(bytes.begin(), bytes.end()));
  }

 private:
  std::vector<std::string> links_;
};

}  // namespace kvtest
