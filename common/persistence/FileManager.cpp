#include "common/persistence/FileManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace Orvane::Common::PersistentStorage {

namespace {

// Reads the whole file; false with the system's reason otherwise.
bool ReadWhole(const std::filesystem::path& path, std::string& out, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  out.clear();
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::filesystem::path Checked(const std::string& fileName) {
  auto path = FileManager::PathOf(fileName);
  if (path.empty()) engine::Log::Error("Refusing save file name \"" + fileName + "\": not a bare file name");
  return path;
}

}  // namespace

std::filesystem::path FileManager::PathOf(const std::string& fileName) {
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
      fileName.find('\0') != std::string::npos)
    return {};
  return engine::Application::persistentDataPath() / fileName;
}

bool FileManager::WriteToFile(const std::string& fileName, const std::string& payload) {
  auto path = Checked(fileName);
  if (path.empty()) return false;
  std::string error;
  if (!engine::WriteFileAtomic(path, payload, &error)) {
    engine::Log::Error("Failed to write to " + path.string() + " with exception " + error);
    return false;
  }
  return true;
}

bool FileManager::LoadFromFile(const std::string& fileName, std::string& result) {
  result.clear();
  auto path = Checked(fileName);
  if (path.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  std::string error;
  if (!ReadWhole(path, result, error)) {
    engine::Log::Info("Failed to read from " + path.string() + " with exception " + error);
    return false;
  }
  return true;
}

bool FileManager::Exists(const std::string& filename) {
  auto path = Checked(filename);
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

bool FileManager::Delete(const std::string& filename) {
  auto path = Checked(filename);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return false;
  if (!std::filesystem::remove(path, ec)) {
    engine::Log::Error("Failed to delete " + path.string() + " with exception " + ec.message());
    return false;
  }
  return true;
}

bool FileManager::SetAsideUnreadable(const std::string& fileName, const std::string& reason) {
  auto path = Checked(fileName);
  if (path.empty()) return false;
  auto aside = path;
  aside += UNREADABLE_SUFFIX;
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);  // replaces an older copy
  if (ec) {
    engine::Log::Error("Save file " + path.string() + " is unreadable: " + reason +
                       ". It could not be moved aside: " + ec.message());
    return false;
  }
  engine::Log::Error("Save file " + path.string() + " is unreadable: " + reason + ". Moved it to " +
                     aside.string());
  return true;
}

}  // namespace Orvane::Common::PersistentStorage
