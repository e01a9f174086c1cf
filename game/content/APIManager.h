#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Json.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Task.h"
#include "game/content/CoinReasons.h"
#include "game/content/EconomyReport.h"
#include "game/content/ParsedConfigData.h"
#include "game/content/SingleLineData.h"
#include "game/content/SubjectData.h"
#include "game/content/TopicData.h"

namespace engine {
class Button;
}
namespace Orvane::Common::UI {
class WebRequest;
}
class GameManager;
class DebugDropdown;

// The content and scoring manager. It lives on the menu scene's object
// "API Manager", keeps one instance across scene loads (a second one destroys
// itself), and is destroyed by the splash and reset scenes so that every menu
// visit loads the content sheet again.
//
// Content: the sheet is parsed into configData; a tournament takes rows 0 to 3
// of one topic's subject. Scoring: after races, questions, tournaments and
// boss wins it reports to the economy service, or in the offline edition
// computes the coins itself from the packed configuration's reward tables.
class APIManager : public engine::MonoBehaviour {
 public:
  using ParsedConfigData = ::ParsedConfigData;
  using TopicData = ::TopicData;
  using SubjectData = ::SubjectData;
  using SingleLineData = ::SingleLineData;

  // Scoring request records, sent as JSON in member order.
  struct xpDataToSend {
    std::string game_id;
    int to_add_xp = 0;
    int existing_xp = 0;
  };
  struct DataToSendGame {
    std::string game_id;
    std::string game_state = "endOfLevel";
    std::string input_sentence;
    std::vector<bool> input_results;
    std::string level_end_rank;
    // How long the sentence took to type: the service refuses a race typed
    // faster than any child can.
    int typing_ms = 0;
  };
  struct DataToSendTournament {
    std::string game_id;
    std::string game_state = "endOfTournament";
    std::string input_sentence;
    std::vector<bool> input_results;
    std::string level_end_rank;
    std::string tournament_end_rank;
    int wpm_count = 0;
    int typing_ms = 0;
  };
  struct DataToSendQuestion {
    std::string game_id;
    std::string game_state = "endOfQuestion";
    bool is_correct_answer = false;
  };
  struct DataToSendBoss {
    std::string game_id;
    std::string game_state = "bossLevel";
    int boss_attempts = 0;
  };
  // XP gains the service has not confirmed yet ("glyphdash-pendingxp"), one
  // report each with the id it was first sent under (`xp` is their sum). They
  // go out again with the next XP request or at the next start, each under its
  // own id, so a gain whose answer was lost never counts twice. `unseen`:
  // the part whose requests were still on their way, so not yet in the
  // player's XP on the device; a game that ended meanwhile adds it when the
  // player's data is next read (TakeUnseenXp).
  struct PendingXpData {
    int xp = 0;
    int unseen = 0;
    std::vector<PendingReport> reports;
  };
  // What an XP request came to. Confirmed: `total` is the service's total
  // plus the gains the device still holds unconfirmed. Not confirmed (an
  // error answer, no answer, the offline edition): the gain stays on the
  // device and `total` is currentXp + xpToAdd.
  struct XpAnswer {
    bool confirmed = false;
    int total = 0;
  };

  static constexpr const char* ADD_XP_PATH = "/economy/gdh/add-xp";
  static constexpr const char* CALCULATE_COINS_PATH = "/economy/gdh/calculate-coins";
  static constexpr const char* ECONOMY_BASE_URL_SETTING = "/economy/baseUrl";
  static constexpr const char* PendingXpSaveID = "glyphdash-pendingxp";
  // Settings: the economy service's game identifier, the sheet's addresses,
  // the packed sheet's file name.
  static constexpr const char* GAME_ID_SETTING = "/economy/gameId";
  static constexpr const char* TEST_LEVEL_URL_SETTING = "/content/testLevelURL";
  static constexpr const char* LIVE_LEVEL_URL_SETTING = "/content/liveLevelURL";
  static constexpr const char* OFFLINE_SHEET_FILE = "offline-sheet.tsv";
  // How many scoring bodies the inspector keeps.
  static constexpr size_t kRecentRequests = 20;
  // How many waiting reports of each kind go out again with one new report
  // (the service takes no more reports a minute than races can be typed).
  static constexpr size_t kResendAtOnce = 8;

  static inline APIManager* Instance = nullptr;

  // ---- content (fields) ----
  ParsedConfigData configData;
  bool isTesting = false;
  std::string testLevelURL;
  std::string liveLevelURL;
  std::string levelURL;
  // The packed sheet's text (offline edition). Read from the packed file
  // when the scene leaves it empty.
  std::string myOfflineConfig;
  std::string topic;
  std::string subject;
  int indexOfTopic = 0;
  int indexOfSubject = 0;
  bool isTopicPicked = false;
  bool isDebugListSelected = false;
  bool tournamentSetUp = false;
  engine::Ref<engine::Button> playButton;
  // Given the topic names after each load.
  engine::Ref<DebugDropdown> debugDropdown;
  engine::Ref<GameManager> gameManager;
  // The app controller's bearer-token request component. When not set, the
  // one in the world is used, or one is made on this object.
  engine::Ref<Orvane::Common::UI::WebRequest> webRequest;

  engine::Event<> OnSentenceReady;
  engine::Event<int> OnCoinsCalculated;

  // ---- life ----
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- content ----
  void Load();
  void Reset();
  // Parses a sheet into configData, adding to what is loaded. A refused sheet
  // changes nothing, leaves the play button as it was and returns false.
  bool SetUpSentenceData(const std::string& levelsCSV, const std::function<void()>& callback);
  // The rows as a JSON list of header-to-field maps ("" for a refused sheet).
  static std::string ConvertCsvToJsonObject(const std::vector<std::string>& lines);
  engine::Routine FetchData(std::string url, std::function<void(const std::string&)> result);

  std::vector<std::string> GetTopicList() const;
  std::vector<std::string> GetSubjectList(const std::string& topicName);
  std::string GetRandomTopic();
  std::string GetRandomSubjectFromTopic();
  std::string GetDebugSentence();
  std::string GetNextSentence();
  bool HasAnotherQuestion() const;
  std::string GetCurrentQuestion();
  std::string GetCurrentAnswer();
  std::vector<std::string> GetCurrentAnswerList();
  std::string GetCurrentTopic() const { return topic; }
  std::string GetCurrentSubject() const { return subject; }
  std::vector<std::string>& GetBossWords();
  // The row of the current topic and subject that race `round` uses, or null.
  const SingleLineData* CurrentRow(int round);

  // ---- scoring ----
  // The new XP total: the service's answer when it confirmed the gain, else
  // currentXp + xpToAdd (the gain is then kept for a later request).
  engine::Task<int> XpRequest2(int xpToAdd, int currentXp);
  // The same, saying whether the service confirmed it (PlayerManager merges
  // the two cases differently).
  engine::Task<XpAnswer> XpRequest(int xpToAdd, int currentXp);
  // The coin reports are kept on the device (PendingCoins) until the service
  // confirms them; their expected coins show at once. `typingMs`: how long
  // the race's sentence took to type.
  void CoinRequestEndOfLevel(const std::string& inputSentence, const std::vector<bool>& inputResults,
                             const std::string& levelEndRank, int typingMs = 0);
  void CoinRequestEndOfTournament(const std::string& inputSentence, const std::vector<bool>& inputResults,
                                  const std::string& levelEndRank, const std::string& tournamentEndRank, int wpmCount,
                                  int typingMs = 0);
  void CoinRequestEndOfQuestion(bool isCorrectAnswer);
  void CoinRequestEndOfBoss(int bossAttempts);
  void UpdateCoins();
  // Sends the XP and coin reports still waiting from before (at start, once
  // the player is signed in).
  void SendWaitingReports();

  // The coins an event wins offline, from the configuration C (the reward
  // tables of the game configuration). Public for tests and tools.
  static int OfflineCoins(const engine::json::Json& config, const std::string& gameState, bool isCorrectAnswer,
                          const std::string& inputSentence, const std::vector<bool>& inputResults,
                          const std::string& levelEndRank, const std::string& tournamentEndRank, int wpmCount);
  static std::string GameId();
  // A path on the economy service's base address (a setting).
  static std::string EconomyUrl(const std::string& path);
  // The XP gains waiting for the service's confirmation (saved).
  static int PendingXp();
  // Gains whose requests were on their way when an earlier run of the game
  // ended: they never reached the player's XP. Returned once.
  static int TakeUnseenXp();
  // A gain whose answer came when no player data could take it: the next
  // player manager adds it when it reads the files.
  static void KeepUnseenXp(int gain);

  // JSON bodies of the scoring records built, newest last (inspector).
  static const std::deque<std::string>& RecentRequests() { return recentRequests; }
  static const std::vector<int>& CoinsWon() { return coinsWon; }
  // The newest race's (or tournament's) coins line by line, and how many
  // such reports were made: the results count the lines up.
  static const std::vector<CoinReason>& LastCoinReasons() { return lastCoinReasons; }
  static int CoinReasonsMade() { return coinReasonsMade; }

 private:
  void LoadData(const std::function<void()>& callback);
  std::string OfflineSheetText();
  bool FallBackToPackedSheet();
  // Draws a subject of topic indexOfTopic (never the last of several) and
  // returns row 0's sentence.
  std::string DrawSubjectOf(const TopicData& t);
  TopicData* CurrentTopicData();
  SubjectData* CurrentSubjectData();

  // `gain`: the XP of the report `reportId` (not on the device yet).
  engine::Task<XpAnswer> MakeXpRequest2(std::string json, std::string reportId, int gain, int fallbackTotal);
  // The waiting XP reports not on their way, each under its own id; `seed`
  // is the existing XP for a report kept by an older game without its body.
  void SendWaitingXp(int seed);
  // Removes a report from the waiting ones; its XP (0 when not kept).
  static int TakeXpReport(PendingXpData& data, const std::string& reportId);
  void PostCoinReport(const PendingReport& report, bool isNewest);
  // Waits for a signed-in player, then sends what waits.
  engine::Routine SendWaitingWhenSignedIn();
  Orvane::Common::UI::WebRequest* Web();
  static PendingXpData LoadPending();
  static void SavePending(PendingXpData data);
  void MakeRequest(const std::string& json, const std::string& gameState, bool isCorrectAnswer, int bossAttempts,
                   const std::string& inputSentence, const std::vector<bool>& inputResults,
                   const std::string& levelEndRank, const std::string& tournamentEndRank, int wpmCount);
  void MakeOnlineRequest(const std::string& json);
  void MakeOfflineRequest(const std::string& json, const std::string& gameState, bool isCorrectAnswer, int bossAttempts,
                          const std::string& inputSentence, const std::vector<bool>& inputResults,
                          const std::string& levelEndRank, const std::string& tournamentEndRank, int wpmCount);
  static void Remember(const std::string& json);

  bool isInstance_ = false;
  bool lastLoadRefused_ = false;
  std::vector<std::string> noBossWords_;

  static inline std::deque<std::string> recentRequests;
  static inline std::vector<int> coinsWon;
  static inline std::vector<CoinReason> lastCoinReasons;
  static inline int coinReasonsMade = 0;
  // Of the pending XP, what requests on their way carry (memory only: after
  // a restart everything pending goes out again).
  static inline int xpInFlight = 0;
  // Of those, the new gains, which reach the device's XP only with their
  // answers.
  static inline int xpGainsOnTheirWay = 0;
  static inline std::vector<std::string> xpReportsOnTheirWay;
  static engine::StaticReset staticReset;
};

GD_RECORD(APIManager::xpDataToSend, game_id, to_add_xp, existing_xp)
GD_RECORD(APIManager::DataToSendGame, game_id, game_state, input_sentence, input_results, level_end_rank, typing_ms)
GD_RECORD(APIManager::DataToSendTournament, game_id, game_state, input_sentence, input_results, level_end_rank,
          tournament_end_rank, wpm_count, typing_ms)
GD_RECORD(APIManager::DataToSendQuestion, game_id, game_state, is_correct_answer)
GD_RECORD(APIManager::DataToSendBoss, game_id, game_state, boss_attempts)
GD_RECORD(APIManager::PendingXpData, xp, unseen, reports)
