#pragma once
// Another program on the host for a test: a child process that does its
// first part, says whether it succeeded, waits for a word from the test,
// then does the rest and ends with its result as its exit code.

#include <functional>

#include <sys/types.h>

namespace kvtest {

class OtherProgram {
 public:
  OtherProgram(const std::function<bool()>& first, const std::function<int()>& rest);
  // Kills it when it has not ended.
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // Waits for its first part: whether it succeeded.
  bool ready();
  // Lets it do the rest: its exit code, -1 when it did not end by itself.
  int finish();
  // Ends it with SIGKILL.
  void kill_it();

 private:
  int wait_end();
  int to_child_[2] = {-1, -1};
  int from_child_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool ended_ = false;
};

}  // namespace kvtest
