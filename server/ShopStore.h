#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// What the shop keeps: the items a player owns, every purchase, and the level
// ends whose advert bonus may still be paid. Each operation is one
// transaction, safe to call from several request threads; the coin balance is
// the economy's (per player and game), so a charge and the purchase it pays
// for are written together or not at all. Operations throw StoreError when
// the store fails.
class ShopStore {
 public:
  virtual ~ShopStore() = default;

  enum class Outcome { Done, AlreadyOwned, TooFewCoins, NoAccount, NothingWaiting, Repeated, IdInUse };
  struct Result {
    Outcome outcome = Outcome::NoAccount;
    int64_t coins = 0;   // the coin balance after the operation
    int64_t tokari = 0;  // the Tokari balance (exchanges only)
    int64_t added = 0;   // the coins a level end added (for a repeat: the first time)
    // The balance's version (game_progress.balance_version): every change of
    // the coins moves it on, so the game can tell the newer of two answers.
    int64_t version = 0;
  };

  // What a player owns in a game, in the order it was bought, and how many
  // of each power-up were bought.
  struct OwnedItem {
    std::string type;
    std::string name;
  };
  struct PowerUpCount {
    std::string name;
    int64_t count = 0;
  };
  struct Items {
    std::vector<OwnedItem> owned;
    std::vector<PowerUpCount> powerUps;
  };

  // Charges `price` and records the purchase. An item that is `ownedOnce`
  // and already owned charges nothing (AlreadyOwned); a balance below the
  // price charges nothing (TooFewCoins).
  virtual Result Purchase(const std::string& accountId, const std::string& gameId, const std::string& itemType,
                          const std::string& itemName, int64_t price, bool ownedOnce, int64_t now) = 0;
  // Takes `coins` and gives `tokari`, or nothing (TooFewCoins).
  virtual Result ExchangeTokari(const std::string& accountId, const std::string& gameId, int64_t coins,
                                int64_t tokari) = 0;
  // Adds a verified level end's coins and opens its advert bonus (closing any
  // older one that was never claimed). With a `reportId` the level end counts
  // once: a repeat changes nothing and gets the first `added` and balance
  // (Repeated); an id already used by another kind of report is IdInUse.
  virtual Result AddLevelEnd(const std::string& accountId, const std::string& gameId, int64_t coins, int64_t now,
                             const std::string& reportId = "") = 0;
  // Pays `bonus` for the newest level end once (NothingWaiting when it was
  // paid or there is none).
  // With `tokari` > 0 (a watched advert) the Tokari are credited in the same
  // transaction and `tokari` of the result is the Tokari balance after it.
  virtual Result PayAdvertBonus(const std::string& accountId, const std::string& gameId, int64_t bonus,
                                int64_t tokari = 0) = 0;
  // The owned items (skins, accessories) and the power-ups bought.
  virtual Items ItemsOf(const std::string& accountId, const std::string& gameId) = 0;
  // How many of an item the player bought (owned items: 0 or 1).
  virtual int64_t CountPurchases(const std::string& accountId, const std::string& gameId, const std::string& itemType,
                                 const std::string& itemName) = 0;
};

}  // namespace server
