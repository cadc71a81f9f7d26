#pragma once
// The session file on the host: read whole and written whole in place, one
// write under a lock that readers share, so a reader never sees half a
// session (and no temporary file and rename per change: on many file
// systems a rename over a file forces its data to the disk). Each write
// carries the writer's process id and a count of its writes, so the
// command interpreter can tell whether the program it waited for left a new
// version.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/session.h"

namespace pc {

class SessionFile {
 public:
  SessionFile() = default;
  explicit SessionFile(std::string host_path) : path_(std::move(host_path)) {}

  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }

  // None when the file is missing or holds no session.
  std::optional<Session> read();
  // The session when another process wrote it since this one last read or
  // wrote it; none when it is still that version (or unreadable).
  std::optional<Session> read_if_changed();
  // Stamps `session` as written by this process and writes it. False when
  // the file could not be written (the old one then stays).
  bool write(Session& session);
  void remove();

  // Makes a new session file with a unique name in $TMPDIR (else /tmp),
  // readable by its owner only; none when that fails.
  static std::optional<SessionFile> create_temporary();
  // Where create_temporary makes it.
  static std::string temporary_folder();

 private:
  std::optional<Session> read_file() const;

  std::string path_;
  uint32_t serial_ = 0;
  uint32_t last_writer_ = 0, last_serial_ = 0;
};

}  // namespace pc
