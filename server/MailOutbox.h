#pragma once
#include <filesystem>
#include <mutex>
#include <string>

namespace server {

// The messages a mail server would send, written as one ".eml" file each
// (RFC 5322, plain UTF-8 text) into a folder that a mailer, a parent's mail
// program or a test can pick up. The server itself sends no mail. Files are
// written whole (a temporary file renamed into place) and readable by the
// server's user only, since a reset message carries a working link.
class MailOutbox {
 public:
  struct Message {
    std::string to;  // one address, already checked
    std::string subject;
    std::string body;  // plain text, "\n" line ends
  };

  explicit MailOutbox(std::filesystem::path folder);

  // The file written; throws std::runtime_error when it cannot be.
  std::filesystem::path Write(const Message& message, int64_t now);
  const std::filesystem::path& folder() const { return folder_; }

  // The whole text of a message file.
  static std::string Render(const Message& message, int64_t now, const std::string& messageId);

 private:
  std::filesystem::path folder_;
  std::mutex mutex_;
};

}  // namespace server
