/*
 * Serves reward lists and pictures out of memory, from a set of lists that does not change once
 * built. Load parses and checks the whole file and reads each picture it names before it hands out
 * a service; Replace then swaps that set into a running one. Rewards, Find and Picture each take
 * the pointer once through Current and read on without the lock, so a swap in between does not
 * disturb them. The public address lies outside that lock and is not part of a swap.
 */
#include "server/OnboardingService.h"

#include <fstream>
#include <sstream>

#include "server/ServerConfig.h"

namespace server {

namespace {

using nlohmann::json;

// Lower-case letters, digits and dashes, then ".png": a name that can only
// ever be a file of that one folder.
bool IsPictureName(const std::string& name) {
  const std::string suffix = ".png";
  // The size is tested first: it leaves at least one character before the suffix and keeps
  // name.size() - 4 from wrapping around.
  if (name.size() <= suffix.size() || name.size() > 64 || name.compare(name.size() - 4, 4, suffix) != 0) return false;
  // Only the part before the suffix is looked at: for "a-1.png" that is indexes 0 to 2. A slash or
  // a further dot fails here, so a name cannot lead out of the folder.
  for (size_t i = 0; i + suffix.size() < name.size(); ++i) {
    char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// Binary mode keeps picture bytes as they are. A file of exactly `most` bytes still passes.
std::string ReadAll(const std::filesystem::path& path, size_t most) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > most) throw ConfigError(path.string() + " is too large");
  return text.str();
}

// Load stores country codes in this form and Rewards looks them up in it, so "us" finds the list
// of "US". Only ASCII letters change.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

// Empty lists instead of a null pointer: the readers use what Current returns without a check.
OnboardingService::OnboardingService() : lists_(std::make_shared<const Lists>()) {}

// Written by hand because a mutex cannot be moved; each service keeps its own. The lists are
// shared, not taken away, so `other` still has valid ones afterwards.
OnboardingService::OnboardingService(OnboardingService&& other) noexcept
    : lists_(other.Current()), publicUrl_(std::move(other.publicUrl_)) {}

OnboardingService& OnboardingService::operator=(OnboardingService&& other) noexcept {
  if (this != &other) {
    Replace(other);
    publicUrl_ = std::move(other.publicUrl_);
  }
  return *this;
}

// The new pointer is fetched before this mutex is locked, so two services' mutexes are never held
// together, and passing the service itself does not lock twice. publicUrl_ stays as it is, since a
// service fresh from Load has none.
void OnboardingService::Replace(const OnboardingService& fresh) {
  std::shared_ptr<const Lists> lists = fresh.Current();
  std::lock_guard lock(mutex_);
  lists_ = std::move(lists);
}

std::shared_ptr<const OnboardingService::Lists> OnboardingService::Current() const {
  std::lock_guard lock(mutex_);
  return lists_;
}

OnboardingService::Gift OnboardingService::ReadGift(const json& g, const std::string& where) {
  // The type is tested before the value is read. An unsigned number too large for int64_t turns
  // negative in the conversion and so fails the lower limit.
  auto amount = [&](const char* key) {
    const json& v = g[key];
    if (!v.is_number_integer() || v.get<int64_t>() <= 0 || v.get<int64_t>() > kMaxGiftAmount) {
      throw ConfigError(where + ": a gift's \"" + key + "\" must be a whole number from 1 to 1000000");
    }
    return v.get<int64_t>();
  };
  Gift gift;
  // Exactly one key: a gift with both "coins" and "tokari" is refused, so just one kind is ever
  // filled in.
  if (!g.is_object() || g.size() != 1) {
    throw ConfigError(where + ": a gift names one of \"coins\", \"tokari\" or \"item\"");
  }
  if (g.contains("coins")) {
    gift.coins = amount("coins");
  } else if (g.contains("tokari")) {
    gift.tokari = amount("tokari");
  } else if (g.contains("item")) {
    const json& item = g["item"];
    if (!item.is_object() || !item.contains("type") || !item["type"].is_string() || !item.contains("name") ||
        !item["name"].is_string() || item["type"].get<std::string>().empty() ||
        item["name"].get<std::string>().empty()) {
      throw ConfigError(where + ": a gift's \"item\" needs a \"type\" and a \"name\"");
    }
    gift.itemType = item["type"];
    gift.itemName = item["name"];
  } else {
    throw ConfigError(where + ": a gift names one of \"coins\", \"tokari\" or \"item\"");
  }
  return gift;
}

// The maps are sorted, so "android" is searched before "ios" and countries go in order of their
// codes. A name used in several lists therefore gives the picture and gift of the first, whatever
// the player's own platform.
std::optional<OnboardingService::Found> OnboardingService::Find(std::string_view rewardName) const {
  const std::shared_ptr<const Lists> lists = Current();
  for (const auto& [platform, countries] : lists->rewards) {
    for (const auto& [country, rewards] : countries) {
      for (const auto& r : rewards) {
        if (r.name == rewardName) return Found{publicUrl_ + kPicturePath + r.picture, r.gift};
      }
    }
  }
  return std::nullopt;
}

OnboardingService OnboardingService::Load(const std::filesystem::path& file) {
  const std::string where = file.string();
  // Without exceptions a syntax error yields a discarded value, which the object test below
  // refuses. The file has the same limit as a picture, 1 << 20 = 1048576 bytes.
  json root = json::parse(ReadAll(file, kMaxPictureBytes), nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) throw ConfigError(where + ": not a JSON object");
  auto loaded = std::make_shared<Lists>();
  Lists& s = *loaded;
  const std::filesystem::path folder = file.parent_path() / "onboarding-pictures";
  for (const auto& [platform, countries] : root.items()) {
    if (platform != "android" && platform != "ios")
      throw ConfigError(where + ": unknown platform \"" + platform + "\"");
    if (!countries.is_object()) throw ConfigError(where + ": \"" + platform + "\" must be an object of countries");
    for (const auto& [country, rewards] : countries.items()) {
      if (!rewards.is_array()) throw ConfigError(where + ": " + platform + "." + country + " must be a list");
      // Country keys that differ only in case, such as "US" and "us", add to one list.
      auto& list = s.rewards[platform][Upper(country)];
      for (const auto& r : rewards) {
        // count("gift") is 0 or 1, so a reward must have 2 keys, or 3 with a gift. A misspelt
        // "gift" is thus an error and not silently passed over.
        if (!r.is_object() || !r.contains("rewardName") || !r["rewardName"].is_string() || !r.contains("picture") ||
            !r["picture"].is_string() || r.size() != 2 + r.count("gift")) {
          throw ConfigError(where + ": every reward of " + platform + "." + country +
                            " needs exactly \"rewardName\" and \"picture\" (and may have a \"gift\")");
        }
        const std::string picture = r["picture"];
        if (!IsPictureName(picture)) throw ConfigError(where + ": bad picture name \"" + picture + "\"");
        // Pictures shared by several rewards are read once. The name has passed IsPictureName
        // before it becomes part of a path.
        if (!s.pictures.count(picture)) s.pictures[picture] = ReadAll(folder / picture, kMaxPictureBytes);
        list.push_back({r["rewardName"], picture, r.contains("gift") ? ReadGift(r["gift"], where) : Gift{}});
      }
    }
  }
  // Reached only when everything was valid; a bad file throws earlier and leaves the service in
  // use untouched.
  OnboardingService service;
  service.lists_ = std::move(loaded);
  return service;
}

Reply OnboardingService::Rewards(const json& body) const {
  const char* const kTryAgain = "Something went wrong. Please try again.";
  if (!body.is_object()) return Reply::Refusal(400, "not_an_object", kTryAgain);
  for (const char* name : {"platform", "countryCode"}) {
    if (!body.contains(name)) return Reply::Refusal(400, std::string("missing_field: ") + name, kTryAgain);
    if (!body[name].is_string()) return Reply::Refusal(400, std::string("not_text: ") + name, kTryAgain);
  }
  // Stays an empty array, with status 200, when the platform or country is unknown.
  nlohmann::ordered_json answer = nlohmann::ordered_json::array();
  // Held until the answer is built, because the iterators below point into these lists.
  const std::shared_ptr<const Lists> lists = Current();
  auto platform = lists->rewards.find(body["platform"].get<std::string>());
  if (platform != lists->rewards.end()) {
    auto country = platform->second.find(Upper(body["countryCode"].get<std::string>()));
    if (country != platform->second.end()) {
      for (const auto& r : country->second) {
        answer.push_back({{"rewardName", r.name}, {"imageUrl", publicUrl_ + kPicturePath + r.picture}});
      }
    }
  }
  return Reply{200, answer};
}

std::shared_ptr<const std::string> OnboardingService::Picture(std::string_view name) const {
  std::shared_ptr<const Lists> lists = Current();
  auto it = lists->pictures.find(name);
  if (it == lists->pictures.end()) return nullptr;
  // Shares ownership of the lists, so a reload cannot free the bytes while
  // they are being sent.
  return std::shared_ptr<const std::string>(lists, &it->second);
}

}  // namespace server
