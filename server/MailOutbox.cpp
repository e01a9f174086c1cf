/*
 * Turns a message into mail text and puts it into the folder as a new file. Write draws a random
 * id that serves as the Message-ID and in both file names, lets Render build the text, then
 * creates, fills, syncs and renames the file under the mutex. A failed write, sync or rename
 * removes the temporary file and throws.
 */
#include "server/MailOutbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

#include "server/Crypto.h"

namespace server {

namespace {

// A header value never carries a line break: it would start a header of its
// own. The values are checked before they come here; this is the last guard.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// Every '\r' is dropped before one is added at each '\n', so "a\nb" and "a\r\nb" both end up as
// "a\r\nb".
std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Stamp(int64_t now, const char* format) {
  std::time_t t = static_cast<std::time_t>(now);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[64];
  std::strftime(text, sizeof text, format, &utc);
  return text;
}

// write() may take fewer bytes than it was given, so the loop goes on from the first byte not yet
// written.
void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("cannot write a message into the outbox");
    done += static_cast<size_t>(n);
  }
}

}  // namespace

MailOutbox::MailOutbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string MailOutbox::Render(const Message& m, int64_t now, const std::string& messageId) {
  std::string text;
  text += "From: Glyph Dash <no-reply@glyphdash.invalid>\n";
  text += "To: <" + OneLine(m.to) + ">\n";
  text += "Subject: " + OneLine(m.subject) + "\n";
  text += "Date: " + Stamp(now, "%a, %d %b %Y %H:%M:%S +0000") + "\n";
  text += "Message-ID: <" + messageId + "@glyphdash.invalid>\n";
  text += "MIME-Version: 1.0\n";
  text += "Content-Type: text/plain; charset=utf-8\n";
  text += "Content-Transfer-Encoding: 8bit\n";
  // The empty line ends the headers; what follows is the body.
  text += "\n";
  text += m.body;
  if (text.back() != '\n') text += '\n';
  return CrLf(text);
}

std::filesystem::path MailOutbox::Write(const Message& message, int64_t now) {
  const std::string id = Crypto::Hex(Crypto::RandomBytes(8));
  const std::string text = Render(message, now, id);
  std::lock_guard lock(mutex_);
  std::filesystem::create_directories(folder_);
  // The time comes first, so names sort by date; the id keeps messages of the same second apart.
  const std::filesystem::path final = folder_ / (Stamp(now, "%Y%m%dT%H%M%SZ") + "-" + id + ".eml");
  // In the same folder as the final name, so that the rename stays within one file system and
  // replaces no copy step.
  const std::filesystem::path temporary = folder_ / ("." + id + ".tmp");
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create a message in the outbox");
  try {
    WriteAll(fd, text);
    // The bytes must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0) throw std::runtime_error("cannot write a message into the outbox");
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), final.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw std::runtime_error("cannot put a message into the outbox");
  }
  return final;
}

}  // namespace server
