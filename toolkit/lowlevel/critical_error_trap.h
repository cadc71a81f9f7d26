#pragma once
// The toolkit's own trap for DOS critical errors (int 24h), held only around
// an operation that may raise one, so that the failing call returns an error
// instead of asking Abort/Retry/Ignore.

namespace kv {

// 0 installs the trap (keeping the handler in place before it); non-zero
// removes it, putting the kept handler back.
void critical_error_trap(int remove);

}  // namespace kv
