/*
 * Drives one computer racer through a race. Start dresses the bear from its tournament record, and
 * EnableAnimator takes the name and pace from that record after a short random wait. GameManager
 * starts InstantiateLetter when the race begins; it lays blocks on a timer while Update runs the
 * bear after them. The last block leads to Win, which enters the bear in the shared finishing
 * order and adds its points to the record. AutoWin cuts the race short for bears still running
 * after the player's result.
 */
#include "game/race/EnemyAI.h"

#include <algorithm>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "game/race/GameManager.h"
#include "game/race/LoadPlayers.h"
#include "game/race/Podium.h"
#include "game/race/RaceResults.h"
#include "game/race/TournamentManager.h"

using engine::Debug;
using engine::Vector3;

engine::StaticReset EnemyAI::staticReset([] {
  loadPlayers.reset();
  gameManager.reset();
  raceResults.reset();
});

namespace {

// Points into the tournament's vector, so it is fetched again after a wait rather than kept across
// one. Null without a tournament or for an index out of range.
Enemy* RecordOf(int index) {
  TournamentManager* tm = TournamentManager::Instance;
  if (!tm || index < 0 || index >= static_cast<int>(tm->enemies.size())) return nullptr;
  return &tm->enemies[static_cast<size_t>(index)];
}

// An index outside the group hides all of its items.
void ShowOnly(AccessoryGroup& group, int chosen) {
  for (size_t n = 0; n < group.items.size(); ++n) {
    if (auto* go = group.items[n].get()) go->SetActive(static_cast<int>(n) == chosen);
  }
}

}  // namespace

void EnemyAI::LookUpShared() {
  // Found once per scene by the first racer that needs them; the handles
  // read empty once their scene is gone, so the next scene looks again.
  if (!gameManager) gameManager = world().FindObjectOfType<GameManager>(true);
  if (!loadPlayers) loadPlayers = world().FindObjectOfType<LoadPlayers>(true);
  if (!raceResults) {
    GameManager* gm = gameManager.get();
    raceResults = gm && gm->raceResults ? gm->raceResults : world().FindObjectOfType<RaceResults>(true);
  }
}

void EnemyAI::Awake() { LookUpShared(); }

void EnemyAI::Start() {
  Enemy* rec = RecordOf(enemyIndex);
  // Works on a copy, or on a blank record when there is none, and writes it back below once the
  // accessories are settled.
  Enemy r = rec ? *rec : Enemy{};
  Debug::Log("***" + r.ToString());

  mats.assign(1, r.material);
  if (!bodyRenderer) bodyRenderer = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  if (bodyRenderer && r.material) bodyRenderer->SetMaterial(r.material);

  int hats = accessories.size() > 0 ? static_cast<int>(accessories[0].items.size()) : 0;
  int glasses = accessories.size() > 1 ? static_cast<int>(accessories[1].items.size()) : 0;
  int hat = engine::Random::Range(0, hats);
  int glass = engine::Random::Range(0, glasses);
  // The first race of a tournament keeps the random choice in the record; later races read it
  // back, so the bear wears the same hat and glasses throughout.
  if (r.initialised) {
    hat = r.hatIndex;
    glass = r.glassesIndex;
  } else {
    r.hatIndex = hat;
    r.glassesIndex = glass;
    r.initialised = true;
  }
  if (rec) *rec = r;
  if (accessories.size() > 0) ShowOnly(accessories[0], hat);
  if (accessories.size() > 1) ShowOnly(accessories[1], glass);

  userSpeed = 1;
  letterIndex = 0;
  if (!bearAnimator) bearAnimator = gameObject()->GetComponentInParent<engine::Animator>();
  StartCoroutine(EnableAnimator());
}

engine::Routine EnemyAI::EnableAnimator() {
  // The random delay keeps the bears from moving in step.
  co_await engine::WaitForSeconds(engine::Random::Range(0.5f, 2.0f));
  if (bearAnimator) bearAnimator->SetEnabled(true);
  if (Enemy* r = RecordOf(enemyIndex)) {
    username = r->username;
    wpm = r->wpm;
    charactersPerMinute = r->cpm;
  }
  LookUpShared();
  GameManager* gm = gameManager.get();
  sentenceLength = gm ? static_cast<int>(engine::text::Length(gm->sentence)) : 0;
  // A pace of zero would never lay a letter; the slowest bear still moves.
  durationBetweenEachLetter = 60.0f / std::max(charactersPerMinute, 1.0f);
  // Only the tournament's first race lists its racers by name.
  if (gm && !gm->tournamentSetUp) {
    if (LoadPlayers* lp = loadPlayers.get()) lp->InstantiateTag(username);
  }
}

engine::Routine EnemyAI::InstantiateLetter() {
  // The race may start before this bear has taken its pace (a countdown
  // faster than its wake-up); wait for it rather than race at no pace.
  if (durationBetweenEachLetter <= 0) {
    // A named wait: GCC 12 destroys a temporary in a co_await operand twice.
    engine::WaitUntil paced([this] { return durationBetweenEachLetter > 0; });
    co_await std::move(paced);
  }
  while (true) {
    // At 120 characters a minute the base gap is 0.5 seconds, so a letter comes every 0.5 to 1
    // second: the record's pace is the fastest this bear types.
    co_await engine::WaitForSeconds(durationBetweenEachLetter * engine::Random::Range(1.0f, 2.0f) *
                                    tempEndSpeedBoost);
    GameManager* gm = gameManager.get();
    if (!gm) co_return;
    Vector3 markerPos{0, 0, 0};
    engine::Quaternion markerRot = engine::QuaternionIdentity();
    if (gm->floorTile) {
      markerPos = gm->floorTile->transform()->position();
      markerRot = gm->floorTile->transform()->rotation();
    }
    // Only height and rotation come from the player's marker tile, which moves with the player's
    // typing; the distance along the track comes from this bear's own letter count.
    Vector3 block(transform()->position().x - 0.025f, markerPos.y,
                  gm->amountToMove * static_cast<float>(letterIndex + 1));
    if (letterIndex + 1 == sentenceLength) {
      Debug::Log("last block");
      engine::GameObject* copy = world().Instantiate(gm->podiumPrefab, markerPos, markerRot);
      block.y = -1.6f;
      copy->transform()->SetPosition(block);
      if (gm->lastBlocks) copy->transform()->SetParent(gm->lastBlocks);
      if (auto* p = copy->GetComponent<Podium>()) p->gameManager = gm;
      // EndTournament finds the podium through the record.
      if (Enemy* r = RecordOf(enemyIndex)) r->podium = copy;
    } else {
      world().Instantiate(gm->floorTilePrefab, block, markerRot, gm->letterBlocks);
    }
    // The further the bear lags behind its new block, the faster it runs: 0.5 units away gives a
    // speed of 1.5.
    userSpeed = glm::distance(transform()->position(), block) + 1.0f;
    ++letterIndex;
    // Called after the count has gone up, so the player's place takes this letter into account.
    gm->SetPositionInRace(false);
    started = true;
    if (bearAnimator) bearAnimator->SetBool("run", true);
    if (letterIndex >= sentenceLength) {
      Win();
      co_return;
    }
  }
}

void EnemyAI::Update() {
  double e = letterIndex == sentenceLength ? 0.1 : 0.3;
  // With three letters laid the bear runs up to 2.3; after the tenth and last of a ten-letter
  // sentence it stops at 5.6.
  float target = static_cast<float>(0.5 * (letterIndex + 1) + e);
  if (started && transform()->position().z < target) {
    transform()->Translate(Vector3(0, 0, userSpeed * engine::Time::deltaTime()), engine::Space::Self);
  } else if (bearAnimator) {
    bearAnimator->SetBool("run", false);
  }
}

void EnemyAI::Win() {
  hasWon = true;
  GameManager* gm = gameManager.get();
  if (!gm) return;
  gm->winnersArray.push_back(username);
  // The place is the position in the finishing order just joined; q counts from zero, so the
  // fourth bear in is the first to get "lose".
  int q = static_cast<int>(gm->winnersArray.size()) - 1;
  if (bearAnimator) bearAnimator->SetBool(q > 2 ? "lose" : "victory", true);

  TournamentManager* tm = TournamentManager::Instance;
  int points = tm ? tm->scoresPerPlace.ForPlace(q + 1) : ScoresPerPlace{}.ForPlace(q + 1);
  if (Enemy* r = RecordOf(enemyIndex)) r->points += points;

  RaceResults* results = raceResults.get();
  engine::Transform* panel = results ? results->transform()->parent() : nullptr;
  engine::GameObject* shown = panel ? panel->gameObject() : results ? results->gameObject() : nullptr;
  bool panelOpen = shown && shown->activeInHierarchy();
  // GameManager::Win lists those who finished before the player. A bear that comes in while the
  // results are open must add its own line.
  if (gm->hasWon && panelOpen) {
    Debug::Log(username);
    results->InstantiateTag(username, false);
  }
}

engine::Routine EnemyAI::AutoWin(int index) {
  co_await engine::WaitForSeconds(index * 0.05);
  if (hasWon) co_return;
  Debug::Log("auto win enabled");
  tempEndSpeedBoost = 0.05f;
  // One letter short of the end, so the letter loop lays the podium and calls Win when it next
  // wakes.
  letterIndex = std::max(sentenceLength - 1, 0);
}
