#include "platform/session_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace pc {

namespace {

// A session is a few kilobytes; anything far larger is not one.
constexpr off_t kSizeLimit = 64 * 1024;

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<Session> SessionFile::read() {
  std::optional<Session> s = read_file();
  if (s) {
    last_writer_ = s->writer_pid;
    last_serial_ = s->write_serial;
  }
  return s;
}

std::optional<Session> SessionFile::read_file() const {
  if (path_.empty()) return std::nullopt;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  std::vector<uint8_t> bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kSizeLimit) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return decode_session(bytes);
}

std::optional<Session> SessionFile::read_if_changed() {
  std::optional<Session> s = read_file();
  if (!s || (s->writer_pid == last_writer_ && s->write_serial == last_serial_)) return std::nullopt;
  last_writer_ = s->writer_pid;
  last_serial_ = s->write_serial;
  return s;
}

bool SessionFile::write(Session& session) {
  if (path_.empty()) return false;
  session.writer_pid = static_cast<uint32_t>(getpid());
  session.write_serial = ++serial_;
  std::string temporary = path_ + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write_all(fd, encode_session(session));
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), path_.c_str()) == 0) {
    last_writer_ = session.writer_pid;
    last_serial_ = session.write_serial;
    return true;
  }
  ::unlink(temporary.c_str());
  return false;
}

void SessionFile::remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::optional<SessionFile> SessionFile::create_temporary() {
  const char* folder = std::getenv("TMPDIR");
  std::string base = folder != nullptr && *folder == '/' ? folder : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string path = base + "/kv-session-XXXXXX";
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return SessionFile(path);
}

}  // namespace pc
