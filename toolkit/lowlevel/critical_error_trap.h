#pragma once
// A trap for DOS critical errors, held around one operation (a diskette
// read): while it is installed a disk error makes the failing DOS call
// return AX 80h + the error code with the carry flag set (80h
// write-protected ... 82h drive not ready ... 8Ch general failure) instead
// of asking Abort, Retry, Ignore. Errors that are not disk errors go on to
// the handler the trap replaced.

namespace kv {

// 0 installs the trap (when it is not installed); non-zero removes it
// again (when it is installed), putting the kept int 24h vector back.
void critical_error_trap(int remove);

}  // namespace kv
