#pragma once
// A text-chain file of drive C: for the tests: written from an image,
// read back as one, and checked after every step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_file.h"
#include "data_file_fixture.h"
#include "support/data_files/data_file_checks.h"
#include "support/data_files/text_file_image.h"

namespace kvtest {

class TextChainTest : public DataFileTest {
 protected:
  static constexpr const char* kName = "MENU.CUS";
  static constexpr const char* kPath = "C:\\MENU.CUS";

  void TearDown() override {
    kv::close_handle(handle);
    DataFileTest::TearDown();
  }

  void put(const TextFileImage& image) { write_host_bytes(kName, image.bytes()); }
  TextFileImage image() const { return TextFileImage::from_bytes(host_bytes(kName)); }

  // The file holds no broken chain, list or record; `heads` are the
  // chains that must be in it.
  void expect_valid(const std::vector<uint16_t>& heads) const {
    const auto problems = text_file_problems(host_bytes(kName), heads);
    EXPECT_TRUE(problems.empty()) << describe_problems(problems);
  }

  kv::DataHandle handle = kv::CLOSED_HANDLE;
};

}  // namespace kvtest
