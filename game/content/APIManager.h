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
#include "game/content/ParsedConfigData.h"
#include "game/content/SingleLineData.h"
#include "game/content/SubjectData.h"
#include "game/content/TopicData.h"

namespace engine {
class Button;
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
  };
  struct DataToSendTournament {
    std::string game_id;
    std::string game_state = "endOfTournament";
    std::string input_sentence;
    std::vector<bool> input_results;
    std::string level_end_rank;
    std::string tournament_end_rank;
    int wpm_count = 0;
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

  static constexpr const char* ADD_XP_PATH = "/economy/gdh/add-xp";
  static constexpr const char* CALCULATE_COINS_PATH = "/economy/gdh/calculate-coins";
  // Settings: the economy service's game identifier, the sheet's addresses,
  // the packed sheet's file name.
  static constexpr const char* GAME_ID_SETTING = "/economy/gameId";
  static constexpr const char* TEST_LEVEL_URL_SETTING = "/content/testLevelURL";
  static constexpr const char* LIVE_LEVEL_URL_SETTING = "/content/liveLevelURL";
  static constexpr const char* OFFLINE_SHEET_FILE = "offline-sheet.tsv";
  // How many scoring bodies the inspector keeps.
  static constexpr size_t kRecentRequests = 20;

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
  engine::Task<int> XpRequest2(int xpToAdd, int currentXp);
  void CoinRequestEndOfLevel(const std::string& inputSentence, const std::vector<bool>& inputResults,
                             const std::string& levelEndRank);
  void CoinRequestEndOfTournament(const std::string& inputSentence, const std::vector<bool>& inputResults,
                                  const std::string& levelEndRank, const std::string& tournamentEndRank, int wpmCount);
  void CoinRequestEndOfQuestion(bool isCorrectAnswer);
  void CoinRequestEndOfBoss(int bossAttempts);
  void UpdateCoins();

  // The coins an event wins offline, from the configuration C (the reward
  // tables of the game configuration). Public for tests and tools.
  static int OfflineCoins(const engine::json::Json& config, const std::string& gameState, bool isCorrectAnswer,
                          const std::string& inputSentence, const std::vector<bool>& inputResults,
                          const std::string& levelEndRank, const std::string& tournamentEndRank, int wpmCount);
  static std::string GameId();

  // JSON bodies of the scoring records built, newest last (inspector).
  static const std::deque<std::string>& RecentRequests() { return recentRequests; }
  static const std::vector<int>& CoinsWon() { return coinsWon; }

 private:
  void LoadData(const std::function<void()>& callback);
  std::string OfflineSheetText();
  // Draws a subject of topic indexOfTopic (never the last of several) and
  // returns row 0's sentence.
  std::string DrawSubjectOf(const TopicData& t);
  TopicData* CurrentTopicData();
  SubjectData* CurrentSubjectData();

  engine::Task<int> MakeXpRequest2(std::string json, int fallbackTotal);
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
  static engine::StaticReset staticReset;
};

GD_RECORD(APIManager::xpDataToSend, game_id, to_add_xp, existing_xp)
GD_RECORD(APIManager::DataToSendGame, game_id, game_state, input_sentence, input_results, level_end_rank)
GD_RECORD(APIManager::DataToSendTournament, game_id, game_state, input_sentence, input_results, level_end_rank,
          tournament_end_rank, wpm_count)
GD_RECORD(APIManager::DataToSendQuestion, game_id, game_state, is_correct_answer)
GD_RECORD(APIManager::DataToSendBoss, game_id, game_state, boss_attempts)
