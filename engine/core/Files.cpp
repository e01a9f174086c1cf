/*
 * Replaces whole files by filling a temporary sibling and renaming it over the target, and splits
 * such temporary names back into target and process id. WriteFileAtomic makes the folders, then
 * writes, syncs, closes and renames, in that order; a failed write, sync or rename unlinks the
 * temporary file. Fail builds the caller's message and returns false, so an error path can end in
 * one statement.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {

namespace {
bool Fail(std::string* error, const std::filesystem::path& path, const char* what, int err) {
  if (error) *error = std::string(what) + " " + path.string() + ": " + std::strerror(err);
  return false;
}

std::string TempSuffix() {
  static std::mt19937_64 rng{std::random_device{}()};
  std::ostringstream s;
  s << ".tmp." << ::getpid() << '.' << std::hex << (rng() & 0xffffffu);
  return s.str();
}

constexpr std::string_view kTempMark = ".tmp.";
}  // namespace

bool CreateFolders(const std::filesystem::path& folder, FileAccess access, std::string* error) {
  std::error_code ec;
  // An empty folder comes from a bare file name, which needs nothing created.
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  if (access == FileAccess::Shared) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(error, folder, "cannot create", ec.value());
    return true;
  }
  // Each missing level is made here, parents first, so that each gets mode 0700; comparing with
  // the parent ends the recursion at the root.
  if (folder.has_parent_path() && folder.parent_path() != folder &&
      !CreateFolders(folder.parent_path(), access, error)) {
    return false;
  }
  // Another process may have made the folder since the check above, so EEXIST counts as success.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Fail(error, folder, "cannot create", errno);
  return true;
}

std::optional<TempFileName> ParseTempFileName(std::string_view fileName) {
  // Searched from the right because the target may contain the mark itself: "a.tmp.b.tmp.12.ff"
  // gives target "a.tmp.b" and pid 12.
  const size_t mark = fileName.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  std::string_view rest = fileName.substr(mark + kTempMark.size());
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view pid = rest.substr(0, dot), hex = rest.substr(dot + 1);
  auto all = [](std::string_view text, const char* chars) {
    // Sixteen digits at most fit a 64-bit long, so std::stol below does not throw there.
    return !text.empty() && text.size() <= 16 && text.find_first_not_of(chars) == std::string_view::npos;
  };
  if (!all(pid, "0123456789") || !all(hex, "0123456789abcdef")) return std::nullopt;
  return TempFileName{std::string(fileName.substr(0, mark)), std::stol(std::string(pid))};
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error, FileAccess access) {
  auto dir = path.parent_path();
  if (!CreateFolders(dir, access, error)) return false;

  std::filesystem::path tmp = path;
  tmp += TempSuffix();
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return Fail(error, tmp, "cannot create", errno);

  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    // A write may take fewer bytes than asked, so the loop carries on from where it stopped.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, as close and unlink can overwrite errno.
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return Fail(error, tmp, "cannot write", err);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Synced before the rename; otherwise a crash could leave the final name on data that never
  // reached the disk.
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return Fail(error, tmp, "cannot sync", err);
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Fail(error, path, "cannot replace", err);
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  // Copying an empty file sets failbit on s, not on in, so the result is an empty string rather
  // than nullopt.
  if (in.bad()) return std::nullopt;
  return s.str();
}

}  // namespace engine
