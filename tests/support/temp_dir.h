#pragma once
// A temporary host folder that is removed with everything in it.

#include <string>

namespace kvtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Host path of a name inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes a host file (folders on the way are made).
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  void mkdir(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace kvtest
