#pragma once
// The DOS version as the run-time reports it (DOS function 30h), which
// decides the batch-file forms and the way one program hands over to the
// next.

namespace kv {

struct DosVersion {
  int major = 0;
  int minor = 0;  // 30 for 3.30
};

DosVersion dos_version();

// The running DOS is `major`.`minor` or later.
bool dos_at_least(int major, int minor);

}  // namespace kv
