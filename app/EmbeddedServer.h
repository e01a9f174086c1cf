#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The game's own glyphdash-server, run as a child process on a free loopback
// port, so that the online game needs no set-up: the launcher starts it
// before the first scene and stops it when the game ends. The child also
// ends when the game dies without stopping it (it is told so by the kernel
// when its parent goes), so no server is ever left behind.
class EmbeddedServer {
 public:
  struct Options {
    std::filesystem::path program;   // glyphdash-server
    std::filesystem::path database;  // its SQLite file
    std::filesystem::path logFile;   // its standard error, appended
    // Where its built-in content files are found (the game's own folder).
    std::filesystem::path workingDir;
    std::vector<std::string> extraArgs;
    // How long the server may take to print its "listening on" line.
    std::chrono::milliseconds startTimeout{10000};
  };

  EmbeddedServer() = default;
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  // glyphdash-server from $GLYPHDASH_BIN_DIR, else beside the running
  // program; nullopt when neither holds an executable one.
  static std::optional<std::filesystem::path> FindProgram();

  // Starts the server and waits for its listening line. False with a
  // one-line reason when it could not start, ended early or stayed silent
  // past the time-out (it is stopped then).
  bool Start(const Options& options, std::string* error = nullptr);
  // SIGTERM, then a wait of a few seconds before SIGKILL. Safe to call twice.
  void Stop();

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string origin() const;

  // The port of a "listening on http://127.0.0.1:PORT" line; nullopt for
  // any other line.
  static std::optional<int> ParseListeningLine(const std::string& line);

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  int port_ = 0;
};
