/*
 * Runs one race from choosing its sentence to the results, and the podium at a tournament's end.
 * Start picks the sentence and fills in the racers; StartRace sets them going. Typed text passes
 * from OnGUI through AddKey and AddLetter to GetNextLetter or WrongLetter. The last letter calls
 * EndOfSentence, which sets promptWin, and Win follows once the bear has run up to its podium.
 * Each race of a tournament loads the scene again, so what must last is kept in APIManager,
 * TournamentManager and PlayerManager.
 */
#include "game/race/GameManager.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "common/analytics/EventsManager.h"
#include "common/persistence/PrefsManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/progress/PracticeRace.h"
#include "game/progress/RaceStatsReporter.h"
#include "game/race/CountdownHandler.h"
#include "game/race/EnemyAI.h"
#include "game/race/NameFollow.h"
#include "game/race/PlayerManager.h"
#include "game/race/Podium.h"
#include "game/race/RaceData.h"
#include "game/race/RaceResults.h"
#include "game/race/Ranks.h"
#include "game/race/Shaker.h"
#include "game/race/TournamentManager.h"
#include "ui/competition/CompetitionGame.h"
#include "ui/shell/HCUIManager.h"
#include "ui/weekreward/WeekTasks.h"

using engine::Debug;
using engine::Vector3;
using Orvane::Common::UI::HCUIManager;
namespace text = engine::text;

namespace {

using Analytics = engine::platform::GameAnalytics;

void Show(engine::GameObject* go, bool show) {
  if (go) go->SetActive(show);
}

// Rounds to the nearest integer with exact halves to the even one.
double RoundHalfEven(double v) {
  // nearbyint follows the current rounding mode, which is to-nearest-even
  // unless someone changed it.
  int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  double r = std::nearbyint(v);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return r;
}

// Gravity on, kinematic control off: the bear drops onto its podium.
void LetFall(engine::GameObject* bear) {
  for (auto* body : bear->GetComponentsInChildren<engine::Rigidbody>(true)) {
    body->useGravity = true;
    body->isKinematic = false;
  }
}

}  // namespace

// ---------------------------------------------------------------- helpers

engine::StaticReset GameManager::staticReset([] { finalStandings.clear(); });

std::string GameManager::PositionText(int place) {
  switch (place) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    default: return std::to_string(place) + "th";
  }
}

// Counts spaces, so "the cat sat" gives 3 and an empty string gives 1.
int GameManager::WordCount(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), ' ')) + 1;
}

// 37.456 becomes 37.46; an exact half goes to the even digit, so 0.125 becomes 0.12.
float GameManager::RoundTwoDecimals(double value) { return static_cast<float>(RoundHalfEven(value * 100.0) / 100.0); }

// ---------------------------------------------------------------- set-up

void GameManager::Start() {
  APIManager* api = APIManager::Instance;
  if (!api) {
    // Opened without the app's start-up: there is no content to race on.
    world().LoadScene("Menu");
    return;
  }
  // Stays false on the early return above, which keeps Update and OnGUI idle until the menu has
  // loaded.
  setUp_ = true;
  PlayerManager* pm = PlayerManager::Instance;
  TournamentManager* tm = TournamentManager::Instance;

  // Taken before the shared flag is set further down: false in a tournament's first race, true in
  // the later ones. The rest of the race reads this copy.
  tournamentSetUp = api->tournamentSetUp;
  api->gameManager = this;

  if (tournamentSetUp) {
    StartGame();
  } else {
    Show(popupUserList, true);
  }

  if (tm) tm->user.go = user;

  if (pm && pm->usernames.empty()) pm->usernames = racerNames;
  if (pm && !pm->goldSkin) pm->goldSkin = goldSkin;
  if (pm && pm->challenges.hasWonTournamentLeaderboard && skinnedMeshRenderer && pm->goldSkin) {
    skinnedMeshRenderer->SetMaterial(pm->goldSkin);
  }

  // The sentence has to be known before the floor text and the end block, which both depend on it.
  sentence = PickSentence();
  UpdateFloorText(false);
  Debug::Log("I'm going to move the last block to the location catering for the sentence: " + sentence);
  if (EndBlock) {
    Vector3 p = EndBlock->transform()->position();
    // The end block stands at the last letter's place: 40 letters with amountToMove at 0.5 put it
    // at 20.
    p.z = amountToMove * static_cast<float>(text::Length(sentence));
    EndBlock->transform()->SetPosition(p);
  }

  // Tells the next load of this scene that the tournament is under way; ExitToMenu clears it.
  api->tournamentSetUp = true;
  Show(roundNumberUI, true);
  Show(coinsGo, true);
  api->UpdateCoins();

  SetUpRacers();
}

// The first source that applies wins: debug list, practice, competition, warm-up, then the
// tournament's topic. Start has already returned if there is no APIManager, so it is used here
// without a check.
std::string GameManager::PickSentence() {
  Debug::Log("Picking Sentence");
  APIManager* api = APIManager::Instance;
  PlayerManager* pm = PlayerManager::Instance;
  int dailyWarmup = engine::PlayerPrefs::GetInt("DAILYWARMUP", 1);

  if (api->isDebugListSelected) return NonEmptySentence(api->GetDebugSentence());
  // The weak-keys practice from the progress screen races as a warm-up.
  if (auto practice = PracticeRace::TakeSentence()) {
    // Treated as a warm-up from here on: a tap after the result goes to the menu, with no question
    // and no further race.
    isTutorial = true;
    return NonEmptySentence(*practice);
  }
  // The competition game: one race on a topic drawn from the sheet, no warm-up.
  if (Orvane::Common::UI::CompetitionGame::IsRunning()) {
    isCompetition = true;
    return NonEmptySentence(api->GetRandomTopic());
  }

  // Without a PlayerManager the warm-up counts as not done. A stored DAILYWARMUP of 0 skips it
  // either way.
  bool warmupDone = pm && pm->hasCompletedTutorial;
  if (!warmupDone && dailyWarmup != 0) {
    isTutorial = true;
    std::string s = WarmUpSentence();
    if (HCUIManager::IsOfflineVersion) {
      Orvane::Common::PersistentStorage::PrefsManager::SetCoins(0);
      api->UpdateCoins();
    }
    return s;
  }

  // Later races go on with the topic already drawn; only a tournament's first race picks one
  // below.
  if (tournamentSetUp) return NonEmptySentence(api->GetNextSentence());
  if (api->isTopicPicked) return NonEmptySentence(api->GetRandomSubjectFromTopic());
  return NonEmptySentence(api->GetRandomTopic());
}

std::string GameManager::WarmUpSentence() const {
  if (warmUpSentences.empty()) {
    // An empty list in the scene data must not stop the warm-up.
    Debug::LogWarning("No warm-up sentences in the scene; using the built-in practice sentence");
    return RaceData::kFallbackSentence;
  }
  return warmUpSentences[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(warmUpSentences.size())))];
}

std::string GameManager::NonEmptySentence(const std::string& s) const {
  if (!s.empty()) return s;
  // A subject with too few rows (or an empty sentence field) gives nothing to
  // type; a race without letters could never end, so race a practice
  // sentence instead.
  Debug::LogWarning("The content gave no sentence for this race; racing a practice sentence instead");
  if (warmUpSentences.empty()) return RaceData::kFallbackSentence;
  return warmUpSentences[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(warmUpSentences.size())))];
}

// Fills only what a record still lacks, so a racer keeps its name, pace and skin for the whole
// tournament, while its object is new in each race. The names are a copy, so using them up here
// leaves the PlayerManager's list whole.
void GameManager::SetUpRacers() {
  TournamentManager* tm = TournamentManager::Instance;
  PlayerManager* pm = PlayerManager::Instance;
  if (!tm) return;
  float playerWpm = pm ? pm->playerData.wpm : PlayerManager::kDefaultWpm;
  float playerCpm = pm ? pm->playerData.cpm : PlayerManager::kDefaultCpm;
  std::vector<std::string> names = pm ? pm->usernames : std::vector<std::string>{};

  for (size_t i = 0; i < tm->enemies.size(); ++i) {
    Enemy r = tm->enemies[i];
    int k = engine::Random::Range(0, static_cast<int>(names.size()));

    engine::Transform* spawn = i < spawns.size() ? spawns[i] : nullptr;
    engine::GameObject* go =
        spawn ? world().Instantiate(enemyGO, spawn->position(), spawn->rotation(), spawn)
              : world().Instantiate(enemyGO, Vector3(static_cast<float>(i) + 1.0f, 0, 0), engine::QuaternionIdentity());

    if (r.wpm == 0) r.wpm = playerWpm;
    if (r.cpm == 0) {
      // One racer in four is slow, at half the player's speed. For a player at 100 characters a
      // minute that is 50, and the others fall between 85 and 130. At 20 it is 10, and the floor
      // of 30 puts the others between 30 and 50.
      int b = engine::Random::Range(1, 5);
      if (b == 1) {
        r.cpm = playerCpm * 0.5f;
      } else {
        float m = std::clamp(playerCpm * 0.85f, 30.0f, 1000.0f);
        r.cpm = engine::Random::Range(m, playerCpm + 30.0f);
      }
    }

    auto* ai = go->GetComponentInChildren<EnemyAI>(true);
    r.go = go;
    r.position = go->transform();
    r.script = ai;
    r.animator = go->GetComponentInChildren<engine::Animator>(true);
    if (r.username.empty()) {
      // With the names list used up, a racer still needs a name.
      r.username = names.empty() ? "Bear " + std::to_string(i + 1) : names[static_cast<size_t>(k)];
    }
    // The index ties the bear to its record, so the order of the enemies must not change during a
    // tournament.
    if (ai) ai->enemyIndex = static_cast<int>(i);

    if (!r.material) {
      if (skins.size() >= 3) {
        // With three or more skins the first and the last are left out: of five, indices 1 to 3
        // are used.
        r.material = skins[static_cast<size_t>(engine::Random::Range(1, static_cast<int>(skins.size()) - 1))];
      } else if (!skins.empty()) {
        r.material = skins.front();
      }
    }

    // r is a copy, so nothing chosen above lasts until it is stored here.
    tm->enemies[i] = r;
    // Taken out so that no later racer in this loop draws the same name.
    if (!names.empty()) names.erase(names.begin() + k);
    if (auto* tag = go->GetComponentInChildren<NameFollow>(true)) tag->SetName(r.username);
  }
}

// ---------------------------------------------------------------- keyboard

engine::TouchScreenKeyboard* GameManager::OpenTypingKeyboard() {
  engine::TouchScreenKeyboard::Options o;
  o.type = engine::TouchScreenKeyboardType::Default;
  // Autocorrection would rewrite letters already judged, since OnGUI looks just at the end of the
  // text.
  o.autocorrection = false;
  o.multiline = false;
  o.secure = false;
  o.alert = true;
  engine::TouchScreenKeyboard::hideInput = true;
  return engine::TouchScreenKeyboard::Open("", o);
}

void GameManager::OpenKeyboard() { keyboard = OpenTypingKeyboard(); }

void GameManager::StartGame() {
  // The keyboard opens with empty text, so the stored length must start from zero too, or the
  // first keys would not count as growth.
  lastKeyboardTextLength = 0;
  OpenKeyboard();
  Show(fakeKeyboard, true);
  Show(keyboardBtn, true);
  // From here OnGUI reads the keyboard.
  keyboardReady = true;
  if (fakeKeyboard) {
    auto* rt = engine::RectTransform::Ensure(fakeKeyboard);
    rt->SetSizeDelta({rt->sizeDelta().x, GetKeyboardSize()});
  }
  Debug::Log("Keyboard opened");
  // Showing the countdown is what leads to the race: its handler calls StartRace.
  if (countdown) countdown->gameObject()->SetActive(true);
}

void GameManager::ShowKeyboard() {
  Debug::Log("Prompt Keyboard show");
  lastKeyboardTextLength = 0;
  OpenKeyboard();
}

float GameManager::GetKeyboardSize() const {
  if (engine::Application::isMobilePlatform()) {
    // The phone reports the part of the screen its keyboard leaves visible;
    // the engine's keyboard area stands in for that query.
    return engine::TouchScreenKeyboard::area().height;
  }
  return 700.0f;
}

void GameManager::OnGUI() {
  // The text is polled, not sent key by key: a longer text means a new key, a shorter one a
  // deletion, which is not judged.
  if (!setUp_ || !keyboardReady || hasWon) return;
  auto* kb = engine::TouchScreenKeyboard::instance();
  const std::string t = kb ? kb->text : std::string();
  int length = static_cast<int>(text::Length(t));
  std::string c = text::Last(t);
  if (c == keyboardInputText) return;
  if (length == lastKeyboardTextLength) return;
  keyboardInputText = c;
  if (length > lastKeyboardTextLength) AddKey(c);
  lastKeyboardTextLength = length;
}

void GameManager::AddKey(const std::string& key) {
  // A key pressed during the countdown is dropped, yet OnGUI still stores the new length, so it is
  // not typed again when the race starts.
  if (started) AddLetter(text::ToLower(key));
  // Otherwise the second "l" of "hello" would equal the stored character and OnGUI would pass over
  // it. The length check is what stops one key from counting twice.
  keyboardInputText.clear();
}

void GameManager::AddLetter(const std::string& key) {
  if (letterIndex >= static_cast<int>(text::Length(sentence))) return;  // running to the finish
  std::string s = text::At(sentence, static_cast<size_t>(letterIndex));
  // Case is ignored, and the curly quotes that phone keyboards produce are accepted for a straight
  // apostrophe.
  bool correct = key == text::ToLower(s) || (s == "'" && (key == "\u2018" || key == "\u2019"));
  // Recorded before the letter is acted on, because the last right letter ends the sentence and
  // closes the recording within GetNextLetter.
  keyRecorder.Typed(text::ToLower(s), correct, race_stats::Now());
  if (correct) {
    GetNextLetter();
  } else {
    WrongLetter();
  }
}

void GameManager::UpdateFloorText(bool typedPart) {
  if (!floorText) return;
  std::string lower = text::ToLower(sentence);
  if (!typedPart) {
    floorText->text = "<mspace=mspace=5>" + lower + "</mspace>";
    return;
  }
  // Called before letterIndex goes up, so the letter just typed is included: the first letter of
  // "Cat" gives a green "c" followed by "at".
  size_t typed = static_cast<size_t>(letterIndex) + 1;
  floorText->text = "<mspace=mspace=5><color=green>" + text::Substring(lower, 0, typed) + "</color>" +
                    text::Substring(lower, typed) + " </mspace>";
}

void GameManager::GetNextLetter() {
  int length = static_cast<int>(text::Length(sentence));
  if (letterIndex >= length) return;
  int i = letterIndex;
  // One entry per letter, true if it was right at the first try. "cat" with a slip on the "a"
  // gives true, false, true, however many wrong keys were pressed there.
  inputResults.push_back(i != lastWrongIndex);
  UpdateFloorText(true);

  Vector3 marker{0, 0, 0};
  engine::Quaternion markerRotation = engine::QuaternionIdentity();
  if (floorTile) {
    marker = floorTile->transform()->position();
    // Letter i lies at (i + 1) times amountToMove, the same spacing the racers use for their
    // blocks.
    marker.z = amountToMove * static_cast<float>(i + 1);
    floorTile->transform()->SetPosition(marker);
    markerRotation = floorTile->transform()->rotation();
  }

  Vector3 block = marker;
  // The last letter lays the podium instead of a tile; it is kept for EndTournament, which raises
  // the standings on it.
  if (i + 1 == length) {
    engine::GameObject* copy = world().Instantiate(podiumPrefab, marker, markerRotation);
    block = Vector3(marker.x, -1.6f, marker.z);
    copy->transform()->SetPosition(block);
    if (lastBlocks) copy->transform()->SetParent(lastBlocks);
    if (auto* p = copy->GetComponent<Podium>()) p->gameManager = this;
    podium = copy;
  } else {
    world().Instantiate(floorTilePrefab, marker, markerRotation, letterBlocks);
  }

  // The speed grows with the distance to the new block, so a fast typist's bear catches up: 2
  // units away gives 3 units a second.
  if (user) userSpeed = glm::distance(user->transform()->position(), block) + 1.0f;
  MoveCharacter();
  ++letterIndex;
  // After the count has gone up, so this letter is included, and before EndOfSentence, whose
  // promptWin freezes the place.
  SetPositionInRace(true);
  if (letterIndex == length) EndOfSentence();
}

void GameManager::WrongLetter() {
  // Remembered for inputResults. letterIndex stays where it is, so the same letter has to be typed
  // again before the race goes on.
  lastWrongIndex = letterIndex;
  ++wrongLetters;
  Vector3 marker{0, 0, 0};
  engine::Quaternion rotation = engine::QuaternionIdentity();
  if (floorTile) {
    marker = floorTile->transform()->position();
    marker.z = amountToMove * static_cast<float>(letterIndex + 1);
    floorTile->transform()->SetPosition(marker);
    rotation = floorTile->transform()->rotation();
  }
  world().Instantiate(wrongTile, marker, rotation);
  if (shaker) shaker->Shake(0.2f, 0.2f);
  engine::platform::Vibration::Get().Vibrate();
}

void GameManager::MoveCharacter() {
  if (animatorUser) animatorUser->SetBool("run", true);
}

void GameManager::EndOfSentence() {
  PlayerManager* pm = PlayerManager::Instance;
  TournamentManager* tm = TournamentManager::Instance;
  // Speed counts the sentence's real words: "the cat sat", 3 words and 11 characters, typed in 6
  // seconds gives 30 words and 110 characters a minute.
  double words = WordCount(sentence);
  double characters = static_cast<double>(text::Length(sentence));
  // A sentence finished in the very frame the race started has no time yet;
  // count one frame rather than divide by zero.
  double t = timerValue > 0 ? timerValue : std::max(static_cast<double>(engine::Time::deltaTime()), 1.0 / 60.0);
  double wpm = words / t * 60.0;
  double cpm = characters / t * 60.0;

  // Stops the race clock and fixes the player's place, while the bear still has to run to its
  // podium; AdvanceUser calls Win on arrival.
  promptWin = true;
  // Read before the push, so it is the player's own slot: with two racers already in, it is 2,
  // third place. Win finds the player by this index and not by name.
  userFinishIndex_ = static_cast<int>(winnersArray.size());
  winnersArray.push_back("You");

  Analytics::Get().NewDesignEvent("WPM:" + std::to_string(static_cast<long long>(std::trunc(wpm))));

  levelWPM = static_cast<float>(wpm);
  float r = RoundTwoDecimals(wpm);
  Orvane::Common::UI::WeekTasks::Race weekRace;
  weekRace.warmUp = isTutorial;
  weekRace.wrongKeys = wrongLetters;
  weekRace.wpm = wpm;
  if (pm) {
    PlayerData& pd = pm->playerData;
    // Average and race count are taken before this race is added to them.
    weekRace.averageBefore = pd.wpm;
    weekRace.racesBefore = static_cast<int>(pd.arrayOfWpm.size());
    pd.arrayOfWpm.push_back(static_cast<float>(wpm));
    pd.listOfCPM.push_back(static_cast<float>(cpm));
    // The ten most recent races set the averages.
    while (pd.arrayOfWpm.size() > 10) pd.arrayOfWpm.erase(pd.arrayOfWpm.begin());
    while (pd.listOfCPM.size() > 10) pd.listOfCPM.erase(pd.listOfCPM.begin());
    double sumW = 0, sumC = 0;
    for (float v : pd.arrayOfWpm) sumW += v;
    for (float v : pd.listOfCPM) sumC += v;
    // The average is cut, not rounded: speeds of 30, 35 and 36 give 33.
    pd.wpm = static_cast<float>(std::trunc(sumW / static_cast<double>(pd.arrayOfWpm.size())));
    pd.cpm = static_cast<float>(std::trunc(sumC / static_cast<double>(pd.listOfCPM.size())));
  }
  // Collected over the tournament for the average in EndTournament.
  if (tm) tm->tournamentWpm.push_back(r);
  RaceStatsReporter::Keep(keyRecorder.Finish("race", race_stats::UnixSeconds(), wpm));
  Orvane::Common::UI::WeekTasks::RaceFinished(weekRace);
  // A child reads "37", not "37.46".
  if (wpmCertificateText) wpmCertificateText->text = std::to_string(std::lround(r));
  if (pm && r > pm->playerData.wpmHighest) {
    pm->playerData.wpmHighest = r;
    Show(newRecord, true);
  }
  Show(coinsGo, true);
  if (userPositionText) userPositionText->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- race

void GameManager::StartRace() {
  if (PlayerManager::Instance) PlayerManager::Instance->SavePlayerData();
  started = true;
  // Uses the same clock as the keys recorded in AddLetter, so their times can be set against the
  // start.
  keyRecorder.Begin(race_stats::Now());
  if (userPositionText) userPositionText->gameObject()->SetActive(true);
  Show(coinsGo, false);
  if (TournamentManager* tm = TournamentManager::Instance) {
    for (const Enemy& e : tm->enemies) {
      // Each racer gets its own letter timer. One whose pace is not set yet waits inside the
      // coroutine.
      if (EnemyAI* ai = e.script.get()) ai->StartCoroutine(ai->InstantiateLetter());
    }
  }
  auto& analytics = Analytics::Get();
  if (isTutorial) {
    analytics.NewDesignEvent("Warmup_level");
  } else {
    APIManager* api = APIManager::Instance;
    std::string topic = api ? api->topic : "";
    std::string subject = api ? api->subject : "";
    analytics.NewProgressionEvent(Analytics::ProgressionStatus::Start, topic, subject,
                                  "Level_no_" + std::to_string(engine::PlayerPrefs::GetInt("level_no", 1)));
    analytics.NewProgressionEvent(Analytics::ProgressionStatus::Start, topic, subject, "Tournament");
  }
}

void GameManager::Update() {
  if (!setUp_) return;
  // Runs from the start to the last letter; the bear's final run to the podium does not count as
  // typing time.
  if (started && !promptWin && !hasWon) timerValue += engine::Time::deltaTime();

  if (started) {
    AdvanceUser();
  } else if (animatorUser) {
    animatorUser->SetBool("run", false);
  }

  // A tap, Enter or Space (no longer typed once the race is won) moves on.
  if ((engine::Input::GetButtonUp("Fire1") || engine::Input::GetKeyUp(engine::KeyCode::Space)) && hasWon)
    HandOverAfterResult();

  // These act on the race directly, without AddLetter, so they leave no trace in the key record.
  if (devShortcutsEnabled) {
    if (engine::Input::GetKeyUp(engine::KeyCode::Period)) ExitToMenu();
    if (engine::Input::GetKeyDown(engine::KeyCode::Space) && started &&
        letterIndex < static_cast<int>(text::Length(sentence))) {
      GetNextLetter();
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::X)) WrongLetter();
  }
}

void GameManager::AdvanceUser() {
  if (!user) return;
  int length = static_cast<int>(text::Length(sentence));
  // Before the first letter the bear may run up to 0.8; after the last of ten it stops at 5.7, on
  // the podium's block.
  double e = letterIndex == length ? 0.2 : 0.3;
  float target = static_cast<float>(0.5 * (letterIndex + 1) + e);
  engine::Transform* t = user->transform();
  if (t->position().z < target) {
    t->Translate(Vector3(0, 0, userSpeed * engine::Time::deltaTime()), engine::Space::Self);
    return;
  }
  if (animatorUser) animatorUser->SetBool("run", false);
  // Win clears promptWin at once, so it runs a single time although this line is reached in every
  // later frame.
  if (promptWin) Win();
}

void GameManager::LateUpdate() {
  // The run animation must never turn the bear off its lane.
  if (animatorUser) animatorUser->transform()->SetRotation(engine::QuaternionIdentity());
}

void GameManager::SetPositionInRace(bool isUser) {
  // Racers go on laying letters after the player has finished; they must not change the place any
  // more.
  if (promptWin || hasWon) return;
  int place = 1;
  if (TournamentManager* tm = TournamentManager::Instance) {
    for (const Enemy& e : tm->enemies) {
      EnemyAI* ai = e.script.get();
      if (!ai) continue;
      // A tie goes to whoever got there first. When the player reaches letter 5, a racer already
      // on 5 stays ahead; when a racer draws level with the player, it has not passed yet. With
      // racers on 7, 5 and 3, the player's fifth letter gives third place.
      if (isUser ? ai->letterIndex >= letterIndex : ai->letterIndex > letterIndex) ++place;
    }
  }
  userPosition = place;
  if (userPositionText) userPositionText->text = PositionText(place);
}

void GameManager::Win() {
  promptWin = false;
  if (animatorCamera) {
    animatorCamera->SetActive(true);
    if (auto* a = animatorCamera->GetComponent<engine::Animator>()) a->SetEnabled(true);
  }
  Show(stageCamera, false);

  if (animatorUser) animatorUser->SetBool(userPosition > 3 ? "lose" : "victory", true);

  TournamentManager* tm = TournamentManager::Instance;
  if (tm) {
    for (const Enemy& e : tm->enemies) {
      if (!e.go) continue;
      if (auto* tag = e.go->GetComponentInChildren<NameFollow>(true); tag && tag->nametag) {
        tag->nametag->fontSizeMax = 30;
        tag->nametag->fontSize = std::min(tag->nametag->fontSize, 30.0f);
      }
    }
  }

  // From here on the keyboard is ignored, taps move on, and racers that finish later add
  // themselves to the results.
  hasWon = true;
  engine::TouchScreenKeyboard::Close();
  Show(fakeKeyboard, false);
  Show(keyboardBtn, false);

  if (raceResults) {
    if (auto* parent = raceResults->transform()->parent()) parent->gameObject()->SetActive(true);
  }
  if (isTutorial) Show(levelBar, true);

  int userPoints = 0;
  // Lists all who have finished so far, in order. Only the player's points are added here, as the
  // racers added their own when they finished.
  for (size_t n = 0; n < winnersArray.size(); ++n) {
    bool isUser = static_cast<int>(n) == userFinishIndex_;
    int pts = raceResults ? raceResults->InstantiateTag(winnersArray[n], isUser) : 0;
    if (isUser) userPoints = pts;
  }
  int place = userFinishIndex_ + 1;
  if (tm) tm->user.points += userPoints;
  PlayerManager* pm = PlayerManager::Instance;
  if (pm) {
    pm->AddTournamentScore(userPoints);
    pm->AddXp(PlayerManager::CalcXpFromPlace(place));
    pm->SavePlayerData();
  }

  // RankName counts from zero, userPosition from one.
  rank = RankName(userPosition - 1);
  APIManager* api = APIManager::Instance;
  // After the last race nothing is sent here: EndTournament sends the sentence and its results
  // with its own request.
  if (api && api->HasAnotherQuestion()) {
    api->CoinRequestEndOfLevel(text::ToLower(sentence), inputResults, rank, TypingMs());
  }
}

int GameManager::TypingMs() const {
  // 12.345 seconds give 12345. The upper bound of a day, 86,400,000 milliseconds, still fits an
  // int.
  return static_cast<int>(std::lround(std::clamp(static_cast<double>(timerValue), 0.0, 86400.0) * 1000.0));
}

void GameManager::HandOverAfterResult() {
  if (isCompetition) {
    // No question after a competition race: its score goes to the game-end
    // popup, once (later taps land on the popup).
    using Orvane::Common::UI::CompetitionGame;
    const int right = static_cast<int>(text::Length(sentence));
    if (CompetitionGame::IsRunning()) CompetitionGame::Finish(CompetitionGame::Score(levelWPM, right, wrongLetters));
    return;
  }
  // A warm-up has no question, and with the podium up the tournament is over.
  if (podiumDisplayed || isTutorial) {
    ExitToMenu();
    return;
  }
  Show(popupQuestion, true);
  Show(levelBar, true);
  TournamentManager* tm = TournamentManager::Instance;
  if (!tm) return;
  // A copy is sorted, since the racers find their records by their index in the original.
  std::vector<Enemy> order = tm->enemies;
  std::stable_sort(order.begin(), order.end(), [](const Enemy& a, const Enemy& b) {
    float za = a.go ? a.go->transform()->position().z : 0.0f;
    float zb = b.go ? b.go->transform()->position().z : 0.0f;
    return za < zb;
  });
  for (size_t k = 0; k < order.size(); ++k) {
    EnemyAI* ai = order[k].script.get();
    // Racers still under way are brought in now. Without this they could miss the points of this
    // race when the next scene loads.
    if (ai && !ai->hasWon) ai->StartCoroutine(ai->AutoWin(static_cast<int>(k)));
  }
}

// ---------------------------------------------------------------- after the race

void GameManager::AnswerQuestion(const std::string& /*answer*/) { GetNextGame(); }

void GameManager::GetNextGame() {
  APIManager* api = APIManager::Instance;
  if (api && api->HasAnotherQuestion() && !isTutorial) {
    int value = static_cast<int>(RoundHalfEven(levelWPM));
    Analytics::Get().NewProgressionEvent(Analytics::ProgressionStatus::Complete, api->topic, api->subject,
                                         "Level_Progress", value);
    // The send outlives this scene, so it runs on the app controller.
    engine::MonoBehaviour* caller = HCUIManager::Instance ? static_cast<engine::MonoBehaviour*>(HCUIManager::Instance)
                                                          : static_cast<engine::MonoBehaviour*>(this);
    Orvane::Common::Analytics::EventsManager::OnLevelCompleteEvent(caller);
    // A subject picked in the debug lists is raced row by row like any other
    // tournament, so its round moves on here (a spun topic's moves on as the
    // next race takes its sentence).
    if (api->isDebugListSelected) {
      if (TournamentManager* tm = TournamentManager::Instance) ++tm->roundNumber;
    }
    // The same scene again: Start finds the tournament under way, skips the user list and takes
    // the next sentence.
    world().LoadScene(world().activeScene());
    return;
  }
  EndTournament(isTutorial);
}

void GameManager::EndTournament(bool tutorial) {
  if (raceResults) {
    if (auto* parent = raceResults->transform()->parent()) parent->gameObject()->SetActive(false);
  }
  Show(popupQuestion, false);
  engine::TouchScreenKeyboard::Close();

  TournamentManager* tm = TournamentManager::Instance;
  PlayerManager* pm = PlayerManager::Instance;
  APIManager* api = APIManager::Instance;

  // The bears drop onto their podiums.
  if (user) LetFall(user);
  if (tm) {
    for (const Enemy& e : tm->enemies) {
      if (e.go) LetFall(e.go.get());
    }
  }

  // Standings: a stable ascending sort of the racers in index order followed
  // by the player, then reversed, so on equal points the player comes first
  // and tied racers go from the highest index to the lowest.
  std::vector<Enemy> standings = tm ? tm->enemies : std::vector<Enemy>{};
  Enemy me;
  // The player has no entry among the enemies, so one is made up for the standings and placed
  // last.
  me.go = gameObject();
  me.podium = podium;
  me.username = pm ? pm->playerData.username : "";
  me.points = tm ? tm->user.points : 0;
  standings.push_back(me);
  std::vector<size_t> order(standings.size());
  for (size_t n = 0; n < order.size(); ++n) order[n] = n;
  // Indices are sorted so that the player's record can still be told apart. Racers with 5, 8 and 5
  // points and a player with 8 sort to 0, 2, 1, 3; reversed, the player leads, then racer 1, racer
  // 2 and racer 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return standings[a].points < standings[b].points; });
  std::reverse(order.begin(), order.end());
  tournamentPositions.clear();
  finalStandings.clear();
  int s = 0;
  const size_t playerRecord = standings.size() - 1;
  for (size_t n = 0; n < order.size(); ++n) {
    tournamentPositions.push_back(standings[order[n]]);
    finalStandings.emplace_back(standings[order[n]].username, standings[order[n]].points);
    // The player's own record, not the first one that shares its name: a
    // player called like one of the racers must still get its own standing.
    if (order[n] == playerRecord) s = static_cast<int>(n);
  }
  std::string rankText = RankName(s);

  if (!tutorial) {
    Orvane::Common::UI::WeekTasks::TournamentFinished();
    // Warm-ups do not raise the level number.
    engine::PlayerPrefs::SetInt("level_no", engine::PlayerPrefs::GetInt("level_no", 1) + 1);
    Analytics::Get().NewProgressionEvent(Analytics::ProgressionStatus::Complete, api ? api->topic : "",
                                         api ? api->subject : "", "Tournament_Progress", s);
  }
  Debug::Log("You finished the tournament and positioned " + rankText);

  double sum = 0;
  if (tm) {
    for (float w : tm->tournamentWpm) sum += w;
  }
  // The added one keeps the divisor above zero in the first round. With roundNumber at 2, speeds
  // of 30, 36 and 39 average 35.
  double averageWpm = sum / static_cast<double>((tm ? tm->roundNumber : 0) + 1);

  for (size_t n = 0; n < tournamentPositions.size(); ++n) {
    engine::GameObject* block = tournamentPositions[n].podium.get();
    // A racer that never laid its last letter in this race has no podium here and is passed over,
    // yet its place is still counted.
    if (!block) continue;
    if (auto* p = block->GetComponent<Podium>()) {
      p->gameManager = this;
      p->StartCoroutine(p->GetPodiumReady(static_cast<int>(n) + 1));
    }
  }
  // The next tap now leaves for the menu, and the coin count may show under the podium.
  podiumDisplayed = true;

  if (api) {
    // rank is the place in this last race, rankText the place in the whole tournament.
    api->CoinRequestEndOfTournament(text::ToLower(sentence), inputResults, rank, rankText,
                                    static_cast<int>(std::trunc(averageWpm)), TypingMs());
  }
  if (pm) pm->SavePlayerData();
}

void GameManager::ExitToMenu() {
  // Further taps can arrive while the next scene is loading; the tournament must be taken down
  // only once.
  if (exited) return;
  exited = true;
  APIManager* api = APIManager::Instance;
  PlayerManager* pm = PlayerManager::Instance;

  if (TournamentManager* tm = TournamentManager::Instance) {
    tm->Reset();
    world().Destroy(tm->gameObject());
  }
  // The next tournament then opens with the user list again.
  if (api) api->tournamentSetUp = false;
  world().LoadScene("Reset");

  if (pm) {
    if (!HCUIManager::IsOfflineVersion) {
      // One finished run is enough here: later visits go straight to the tournament's topics.
      pm->hasCompletedTutorial = true;
    } else if (pm->hasCompletedTutorial) {
      // The offline edition alternates: after a tournament the next race is a
      // warm-up again, on fresh speeds.
      pm->playerData.arrayOfWpm.clear();
      pm->playerData.listOfCPM.clear();
      // SetUpRacers takes the racers' pace from this figure, so the next opponents start slow as
      // well.
      pm->playerData.cpm = 20;
      pm->hasCompletedTutorial = false;
    } else {
      pm->hasCompletedTutorial = true;
    }
  }

  if (HCUIManager::Instance) HCUIManager::Instance->ShowMainMenu();
  if (api) api->Reset();
}
