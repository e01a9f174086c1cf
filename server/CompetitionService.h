#pragma once
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/AccountService.h"
#include "server/CompetitionStore.h"
#include "server/FormBody.h"
#include "server/Reply.h"
#include "server/Store.h"

namespace server {

// The weekly competitions: groups, standings, reports and reward claims.
// Weeks open on the first request after they start and close (ranks and
// rewards frozen) on the first request after they end. The main backend's
// routes carry the access token in the JSON body; the progress report comes
// with a bearer header. Whatever a request does, it does for the token's
// player; join, exit, claims and reports are for registered players only.
// DESIGN.md ("Weekly competitions") has the table of the reward flags.
class CompetitionService {
 public:
  static constexpr int64_t kMaxUsersInGroup = 20;
  static constexpr size_t kTopRows = 20;
  static constexpr size_t kMaxGroupName = 40;  // code points

  // The main backend's JSON routes (token in the body) and the economy
  // service's report (form, bearer header).
  static constexpr const char* kGroupsPath = "/get-competition-groups";
  static constexpr const char* kGroupDetailsPath = "/weekly-competition-group-details";
  static constexpr const char* kJoinPath = "/join-weekly-competition-group";
  static constexpr const char* kExitPath = "/exit-weekly-competition-group";
  static constexpr const char* kIndividualResultsPath = "/v2/weekly-competition-individual-results";
  static constexpr const char* kGroupResultsPath = "/v2/weekly-competition-group-results";
  static constexpr const char* kClaimIndividualPath = "/claim-weekly-competition-reward-tokari-for-user";
  static constexpr const char* kClaimGroupPath = "/claim-weekly-competition-group-reward";
  static constexpr const char* kProgressPath = "/weekly-competition/add-user-progress";
  using JsonOperation = Reply (CompetitionService::*)(const nlohmann::json&);
  struct JsonRoute {
    const char* path;
    JsonOperation operation;
  };
  static const std::vector<JsonRoute>& JsonRoutes();

  CompetitionService(AccountService& accounts, Store& store, CompetitionStore& competitions,
                     const CompetitionSettings& settings, AccountService::Clock clock = AccountService::SystemClock);

  // The operator's way to make a group: its uuid, or the problem.
  std::variant<std::string, std::string> AddGroup(std::string_view name);

  Reply ListGroups(const nlohmann::json& body);
  Reply GroupDetails(const nlohmann::json& body);
  Reply Join(const nlohmann::json& body);
  Reply Exit(const nlohmann::json& body);
  Reply IndividualResults(const nlohmann::json& body);
  Reply GroupResults(const nlohmann::json& body);
  Reply ClaimIndividual(const nlohmann::json& body);
  Reply ClaimGroup(const nlohmann::json& body);
  // The economy service's "/weekly-competition/add-user-progress": form "score".
  Reply AddProgress(const FormBody& form, std::string_view authorization);

 private:
  // The account of the body's "token", or the refusal ({"error": text}).
  std::variant<Account, Reply> Player(const nlohmann::json& body);
  std::optional<WeekRecord> OpenWeek(int64_t now);
  // The last closed week while its rewards can still be claimed.
  std::optional<WeekRecord> ClaimableWeek(int64_t now);
  std::optional<StandingRow> PendingIndividual(const std::optional<WeekRecord>& week, const std::string& accountId);
  std::optional<StandingRow> PendingGroupShare(const std::optional<WeekRecord>& week, const std::string& accountId);

  AccountService& accounts_;
  Store& store_;
  CompetitionStore& competitions_;
  CompetitionSettings settings_;
  AccountService::Clock clock_;
  std::mutex weekMutex_;
  std::optional<WeekRecord> openWeek_;  // the week Roll last opened
};

}  // namespace server
