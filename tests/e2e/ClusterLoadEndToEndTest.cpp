// Several real glyphdash-server processes on one database (started by
// deploy/run-cluster, behind nginx when it is installed), the load generator
// playing children against them, and one server killed with SIGKILL in the
// middle: the others keep answering, and every change the servers
// acknowledged is in the database.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program run with its output (both streams) in a file.
class Program {
 public:
  Program(const std::vector<std::string>& args, fs::path output) : output_(std::move(output)) {
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      setenv("GLYPHDASH_BIN_DIR", GLYPHDASH_BIN_DIR, 1);
      execv(argv[0], const_cast<char* const*>(argv.data()));
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Wait(std::chrono::seconds(30));
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The exit code, or -1 when it had to be killed after `longest` (or died of a signal).
  int Wait(std::chrono::seconds longest) {
    if (pid_ <= 0) return code_;
    int status = 0;
    const auto deadline = Clock::now() + longest;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    code_ = done != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return code_;
  }
  std::string Output() const { return ReadAll(output_); }
  // True once it has ended on its own (its code is then kept for Wait).
  bool Ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return true;
  }

 private:
  fs::path output_;
  pid_t pid_ = -1;
  int code_ = -1;
};

struct ServerEntry {
  pid_t pid = 0;
  int port = 0;
};

bool HaveNginx() {
  if (fs::exists("/usr/sbin/nginx")) return true;
  return std::system("command -v nginx >/dev/null 2>&1") == 0;
}

class ClusterLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glyphdash-cluster-test-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    cluster_.reset();
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Starts the cluster and waits until it says it is ready.
  ::testing::AssertionResult StartCluster(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(GLYPHDASH_SOURCE_DIR) + "/deploy/run-cluster");
    args.insert(args.end(), {"--dir", (dir_ / "cluster").string()});
    cluster_ = std::make_unique<Program>(args, dir_ / "cluster.txt");
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    while (!fs::exists(dir_ / "cluster" / "ready")) {
      if (Clock::now() > deadline || cluster_->Ended())
        return ::testing::AssertionFailure() << "not ready: " << cluster_->Output();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::ifstream servers(dir_ / "cluster" / "servers");
    ServerEntry e;
    while (servers >> e.pid >> e.port) servers_.push_back(e);
    address_ = ReadAll(dir_ / "cluster" / "address");
    while (!address_.empty() && address_.back() == '\n') address_.pop_back();
    return ::testing::AssertionSuccess();
  }

  // The load generator, briefly, with children that race every few seconds.
  std::unique_ptr<Program> StartLoad(const std::string& servers) {
    return std::make_unique<Program>(std::vector<std::string>{std::string(GLYPHDASH_BIN_DIR) + "/glyphdash-tool",
                                                              "load",
                                                              "--players",
                                                              "40",
                                                              "--seconds",
                                                              "18",
                                                              "--race-seconds",
                                                              "5-7",
                                                              "--ramp-seconds",
                                                              "3",
                                                              "--settle-seconds",
                                                              "40",
                                                              "--purchase-chance",
                                                              "0.5",
                                                              "--registered-share",
                                                              "0.25",
                                                              "--progress-seconds",
                                                              "2",
                                                              "--seed",
                                                              "7",
                                                              "--server",
                                                              servers,
                                                              "--ledger",
                                                              (dir_ / "ledger.json").string()},
                                     dir_ / "load.txt");
  }

  // Kills one server in the middle of the load, then checks the load's own
  // verdict, that the others answer, and the database itself. The server is
  // stopped for a moment first, so requests are on their way to it when it
  // dies: their answers are lost, and the children must send them again.
  void KillOneAndCheck(Program& load) {
    std::this_thread::sleep_for(std::chrono::seconds(8));
    ASSERT_EQ(kill(servers_.front().pid, SIGSTOP), 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(kill(servers_.front().pid, SIGKILL), 0);
    const int code = load.Wait(std::chrono::seconds(180));
    const std::string output = load.Output();
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("consistency: all 40 children's balances equal their acknowledged changes"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("resent: 0 "), std::string::npos)
        << "nothing was on its way to the killed server; " << output;
    for (size_t i = 1; i < servers_.size(); ++i) {
      httplib::Client client("127.0.0.1", servers_[i].port);
      auto res = client.Get("/v1/health");
      ASSERT_TRUE(res) << "server " << i + 1 << " no longer answers";
      EXPECT_EQ(res->status, 200);
    }
    ExpectLedgerInDatabase();
  }

  // Every child's acknowledged coins and XP, read from the database itself:
  // the one SQLite file, or the PostgreSQL database the cluster made.
  void ExpectLedgerInDatabase() {
    auto ledger = nlohmann::json::parse(ReadAll(dir_ / "ledger.json"));
    ASSERT_TRUE(ledger.is_array());
    ASSERT_EQ(ledger.size(), 40u);
    std::vector<std::string> ids;
    for (const auto& child : ledger) ids.push_back(child["userId"].get<std::string>());
    std::map<std::string, Balance> balances;
    if (fs::exists(dir_ / "cluster" / "store-connection")) {
      ASSERT_NO_FATAL_FAILURE(ReadPostgresBalances(ids, balances));
    } else {
      ASSERT_NO_FATAL_FAILURE(ReadSqliteBalances(ids, balances));
    }
    int64_t races = 0;
    int registered = 0;
    for (const auto& child : ledger) {
      const std::string id = child["userId"].get<std::string>();
      EXPECT_EQ(balances[id].coins, child["coins"].get<int64_t>()) << "coins of " << id;
      EXPECT_EQ(balances[id].xp, child["xp"].get<int64_t>()) << "XP of " << id;
      EXPECT_EQ(child["unsettled"].get<int>(), 0) << id;
      registered += child["bestScore"].get<int64_t>() > 0;
      races += child["xp"].get<int64_t>() > 0;
    }
    // The children did play: most of them finished races.
    EXPECT_GT(races, 20);
    // and some registered and raced in the weekly competition.
    EXPECT_GT(registered, 0);
  }

  struct Balance {
    int64_t coins = 0;
    int64_t xp = 0;
  };
  static constexpr const char* kBalanceSql =
      "SELECT coalesce(sum(coins), 0), coalesce(sum(xp), 0) FROM game_progress WHERE account_id = ";

  void ReadSqliteBalances(const std::vector<std::string>& ids, std::map<std::string, Balance>& balances) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir_ / "cluster" / "glyphdash.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, (std::string(kBalanceSql) + "?").c_str(), -1, &select, nullptr), SQLITE_OK);
    for (const auto& id : ids) {
      sqlite3_reset(select);
      sqlite3_bind_text(select, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
      balances[id] = {sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1)};
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
  }

  void ReadPostgresBalances(const std::vector<std::string>& ids, std::map<std::string, Balance>& balances) {
    std::string connection = ReadAll(dir_ / "cluster" / "store-connection");
    std::string password_file = ReadAll(dir_ / "cluster" / "store-password-file");
    while (!connection.empty() && connection.back() == '\n') connection.pop_back();
    while (!password_file.empty() && password_file.back() == '\n') password_file.pop_back();
    std::string password = ReadAll(password_file);
    while (!password.empty() && password.back() == '\n') password.pop_back();
    const char* keys[] = {"dbname", "password", nullptr};
    const char* values[] = {connection.c_str(), password.c_str(), nullptr};
    PGconn* db = PQconnectdbParams(keys, values, 1);
    ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
    for (const auto& id : ids) {
      const char* params[] = {id.c_str()};
      PGresult* row = PQexecParams(db, (std::string(kBalanceSql) + "$1").c_str(), 1, nullptr, params, nullptr,
                                   nullptr, 0);
      ASSERT_EQ(PQresultStatus(row), PGRES_TUPLES_OK) << PQerrorMessage(db);
      ASSERT_EQ(PQntuples(row), 1);
      balances[id] = {std::stoll(PQgetvalue(row, 0, 0)), std::stoll(PQgetvalue(row, 0, 1))};
      PQclear(row);
    }
    PQfinish(db);
  }

  fs::path dir_;
  std::unique_ptr<Program> cluster_;
  std::vector<ServerEntry> servers_;
  std::string address_;
};

// Without a balancer the children know both addresses and move on to the
// other when theirs stops answering.
TEST_F(ClusterLoadTest, TwoServersOneKilledLoseNoAcknowledgedChange) {
  ASSERT_TRUE(StartCluster({"2", "--no-nginx"}));
  ASSERT_EQ(servers_.size(), 2u);
  auto load = StartLoad("http://127.0.0.1:" + std::to_string(servers_[0].port) +
                        ",http://127.0.0.1:" + std::to_string(servers_[1].port));
  KillOneAndCheck(*load);
}

TEST_F(ClusterLoadTest, ThreeServersBehindNginxOneKilledLoseNoAcknowledgedChange) {
  if (!HaveNginx())
    GTEST_SKIP() << "nginx is not installed (scripts/setup installs it): the cluster behind nginx "
                    "is not tried; the servers without it are";
  ASSERT_TRUE(StartCluster({"3", "--port", "0"}));
  ASSERT_EQ(servers_.size(), 3u);
  auto load = StartLoad(address_);
  KillOneAndCheck(*load);
  // The children's requests went through nginx.
  EXPECT_NE(ReadAll(dir_ / "cluster" / "nginx" / "logs" / "access.log").find("/economy/gdh/add-xp"), std::string::npos);
}

// On PostgreSQL, every process shares the one database and its rate buckets.
TEST_F(ClusterLoadTest, TwoServersOnPostgresqlOneKilledLoseNoAcknowledgedChange) {
  auto started = StartCluster({"2", "--no-nginx", "--store", "postgresql"});
  if (!started && cluster_->Output().find("no PostgreSQL cluster") != std::string::npos)
    GTEST_SKIP() << "PostgreSQL's server is not installed (scripts/setup installs it): " << cluster_->Output();
  ASSERT_TRUE(started);
  ASSERT_EQ(servers_.size(), 2u);
  auto load = StartLoad("http://127.0.0.1:" + std::to_string(servers_[0].port) +
                        ",http://127.0.0.1:" + std::to_string(servers_[1].port));
  KillOneAndCheck(*load);
}

}  // namespace
