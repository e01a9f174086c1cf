#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Reply.h"

namespace server {

// The first-week rewards a new player may pick from, per platform and
// country, from a data file of the server, and the pictures they show. The
// pictures are read with the file (at start, and again on a reload); a
// request names one only by a name from that file, so no request reaches the
// file system.
//
// The file: {"android": {"US": [{"rewardName": "...", "picture": "x.png"}, ...], ...}, "ios": {...}}
// with the pictures in the folder "onboarding-pictures" beside it. A reward
// may name what redeeming it gives: "gift": {"coins": N}, {"tokari": N} or
// {"item": {"type": "...", "name": "..."}} (the shop's item names).
class OnboardingService {
 public:
  // What a redeemed week-1 reward gives; all empty for a reward without one.
  struct Gift {
    int64_t coins = 0;
    int64_t tokari = 0;
    std::string itemType;
    std::string itemName;
  };
  static constexpr int64_t kMaxGiftAmount = 1000000;

  static constexpr const char* kPicturePath = "/onboarding/pictures/";
  static constexpr size_t kMaxPictureBytes = 1 << 20;

  OnboardingService();  // no rewards anywhere
  OnboardingService(OnboardingService&& other) noexcept;
  OnboardingService& operator=(OnboardingService&& other) noexcept;
  // Throws ConfigError when the file or a picture it names is missing or bad.
  static OnboardingService Load(const std::filesystem::path& file);

  // Puts the lists and pictures of `fresh` in use (a reload of the file);
  // a request already being answered keeps the ones it started with.
  void Replace(const OnboardingService& fresh);
  // The address the pictures are named under, such as "http://127.0.0.1:8470";
  // set once before the server listens.
  void SetPublicUrl(std::string url) { publicUrl_ = std::move(url); }
  // {"platform", "countryCode"} -> the list (an empty array where there is none).
  Reply Rewards(const nlohmann::json& body) const;
  // The bytes of a picture, or null.
  std::shared_ptr<const std::string> Picture(std::string_view name) const;
  // The reward of that name (the first list naming it), or null when no list
  // names it.
  struct Found {
    std::string imageUrl;
    Gift gift;
  };
  std::optional<Found> Find(std::string_view rewardName) const;

 private:
  struct Reward {
    std::string name;
    std::string picture;
    Gift gift;
  };
  struct Lists {
    // platform -> country -> rewards
    std::map<std::string, std::map<std::string, std::vector<Reward>>, std::less<>> rewards;
    std::map<std::string, std::string, std::less<>> pictures;
  };
  std::shared_ptr<const Lists> Current() const;
  static Gift ReadGift(const nlohmann::json& gift, const std::string& where);

  mutable std::mutex mutex_;  // guards lists_ (the pointer; the lists never change)
  std::shared_ptr<const Lists> lists_;
  std::string publicUrl_;
};

}  // namespace server
