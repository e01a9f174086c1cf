#pragma once
// Runs the real glyphdash-server binary for a test: on a loopback port it
// picks itself (--port 0, read back from its "listening on" line), with its
// database and configuration in a folder of the test's own, standard error
// kept in a file so the test can read what the server logged. Stop and Start
// again keep the database (a new port).
//
// PortHold is for the one kind of test that must name a port before any
// server listens on it (the game is started first): it keeps the port bound,
// not listening, so connections are refused and no other test's server can
// take it, and a server started on it with Start(port) shares it (both set
// SO_REUSEPORT) until the hold is released.
//
// With GLYPHDASH_E2E_STORE=postgresql in the environment, the server runs on
// PostgreSQL instead: a database of its own on the test cluster named by
// GLYPHDASH_TEST_POSTGRES (its password in GLYPHDASH_TEST_POSTGRES_PASSWORD_FILE),
// made here, named in the configuration and dropped with this object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace server_testing {

class PortHold {
 public:
  PortHold() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    socklen_t len = sizeof a;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) port_ = ntohs(a.sin_port);
  }
  ~PortHold() { Release(); }
  PortHold(const PortHold&) = delete;
  PortHold& operator=(const PortHold&) = delete;

  int Port() const { return port_; }  // 0 when no port could be held
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The PostgreSQL database of one server under test (see above).
class TestServerDatabase {
 public:
  // Makes the database when the run asks for PostgreSQL; otherwise nothing.
  TestServerDatabase() {
    const char* store = std::getenv("GLYPHDASH_E2E_STORE");
    if (!store || std::string(store) != "postgresql") return;
    const char* base = std::getenv("GLYPHDASH_TEST_POSTGRES");
    if (!base || !*base) {
      problem_ = "GLYPHDASH_E2E_STORE=postgresql without GLYPHDASH_TEST_POSTGRES";
      return;
    }
    base_ = base;
    if (const char* file = std::getenv("GLYPHDASH_TEST_POSTGRES_PASSWORD_FILE"); file && *file) {
      passwordFile_ = file;
      std::ifstream in(file);
      std::getline(in, password_);
    }
    static std::atomic<int> made{0};
    name_ = "gd_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(made++) + "_" +
            std::to_string(std::random_device{}() % 1000000);
    problem_ = Admin("CREATE DATABASE " + name_);
    if (problem_.empty()) on_ = true;
  }
  ~TestServerDatabase() {
    if (on_) Admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  }
  TestServerDatabase(const TestServerDatabase&) = delete;
  TestServerDatabase& operator=(const TestServerDatabase&) = delete;

  bool On() const { return on_; }
  // Why PostgreSQL was asked for but could not be had; empty otherwise.
  const std::string& Problem() const { return problem_; }
  // The connection string of this database (a later dbname wins in libpq).
  std::string Connection() const { return base_ + " dbname=" + name_; }
  const std::string& Password() const { return password_; }

  // The configuration with the store's settings added.
  std::string Configure(const std::string& configJson) const {
    if (!on_) return configJson;
    auto config = nlohmann::ordered_json::parse(configJson, nullptr, false);
    if (!config.is_object()) return configJson;
    config["store"] = "postgresql";
    config["store_connection"] = Connection();
    if (!passwordFile_.empty()) config["store_password_file"] = passwordFile_;
    return config.dump();
  }

 private:
  std::string Admin(const std::string& sql) const {
    const char* keys[] = {"dbname", "password", nullptr};
    const char* values[] = {base_.c_str(), password_.c_str(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 1);
    std::string problem;
    if (PQstatus(c) != CONNECTION_OK) {
      problem = std::string("no connection to the test cluster: ") + PQerrorMessage(c);
    } else {
      PGresult* r = PQexec(c, sql.c_str());
      if (PQresultStatus(r) != PGRES_COMMAND_OK) problem = std::string("test database: ") + PQerrorMessage(c);
      PQclear(r);
    }
    PQfinish(c);
    return problem;
  }

  bool on_ = false;
  std::string problem_, base_, password_, passwordFile_, name_;
};

class ServerProcess {
 public:
  ServerProcess(std::filesystem::path dir, const std::string& configJson) : dir_(std::move(dir)) {
    WriteConfig(configJson);
  }
  ~ServerProcess() {
    if (pid_ > 0) Stop();
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Writes the configuration again (with the store's settings when on PostgreSQL).
  void WriteConfig(const std::string& configJson) { std::ofstream(dir_ / "config.json") << pg_.Configure(configJson); }

  std::filesystem::path Database() const { return dir_ / "server.db"; }
  // On PostgreSQL, the server's database is pg_'s; Database() then holds only
  // the process's own files.
  const TestServerDatabase& Postgres() const { return pg_; }
  // Given to the server after the usual ones (such as "--clock-file PATH").
  std::vector<std::string> extraArguments;

  // Starts the server and waits for its "listening on" line; `port` 0 lets
  // it pick a free one.
  ::testing::AssertionResult Start(int port = 0) {
    if (!pg_.Problem().empty()) return ::testing::AssertionFailure() << pg_.Problem();
    const std::string bin = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash-server";
    const std::string portText = std::to_string(port);
    const std::string db = Database().string();
    const std::string config = (dir_ / "config.json").string();
    const std::string err = StderrPath().string();
    std::vector<const char*> argv = {bin.c_str(), "--host",   "127.0.0.1", "--port",       portText.c_str(),
                                     "--db",      db.c_str(), "--config",  config.c_str()};
    for (const auto& a : extraArguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return ::testing::AssertionFailure() << "pipe failed";
    pid_ = fork();
    if (pid_ == 0) {
      int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out[1], STDOUT_FILENO);
      if (errFd >= 0) dup2(errFd, STDERR_FILENO);
      execv(argv[0], const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(out[1]);
    stdout_ = out[0];
    if (pid_ < 0) return ::testing::AssertionFailure() << "fork failed";

    std::string line;
    // A generous bound for a slow (sanitizer) build; start-up takes milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos) {
      pollfd p{stdout_, POLLIN, 0};
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0 || poll(&p, 1, left) <= 0)
        return ::testing::AssertionFailure() << "no listening line; " << Stderr();
      char buf[256];
      ssize_t n = read(stdout_, buf, sizeof buf);
      if (n <= 0) return ::testing::AssertionFailure() << "the server ended before listening; " << Stderr();
      line.append(buf, static_cast<size_t>(n));
    }
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return ::testing::AssertionFailure() << "unexpected first line: " << line;
    port_ = std::stoi(line.substr(prefix.size()));
    firstLine_ = line;
    return ::testing::AssertionSuccess();
  }

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  const std::string& FirstLine() const { return firstLine_; }

  // SIGTERM, then the exit status (-1 when it did not exit by itself: killed
  // after a long wait, or ended by a signal).
  int Stop() {
    if (pid_ <= 0) return exitCode_;
    kill(pid_, SIGTERM);
    return Wait();
  }

  // Waits for the process to end by itself.
  int Wait() {
    if (pid_ <= 0) return exitCode_;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      exitCode_ = -1;
    } else {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_ = -1;
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
    return exitCode_;
  }

  std::string Stderr() const {
    std::ifstream in(StderrPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path StderrPath() const { return dir_ / "stderr.txt"; }

  TestServerDatabase pg_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int stdout_ = -1;
  int port_ = 0;
  int exitCode_ = -1;
  std::string firstLine_;
};

}  // namespace server_testing
