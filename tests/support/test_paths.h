#pragma once
// Where the test data and the built programs are (set by the build for
// every test program).

#include <string>

namespace kvtest {

inline std::string test_file(const std::string& name) {
  return std::string(KV_TEST_FILES) + "/" + name;
}

inline std::string build_path(const std::string& relative) {
  return std::string(KV_BUILD_DIR) + "/" + relative;
}

}  // namespace kvtest
