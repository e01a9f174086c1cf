#include "game/content/APIManager.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "common/api/APIDataSO.h"
#include "common/api/WebRequest.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/FileManager.h"
#include "common/persistence/PersistentData.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"
#include "game/content/CoinReasons.h"
#include "game/content/ContentSheet.h"
#include "game/content/DebugDropdown.h"
#include "game/content/EconomyReport.h"
#include "game/content/PackedAssets.h"
#include "game/content/PendingCoins.h"
#include "game/progress/RaceStatsReporter.h"
#include "game/race/GameManager.h"
#include "game/race/PlayerManager.h"
#include "game/race/TournamentManager.h"
#include "ui/economy/Config.h"
#include "ui/shell/HCUIManager.h"

using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::PersistentData;
using Orvane::Common::PersistentStorage::PrefsManager;
using Orvane::Common::UI::Config;
using Orvane::Common::UI::WebRequest;
using Orvane::Common::UI::HCUIManager;
using Json = engine::json::Json;

engine::StaticReset APIManager::staticReset([] {
  Instance = nullptr;
  recentRequests.clear();
  coinsWon.clear();
  lastCoinReasons.clear();
  coinReasonsMade = 0;
  xpInFlight = 0;
  xpGainsOnTheirWay = 0;
  xpReportsOnTheirWay.clear();
});

namespace {

// An integer member of an object, 0 when absent or not an integer: a
// configuration that lacks a table gives no coins for it rather than failing.
int IntAt(const Json& object, const std::string& key) {
  if (!object.is_object()) return 0;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return 0;
  return it->get<int>();
}

// An integer member that fits an int.
std::optional<int> IntMember(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  const long long v = it->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

PersistentData PlainFiles() { return PersistentData(std::make_shared<FileManager>()); }

void RegisterInspectorKeys() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Inspector::Register("content", []() -> Json {
    APIManager* m = APIManager::Instance;
    if (!m) return nullptr;
    Json rows = Json::object();
    for (const auto& t : m->configData.topics) {
      Json subjects = Json::object();
      for (const auto& s : t.subjects) subjects[s.subject] = s.data.size();
      rows[t.topic] = subjects;
    }
    return {{"topic", m->topic},
            {"subject", m->subject},
            {"isTopicPicked", m->isTopicPicked},
            {"isDebugListSelected", m->isDebugListSelected},
            {"tournamentSetUp", m->tournamentSetUp},
            {"topics", m->GetTopicList()},
            {"rows", rows}};
  });
  engine::Inspector::Register("scoring", []() -> Json {
    Json requests = Json::array();
    for (const auto& body : APIManager::RecentRequests()) requests.push_back(body);
    return {{"requests", requests},
            {"coinsWon", APIManager::CoinsWon()},
            {"pendingXp", APIManager::PendingXp()},
            {"pendingCoinReports", PendingCoins::Count()},
            {"pendingCoins", PendingCoins::ExpectedCoins()}};
  });
}

}  // namespace

// ---------------------------------------------------------------- life

void APIManager::Awake() {
  RegisterInspectorKeys();
  if (Instance && Instance != this) {
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  isInstance_ = true;
  world().DontDestroyOnLoad(gameObject());
}

void APIManager::Start() {
  if (!isInstance_) return;
  if (testLevelURL.empty()) testLevelURL = engine::Settings::GetString(TEST_LEVEL_URL_SETTING, "");
  if (liveLevelURL.empty()) liveLevelURL = engine::Settings::GetString(LIVE_LEVEL_URL_SETTING, "");
  levelURL = isTesting ? testLevelURL : liveLevelURL;
  if (!isTesting) Load();
  if (!HCUIManager::IsOfflineVersion && (PendingCoins::Count() > 0 || PendingXp() > 0)) {
    StartCoroutine(SendWaitingWhenSignedIn());
  }
}

engine::Routine APIManager::SendWaitingWhenSignedIn() {
  engine::Ref<APIManager> self(this);
  // The start-up signs the player in after this manager starts; the wait ends
  // with the manager (the next menu visit starts another).
  engine::WaitUntil signedIn([self] {
    auto* manager = self.get();
    if (!manager) return true;
    auto* web = manager->Web();
    auto* holder = web ? web->authenticationToken.get() : nullptr;
    return holder && !holder->token().accessToken.empty();
  });
  co_await std::move(signedIn);
  if (auto* manager = self.get()) manager->SendWaitingReports();
}

void APIManager::OnDestroy() {
  if (isInstance_ && Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------- content

void APIManager::Load() { LoadData(nullptr); }

void APIManager::Reset() {
  if (isTesting || HCUIManager::IsOfflineVersion) return;
  Load();
}

void APIManager::LoadData(const std::function<void()>& callback) {
  const bool offline = HCUIManager::IsOfflineVersion;
  if (!offline && engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    engine::Debug::Log("No Internet Connection");
    return;
  }
  if (offline) {
    std::string text = OfflineSheetText();
    if (text.empty()) {
      engine::Debug::LogError("The offline edition has no content sheet");
      return;
    }
    if (SetUpSentenceData(text, callback)) OnSentenceReady.Invoke();
    return;
  }
  StartCoroutine(FetchData(levelURL, [this, callback](const std::string& text) { SetUpSentenceData(text, callback); }));
}

std::string APIManager::OfflineSheetText() {
  if (myOfflineConfig.empty()) {
    if (auto text = PackedAssets::Read(OFFLINE_SHEET_FILE)) myOfflineConfig = std::move(*text);
  }
  return myOfflineConfig;
}

engine::Routine APIManager::FetchData(std::string url, std::function<void(const std::string&)> result) {
  // The outcome is copied out in the completion callback: the routine only
  // waits for it.
  struct Outcome {
    bool done = false;
    engine::WebRequestResult result = engine::WebRequestResult::InProgress;
    std::string text;
    std::string error;
  };
  auto outcome = std::make_shared<Outcome>();
  engine::WebRequest::Get(std::move(url))->SendWebRequest([outcome](engine::WebRequest& r) {
    outcome->result = r.result();
    outcome->text = r.text();
    outcome->error = r.error();
    outcome->done = true;
  });
  // The wait is built outside the co_await: GCC 12 destroys a lambda that is
  // a temporary of a co_await expression twice, and the shared_ptr it
  // captured would lose a reference each time.
  engine::WaitUntil arrived([outcome] { return outcome->done; });
  co_await std::move(arrived);
  bool refused = false;
  if (outcome->result == engine::WebRequestResult::ConnectionError ||
      outcome->result == engine::WebRequestResult::DataProcessingError) {
    engine::Debug::LogError(outcome->error);
    FallBackToPackedSheet();
  } else {
    // An error page that comes with an HTTP error status is no sheet either;
    // the parser refuses it.
    lastLoadRefused_ = false;
    if (result) result(outcome->text);
    refused = lastLoadRefused_ && !FallBackToPackedSheet();
  }
  if (!refused) OnSentenceReady.Invoke();
}

// A player whose sheet cannot be downloaded still gets races: the sheet packed
// with the app (the offline edition's) stands in, but only while nothing else
// is loaded, so a failed reload never doubles the rows.
bool APIManager::FallBackToPackedSheet() {
  if (!configData.topics.empty()) return false;
  std::string text = OfflineSheetText();
  if (text.empty()) return false;
  engine::Debug::LogWarning("The content sheet could not be downloaded: using the packed sheet");
  return SetUpSentenceData(text, nullptr);
}

bool APIManager::SetUpSentenceData(const std::string& levelsCSV, const std::function<void()>& callback) {
  ContentSheet::Result sheet = ContentSheet::Parse(levelsCSV);
  if (!sheet.ok) {
    lastLoadRefused_ = true;
    engine::Debug::LogError("The content sheet was refused: line " + std::to_string(sheet.errorLine) + ": " +
                            sheet.error);
    return false;
  }
  const size_t rows = sheet.rows.size();
  ContentSheet::AddTo(configData, std::move(sheet.rows));
  engine::Debug::Log("Content sheet loaded: " + std::to_string(rows) + " rows, " +
                     std::to_string(configData.topics.size()) + " topics");
  auto topics = GetTopicList();
  if (auto* dropdown = debugDropdown.get()) dropdown->AddOptions(topics);
  if (auto* button = playButton.get()) button->interactable = true;
  if (callback) callback();
  return true;
}

std::string APIManager::ConvertCsvToJsonObject(const std::vector<std::string>& lines) {
  if (lines.empty()) return "";
  auto header = ContentSheet::SplitFields(lines[0]);
  for (size_t i = 0; i < header.size(); ++i) {
    if (std::find(header.begin(), header.begin() + static_cast<long>(i), header[i]) !=
        header.begin() + static_cast<long>(i))
      return "";
  }
  Json list = Json::array();
  for (size_t n = 1; n < lines.size(); ++n) {
    auto fields = ContentSheet::SplitFields(lines[n]);
    if (fields.size() < header.size()) return "";
    Json row = Json::object();
    for (size_t i = 0; i < header.size(); ++i) row[std::string(header[i])] = std::string(fields[i]);
    list.push_back(std::move(row));
  }
  return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<std::string> APIManager::GetTopicList() const {
  std::vector<std::string> names;
  names.reserve(configData.topics.size());
  for (const auto& t : configData.topics) names.push_back(t.topic);
  return names;
}

std::vector<std::string> APIManager::GetSubjectList(const std::string& topicName) {
  std::vector<std::string> names;
  for (const auto& s : configData[topicName].subjects) names.push_back(s.subject);
  return names;
}

// The last topic and the last subject are never drawn (a draw from 0 to
// count − 2); with one of them there is only that one.
std::string APIManager::GetRandomTopic() {
  const int count = static_cast<int>(configData.topics.size());
  if (count == 0) {
    engine::Debug::LogError("No content loaded: there is no topic to draw a sentence from");
    topic.clear();
    subject.clear();
    return "";
  }
  indexOfTopic = engine::Random::Range(0, count - 1);
  const TopicData& t = configData.topics[static_cast<size_t>(indexOfTopic)];
  topic = t.topic;
  return DrawSubjectOf(t);
}

std::string APIManager::GetRandomSubjectFromTopic() {
  indexOfTopic = configData.IndexOf(topic);
  if (indexOfTopic < 0) {
    engine::Debug::LogWarning("The topic \"" + topic + "\" is not in the content; drawing another");
    return GetRandomTopic();
  }
  return DrawSubjectOf(configData.topics[static_cast<size_t>(indexOfTopic)]);
}

std::string APIManager::DrawSubjectOf(const TopicData& t) {
  const int count = static_cast<int>(t.subjects.size());
  if (count == 0) {
    engine::Debug::LogError("The topic \"" + t.topic + "\" has no subject to draw a sentence from");
    subject.clear();
    return "";
  }
  indexOfSubject = engine::Random::Range(0, count - 1);
  subject = t.subjects[static_cast<size_t>(indexOfSubject)].subject;
  const SingleLineData* row = CurrentRow(0);
  return row ? row->sentence : "";
}

namespace {
int CurrentRound() { return TournamentManager::Instance ? TournamentManager::Instance->roundNumber : 0; }
}  // namespace

std::string APIManager::GetDebugSentence() {
  // The row of the round: the race after the question moves the round on.
  const SingleLineData* row = CurrentRow(CurrentRound());
  return row ? row->sentence : "";
}

std::string APIManager::GetNextSentence() {
  int round = 0;
  if (auto* tm = TournamentManager::Instance) round = ++tm->roundNumber;
  const SingleLineData* row = CurrentRow(round);
  return row ? row->sentence : "";
}

bool APIManager::HasAnotherQuestion() const {
  auto* tm = TournamentManager::Instance;
  return tm && tm->roundNumber < 3;
}

TopicData* APIManager::CurrentTopicData() {
  for (auto& t : configData.topics) {
    if (t.topic == topic) return &t;
  }
  return nullptr;
}

SubjectData* APIManager::CurrentSubjectData() {
  TopicData* t = CurrentTopicData();
  if (!t) return nullptr;
  for (auto& s : t->subjects) {
    if (s.subject == subject) return &s;
  }
  return nullptr;
}

// A subject with fewer rows than a tournament has races starts again from
// its first row, so the tournament still has its four races and every
// question belongs to the sentence just typed.
const SingleLineData* APIManager::CurrentRow(int round) {
  SubjectData* s = CurrentSubjectData();
  if (!s || s->Count() == 0) {
    engine::Debug::LogError("No row for topic \"" + topic + "\", subject \"" + subject + "\"");
    return nullptr;
  }
  if (round < 0) round = 0;
  if (round >= s->Count()) {
    engine::Debug::LogWarning("The subject \"" + subject + "\" has only " + std::to_string(s->Count()) +
                              " rows; race " + std::to_string(round + 1) + " repeats row " +
                              std::to_string(round % s->Count()));
  }
  return (*s)[round % s->Count()];
}

std::string APIManager::GetCurrentQuestion() {
  const SingleLineData* row = CurrentRow(CurrentRound());
  return row ? row->question : "";
}

std::string APIManager::GetCurrentAnswer() {
  const SingleLineData* row = CurrentRow(CurrentRound());
  return row ? row->correctAnswer : "";
}

std::vector<std::string> APIManager::GetCurrentAnswerList() {
  const SingleLineData* row = CurrentRow(CurrentRound());
  if (!row) return {"", "", "", ""};
  return {row->answerA, row->answerB, row->answerC, row->answerD};
}

std::vector<std::string>& APIManager::GetBossWords() {
  const int count = static_cast<int>(configData.topics.size());
  if (count == 0) {
    engine::Debug::LogError("No content loaded: there are no boss words");
    noBossWords_.clear();
    return noBossWords_;
  }
  // As for a race: the draw excludes count − 1, so the last topic is never
  // fought (it is drawn when it is the only one).
  indexOfTopic = engine::Random::Range(0, count - 1);
  TopicData& t = configData.topics[static_cast<size_t>(indexOfTopic)];
  topic = t.topic;
  std::string joined;
  for (size_t i = 0; i < t.bossWords.size(); ++i) joined += (i ? "," : "") + t.bossWords[i];
  engine::Debug::Log("Boss Words: " + joined);
  return t.bossWords;
}

// ---------------------------------------------------------------- scoring

std::string APIManager::GameId() {
  std::string id = engine::Settings::GetString(GAME_ID_SETTING, "");
  if (id.empty() && Config::commonConfig.game_id) id = *Config::commonConfig.game_id;
  return id;
}

void APIManager::Remember(const std::string& json) {
  recentRequests.push_back(json);
  while (recentRequests.size() > kRecentRequests) recentRequests.pop_front();
}

std::string APIManager::EconomyUrl(const std::string& path) {
  std::string base = engine::Settings::GetString(ECONOMY_BASE_URL_SETTING, "");
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

APIManager::PendingXpData APIManager::LoadPending() {
  auto files = PlainFiles();
  // Nothing waiting is the usual case: no file, and no log line about it.
  if (!files.Exists(PendingXpSaveID)) return {};
  PendingXpData data = files.Load<PendingXpData>(PendingXpSaveID);
  data.unseen = std::max(0, data.unseen);
  long long listed = 0;
  for (const auto& r : data.reports) listed += std::max(0, r.amount);
  // A file of an older game holds only the sum: it becomes one report, with
  // an id of its own from now on.
  if (data.xp > listed) {
    data.reports.push_back({EconomyReport::NewReportId(), "", data.xp - static_cast<int>(listed)});
    listed = data.xp;
    files.Save(data, PendingXpSaveID);
  }
  data.xp = static_cast<int>(std::min<long long>(listed, INT32_MAX));
  return data;
}

void APIManager::SavePending(PendingXpData data) {
  auto files = PlainFiles();
  long long listed = 0;
  for (const auto& r : data.reports) listed += std::max(0, r.amount);
  data.xp = static_cast<int>(std::min<long long>(listed, INT32_MAX));
  data.unseen = std::max(0, data.unseen);
  if (data.xp == 0 && data.unseen == 0) {
    if (files.Exists(PendingXpSaveID)) files.Delete(PendingXpSaveID);
    return;
  }
  files.Save(data, PendingXpSaveID);
}

int APIManager::TakeXpReport(PendingXpData& data, const std::string& reportId) {
  auto it = std::find_if(data.reports.begin(), data.reports.end(),
                         [&](const PendingReport& r) { return r.report_id == reportId; });
  if (it == data.reports.end()) return 0;
  const int amount = std::max(0, it->amount);
  data.reports.erase(it);
  data.xp = std::max(0, data.xp - amount);
  return amount;
}

void APIManager::KeepUnseenXp(int gain) {
  if (gain <= 0) return;
  PendingXpData data = LoadPending();
  data.unseen += gain;
  SavePending(data);
}

int APIManager::PendingXp() { return LoadPending().xp; }

int APIManager::TakeUnseenXp() {
  PendingXpData data = LoadPending();
  // Gains on their way in this run reach the device with their answers.
  const int orphaned = std::max(0, data.unseen - xpGainsOnTheirWay);
  if (orphaned == 0) return 0;
  data.unseen -= orphaned;
  SavePending(data);
  return orphaned;
}

WebRequest* APIManager::Web() {
  if (auto* web = webRequest.get()) return web;
  WebRequest* web = HCUIManager::Instance ? HCUIManager::Instance->webRequest : nullptr;
  if (!web) web = world().FindObjectOfType<WebRequest>(true);
  if (!web) {
    // No app controller's request component in this scene: one of our own,
    // on the same token.
    web = gameObject()->AddComponent<WebRequest>();
    web->authenticationToken = world().FindObjectOfType<Orvane::Common::Authentication::UserAuthenticationToken>(true);
    web->apiData = Orvane::Common::API::APIDataSO::FromSettings();
  }
  webRequest = web;
  return web;
}

engine::Task<int> APIManager::XpRequest2(int xpToAdd, int currentXp) {
  XpAnswer answer = co_await XpRequest(xpToAdd, currentXp);
  co_return answer.total;
}

engine::Task<APIManager::XpAnswer> APIManager::XpRequest(int xpToAdd, int currentXp) {
  // The offline edition has no XP service: the gain counts at once, or
  // every XP gain would be lost.
  if (HCUIManager::IsOfflineVersion) {
    Remember(engine::json::Dump(xpDataToSend{GameId(), xpToAdd, currentXp}));
    co_return XpAnswer{false, currentXp + xpToAdd};
  }
  // The existing XP is what the service should hold: the device's XP without
  // the waiting gains that are part of it already (it only seeds a player the
  // service holds no XP for).
  const int gain = std::max(0, xpToAdd);
  PendingXpData pending = LoadPending();
  const int onTheDevice = std::max(0, pending.xp - xpGainsOnTheirWay);
  const int seed = std::max(0, currentXp - onTheDevice);
  // Gains the service never confirmed go out again first, each under its own
  // id, unless a request on its way already carries them.
  SendWaitingXp(seed);
  PendingReport report{EconomyReport::NewReportId(), "", gain};
  report.body = EconomyReport::WithReportId(engine::json::Dump(xpDataToSend{GameId(), gain, seed}), report.report_id);
  Remember(report.body);
  if (gain > 0) {
    // Saved before it goes out: a restart while it is on its way sends it
    // again, under the same id.
    pending = LoadPending();
    pending.reports.push_back(report);
    pending.xp += gain;
    pending.unseen += gain;
    SavePending(pending);
  }
  xpInFlight += gain;
  xpGainsOnTheirWay += gain;
  xpReportsOnTheirWay.push_back(report.report_id);
  co_return co_await MakeXpRequest2(report.body, report.report_id, gain, currentXp + xpToAdd);
}

void APIManager::SendWaitingXp(int seed) {
  size_t sent = 0;
  for (PendingReport r : LoadPending().reports) {
    if (sent >= kResendAtOnce) break;
    if (std::find(xpReportsOnTheirWay.begin(), xpReportsOnTheirWay.end(), r.report_id) != xpReportsOnTheirWay.end())
      continue;
    if (r.body.empty()) {
      r.body = EconomyReport::WithReportId(engine::json::Dump(xpDataToSend{GameId(), r.amount, seed}), r.report_id);
    }
    ++sent;
    xpReportsOnTheirWay.push_back(r.report_id);
    xpInFlight += r.amount;
    Remember(r.body);
    Web()->PostRequestWithStatus(EconomyUrl(ADD_XP_PATH), r.body, [r](long status, const std::string& body) {
      std::erase(xpReportsOnTheirWay, r.report_id);
      xpInFlight = std::max(0, xpInFlight - r.amount);
      std::optional<int> total;
      if (auto data = EconomyReport::AnswerData(body)) total = IntMember(*data, "total_xp");
      const auto outcome = total ? EconomyReport::Outcome::Confirmed : EconomyReport::Judge(status, body);
      if (outcome == EconomyReport::Outcome::Kept) return;
      // The gain is on the device already; it only leaves the list.
      PendingXpData pending = LoadPending();
      TakeXpReport(pending, r.report_id);
      SavePending(pending);
      if (outcome == EconomyReport::Outcome::Refused) {
        engine::Debug::LogWarning("An XP report was refused (" + EconomyReport::RefusalCode(body) +
                                  "); its XP stays on this device only");
      }
    });
  }
}

engine::Task<APIManager::XpAnswer> APIManager::MakeXpRequest2(std::string json, std::string reportId, int gain,
                                                              int fallbackTotal) {
  struct Arrived {
    long status = 0;
    std::string body;
  };
  engine::TaskCompletionSource<Arrived> arrived;
  Web()->PostRequestWithStatus(EconomyUrl(ADD_XP_PATH), json, [arrived](long status, const std::string& body) mutable {
    arrived.SetResult(Arrived{status, body});
  });
  Arrived answer = co_await arrived.task();
  std::erase(xpReportsOnTheirWay, reportId);
  xpInFlight = std::max(0, xpInFlight - gain);
  xpGainsOnTheirWay = std::max(0, xpGainsOnTheirWay - gain);
  // Whatever the answer, the caller now puts the gain on the device.
  PendingXpData pending = LoadPending();
  pending.unseen -= gain;

  std::optional<int> total;
  if (auto data = EconomyReport::AnswerData(answer.body)) total = IntMember(*data, "total_xp");
  if (!total) {
    engine::Debug::Log("XP answer: error true");
    if (EconomyReport::Judge(answer.status, answer.body) == EconomyReport::Outcome::Refused) {
      TakeXpReport(pending, reportId);
      engine::Debug::LogWarning("The XP report was refused (" + EconomyReport::RefusalCode(answer.body) +
                                "); its XP stays on this device only");
    } else {
      engine::Debug::LogWarning("error occured: the XP stays on this device until the service confirms it (" +
                                std::to_string(pending.xp) + " waiting)");
    }
    SavePending(pending);
    co_return XpAnswer{false, fallbackTotal};
  }
  TakeXpReport(pending, reportId);
  SavePending(pending);
  const int stillPending = pending.xp;
  engine::Debug::Log("XP answer: error false, total_xp " + std::to_string(*total));
  // Gains that are still waiting (a failed request's, not one on its way)
  // are on the device already and not in the service's total yet.
  const long long deviceTotal = static_cast<long long>(*total) + std::max(0, stillPending - xpInFlight);
  co_return XpAnswer{true, static_cast<int>(std::min<long long>(deviceTotal, INT32_MAX))};
}

void APIManager::CoinRequestEndOfLevel(const std::string& inputSentence, const std::vector<bool>& inputResults,
                                       const std::string& levelEndRank, int typingMs) {
  DataToSendGame record{GameId(), "endOfLevel", inputSentence, inputResults, levelEndRank, std::max(0, typingMs)};
  MakeRequest(engine::json::Dump(record), "endOfLevel", false, 0, inputSentence, inputResults, levelEndRank, "", 0);
}

void APIManager::CoinRequestEndOfTournament(const std::string& inputSentence, const std::vector<bool>& inputResults,
                                            const std::string& levelEndRank, const std::string& tournamentEndRank,
                                            int wpmCount, int typingMs) {
  DataToSendTournament record{GameId(),     "endOfTournament", inputSentence, inputResults,
                              levelEndRank, tournamentEndRank, wpmCount,      std::max(0, typingMs)};
  MakeRequest(engine::json::Dump(record), "endOfTournament", false, 0, inputSentence, inputResults, levelEndRank,
              tournamentEndRank, wpmCount);
}

void APIManager::CoinRequestEndOfQuestion(bool isCorrectAnswer) {
  DataToSendQuestion record{GameId(), "endOfQuestion", isCorrectAnswer};
  MakeRequest(engine::json::Dump(record), "endOfQuestion", isCorrectAnswer, 0, "", {}, "", "", 0);
}

void APIManager::CoinRequestEndOfBoss(int bossAttempts) {
  DataToSendBoss record{GameId(), "bossLevel", bossAttempts};
  // The service knows the boss as "bossLevel"; the device's own computation
  // as "endOfBoss".
  MakeRequest(engine::json::Dump(record), "endOfBoss", false, bossAttempts, "", {}, "", "", 0);
}

void APIManager::MakeRequest(const std::string& json, const std::string& gameState, bool isCorrectAnswer,
                             int bossAttempts, const std::string& inputSentence, const std::vector<bool>& inputResults,
                             const std::string& levelEndRank, const std::string& tournamentEndRank, int wpmCount) {
  if (gameState == "endOfLevel" || gameState == "endOfTournament") {
    // The same tables as the coins themselves, so the lines add up to them.
    lastCoinReasons = CoinReasons::For(Json::parse(Config::gameConfigJson, nullptr, false), gameState, isCorrectAnswer,
                                       inputSentence, inputResults, levelEndRank, tournamentEndRank, wpmCount);
    ++coinReasonsMade;
  }
  if (HCUIManager::IsOfflineVersion) {
    Remember(json);
    MakeOfflineRequest(json, gameState, isCorrectAnswer, bossAttempts, inputSentence, inputResults, levelEndRank,
                       tournamentEndRank, wpmCount);
    return;
  }
  // What the service will most likely answer, by the same tables: shown at
  // once, so the balance does not wait for (or lose) the answer.
  Json config = Json::parse(Config::gameConfigJson, nullptr, false);
  int expected = OfflineCoins(config, gameState, isCorrectAnswer, inputSentence, inputResults, levelEndRank,
                              tournamentEndRank, wpmCount);
  if (gameState == "endOfBoss") expected = IntAt(config, "boss_reward");
  PendingReport report = PendingCoins::Keep(json, expected);
  Remember(report.body);
  PrefsManager::AddCoins(report.amount);
  UpdateCoins();
  MakeOnlineRequest(report.body);
}

// `json` is the newest report's body (already kept); the reports still waiting
// from before go out with it, oldest first.
void APIManager::MakeOnlineRequest(const std::string& json) {
  const Json newest = Json::parse(json, nullptr, false);
  const std::string newestId = newest.is_object() ? newest.value("report_id", "") : "";
  for (const PendingReport& r : PendingCoins::TakeToSend(kResendAtOnce + 1)) {
    PostCoinReport(r, r.report_id == newestId);
  }
}

void APIManager::SendWaitingReports() {
  if (HCUIManager::IsOfflineVersion) return;
  for (const PendingReport& r : PendingCoins::TakeToSend(kResendAtOnce)) PostCoinReport(r, false);
  RaceStatsReporter::SendWaiting(Web());
  if (PendingXp() > 0) {
    const int device = PlayerManager::Instance ? PlayerManager::Instance->playerData.xp : 0;
    SendWaitingXp(std::max(0, device - std::max(0, PendingXp() - xpGainsOnTheirWay)));
  }
}

void APIManager::PostCoinReport(const PendingReport& report, bool isNewest) {
  engine::Ref<APIManager> self(this);
  const std::string id = report.report_id;
  Web()->PostRequestWithStatus(
      EconomyUrl(CALCULATE_COINS_PATH), report.body, [self, id, isNewest](long status, const std::string& body) {
        auto data = EconomyReport::AnswerData(body);
        std::optional<int> coins, added;
        std::optional<long long> version;
        if (data) {
          coins = IntMember(*data, "coins");
          added = IntMember(*data, "added_coins");
          if (auto v = data->find("balance_version"); v != data->end() && v->is_number_integer()) {
            version = v->get<long long>();
          }
        }
        const bool confirmed = coins && added;
        engine::Debug::Log(std::string("Coins answer: error ") + (confirmed ? "false" : "true"));
        std::optional<int> shown;
        if (confirmed) {
          shown = PendingCoins::Confirmed(id, *coins, version);
        } else if (EconomyReport::Judge(status, body) == EconomyReport::Outcome::Refused) {
          engine::Debug::LogWarning("A coin report was refused (" + EconomyReport::RefusalCode(body) +
                                    "); its coins are taken back");
          shown = PendingCoins::Refused(id, PrefsManager::Coins());
        } else {
          PendingCoins::StillWaiting(id);
          engine::Debug::LogWarning("error occured: the coins wait on this device until the service confirms them (" +
                                    std::to_string(PendingCoins::Count()) + " reports waiting)");
          return;
        }
        // No longer kept: the player whose report it was has left.
        if (!shown) return;
        if (confirmed && isNewest) {
          coinsWon.push_back(*added);
          // The manager may have gone with a scene change while the answer
          // came: the balance is still the service's.
          if (auto* manager = self.get()) manager->OnCoinsCalculated.Invoke(*added);
        }
        PrefsManager::SetCoins(*shown);
        if (auto* manager = self.get()) {
          manager->UpdateCoins();
          // The service is there again: what still waits follows, one for
          // each answer, until nothing is left.
          if (confirmed) {
            for (const PendingReport& next : PendingCoins::TakeToSend(1)) manager->PostCoinReport(next, false);
          }
        } else if (auto* hc = HCUIManager::Instance) {
          hc->UpdateCoins();
        }
      });
}

void APIManager::MakeOfflineRequest(const std::string& json, const std::string& gameState, bool isCorrectAnswer,
                                    int bossAttempts, const std::string& inputSentence,
                                    const std::vector<bool>& inputResults, const std::string& levelEndRank,
                                    const std::string& tournamentEndRank, int wpmCount) {
  (void)json;
  (void)bossAttempts;
  Json config = Json::parse(Config::gameConfigJson, nullptr, false);
  if (!config.is_object()) {
    engine::Debug::LogError("No game configuration loaded: the offline coins of " + gameState + " are 0");
  }
  int k = OfflineCoins(config, gameState, isCorrectAnswer, inputSentence, inputResults, levelEndRank, tournamentEndRank,
                       wpmCount);
  coinsWon.push_back(k);
  OnCoinsCalculated.Invoke(k);
  PrefsManager::AddCoins(k);
  UpdateCoins();
}

int APIManager::OfflineCoins(const Json& config, const std::string& gameState, bool isCorrectAnswer,
                             const std::string& inputSentence, const std::vector<bool>& inputResults,
                             const std::string& levelEndRank, const std::string& tournamentEndRank, int wpmCount) {
  long long k = 0;
  for (const CoinReason& line : CoinReasons::For(config, gameState, isCorrectAnswer, inputSentence, inputResults,
                                                 levelEndRank, tournamentEndRank, wpmCount))
    k += line.amount;
  return static_cast<int>(std::clamp<long long>(k, INT32_MIN, INT32_MAX));
}

void APIManager::UpdateCoins() {
  if (auto* hc = HCUIManager::Instance) hc->UpdateCoins();
  if (auto* gm = gameManager.get()) {
    if (gm->coinsText) gm->coinsText->text = std::to_string(PrefsManager::Coins());
  }
}
