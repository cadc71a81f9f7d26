#pragma once
// A real full disk for a test: a folder seen as a small tmpfs by a child
// process of its own, and a file that takes the last of its room.

#include <functional>
#include <string>

namespace kvtest {

// The child's exit code when no tmpfs can be mounted (it needs root).
constexpr int kNoSmallDisk = 77;

// Runs `body` in a child process that sees `folder` as an empty tmpfs of
// `size` ("512k"), mounted in a mount namespace of the child's own, so it
// goes with the child. The child's exit code: what `body` returns, or
// kNoSmallDisk; -1 when the child did not end by itself.
int on_small_disk(const std::string& folder, const std::string& size, const std::function<int()>& body);

// Writes a file at `path` until its file system has no byte left.
void fill_disk(const std::string& path);

}  // namespace kvtest
