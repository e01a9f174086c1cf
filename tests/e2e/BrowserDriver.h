#pragma once
// Debian's headless Chromium driven over WebDriver (its chromedriver), and the
// small HTTP helpers the driver talk needs. Shared by the end-to-end tests
// that open the server's own pages in a real browser.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/core/World.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"

namespace e2e {

struct HttpAnswer {
  long status = 0;
  std::string body;
};

// One request through the game's own web layer; the bound only ends a hung test.
inline HttpAnswer Http(std::shared_ptr<engine::WebRequest> request) {
  engine::World world;
  HttpAnswer answer;
  bool done = false;
  request->SendWebRequest([&](engine::WebRequest& r) {
    answer = {r.responseCode(), r.text()};
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    world.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  engine::WebSystem::Reset();
  return answer;
}

inline nlohmann::ordered_json HttpJson(std::shared_ptr<engine::WebRequest> request) {
  return nlohmann::ordered_json::parse(Http(std::move(request)).body, nullptr, false);
}

inline int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

// Debian's headless Chromium behind its chromedriver, a fresh profile each
// time, nothing of the browser's own reaching out.
class Browser {
 public:
  using Json = nlohmann::ordered_json;
  static bool Available() {
    return std::filesystem::exists("/usr/bin/chromium") && std::filesystem::exists("/usr/bin/chromedriver");
  }

  explicit Browser(std::filesystem::path profile, const std::string& windowSize = "1000,800")
      : profile_(std::move(profile)), port_(FreePort()) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);  // the driver and the browsers it starts go together
      const std::string port = "--port=" + std::to_string(port_);
      execl("/usr/bin/chromedriver", "chromedriver", port.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && Http(engine::WebRequest::Get(Url("/status"))).status != 200; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Json args = {"--headless",
                 "--disable-gpu",
                 "--no-first-run",
                 "--disable-background-networking",
                 "--disable-component-update",
                 "--disable-sync",
                 "--hide-scrollbars",
                 "--window-size=" + windowSize,
                 "--user-data-dir=" + profile_.string()};
    if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium's sandbox refuses to run as root
    Json caps = {{"capabilities",
                  {{"alwaysMatch", {{"goog:chromeOptions", {{"binary", "/usr/bin/chromium"}, {"args", args}}}}}}}};
    Json session = Post("/session", caps);
    session_ = StringAt(session, "/value/sessionId");
  }
  ~Browser() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;
  bool ok() const { return !session_.empty(); }

  void Open(const std::string& url) { Post(S("/url"), {{"url", url}}); }
  std::string Find(const std::string& css) {
    Json found = Post(S("/element"), {{"using", "css selector"}, {"value", css}});
    return StringAt(found, "/value/element-6066-11e4-a52e-4f735466cecf");
  }
  void Type(const std::string& css, const std::string& text) {
    Post(S("/element/" + Find(css) + "/value"), {{"text", text}});
  }
  void Click(const std::string& css) { Post(S("/element/" + Find(css) + "/click"), Json::object()); }
  std::string Text(const std::string& css) {
    Json got = HttpJson(engine::WebRequest::Get(Url(S("/element/" + Find(css) + "/text"))));
    return StringAt(got, "/value");
  }
  // Whether what `css` finds reads `expected` within 30 s (the failure
  // says what it read last): the page that a click or an address opens may
  // still be on its way, and the old page still there.
  ::testing::AssertionResult Reads(const std::string& css, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string text = Text(css);
    while (text != expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      text = Text(css);
    }
    if (text == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << css << " reads \"" << text << "\", not \"" << expected << "\"";
  }
  // What a script run in the page returns (its "value").
  Json Execute(const std::string& script) {
    Json got = Post(S("/execute/sync"), {{"script", script}, {"args", Json::array()}});
    return got.is_object() && got.contains("value") ? got["value"] : Json();
  }
  // The page as the browser shows it, as a PNG file.
  bool Screenshot(const std::filesystem::path& file) {
    Json got = HttpJson(engine::WebRequest::Get(Url(S("/screenshot"))));
    const std::string png = DecodeBase64(StringAt(got, "/value"));
    if (png.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << png;
    return static_cast<bool>(out);
  }
  // What the driver said last (for a failure message).
  const std::string& last() const { return last_; }

 private:
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string S(const std::string& path) const { return "/session/" + session_ + path; }
  Json Post(const std::string& path, const Json& body) {
    HttpAnswer a = Http(engine::WebRequest::PostRaw(Url(path), body.dump(), "application/json"));
    last_ = a.body.substr(0, 2000);
    return Json::parse(a.body, nullptr, false);
  }
  static std::string StringAt(const Json& j, const char* pointer) {
    const Json::json_pointer p(pointer);
    return j.is_object() && j.contains(p) && j.at(p).is_string() ? j.at(p).get<std::string>() : std::string();
  }
  static std::string DecodeBase64(const std::string& text) {
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
      int d = c >= 'A' && c <= 'Z'   ? c - 'A'
              : c >= 'a' && c <= 'z' ? c - 'a' + 26
              : c >= '0' && c <= '9' ? c - '0' + 52
              : c == '+'             ? 62
              : c == '/'             ? 63
                                     : -1;
      if (d < 0) continue;
      value = (value << 6) | d;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out += static_cast<char>((value >> bits) & 0xff);
      }
    }
    return out;
  }

  std::string last_;
  std::filesystem::path profile_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string session_;
};

}  // namespace e2e
