#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "server/Reply.h"

namespace server {

// The first-week rewards a new player may pick from, per platform and
// country, from a data file of the server, and the pictures they show. The
// pictures are read once at start; a request names one only by a name from
// that file, so no request reaches the file system.
//
// The file: {"android": {"US": [{"rewardName": "...", "picture": "x.png"}, ...], ...}, "ios": {...}}
// with the pictures in the folder "onboarding-pictures" beside it.
class OnboardingService {
 public:
  static constexpr const char* kPicturePath = "/onboarding/pictures/";
  static constexpr size_t kMaxPictureBytes = 1 << 20;

  OnboardingService() = default;  // no rewards anywhere
  // Throws ConfigError when the file or a picture it names is missing or bad.
  static OnboardingService Load(const std::filesystem::path& file);

  // The address the pictures are named under, such as "http://127.0.0.1:8470".
  void SetPublicUrl(std::string url) { publicUrl_ = std::move(url); }
  // {"platform", "countryCode"} -> the list (an empty array where there is none).
  Reply Rewards(const nlohmann::json& body) const;
  // The bytes of a picture, or nullptr.
  const std::string* Picture(std::string_view name) const;

 private:
  struct Reward {
    std::string name;
    std::string picture;
  };
  // platform -> country -> rewards
  std::map<std::string, std::map<std::string, std::vector<Reward>>, std::less<>> lists_;
  std::map<std::string, std::string, std::less<>> pictures_;
  std::string publicUrl_;
};

}  // namespace server
