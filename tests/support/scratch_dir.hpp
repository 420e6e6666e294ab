// A directory for a test's files under the system's temporary directory,
// named with the process id so that tests run at once keep apart, and
// removed with all in it when the test is done.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace support {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Path() const { return path_.string(); }
  // The path of `name` in it, whether or not there is such a file.
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` to the file `name` in it; its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return PathOf(name);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace support
