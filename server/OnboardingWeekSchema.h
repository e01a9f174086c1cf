#pragma once

namespace server {

// A new player's first week: the tasks done (the first time each counted) and
// the one redemption of the week-1 reward. Items given as a reward wait in
// onboarding_items until the shop's own table of owned items takes them.
inline constexpr const char* kOnboardingWeekSchema = R"sql(
CREATE TABLE onboarding_tasks (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  day        INTEGER NOT NULL,
  done_at    INTEGER NOT NULL,
  PRIMARY KEY (account_id, day)
);
CREATE TABLE onboarding_redemptions (
  account_id  TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  reward_name TEXT NOT NULL,
  redeemed_at INTEGER NOT NULL
);
CREATE TABLE onboarding_items (
  account_id  TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  item_type   TEXT NOT NULL,
  item_name   TEXT NOT NULL,
  credited_at INTEGER NOT NULL,
  PRIMARY KEY (account_id, item_type, item_name)
);
)sql";

}  // namespace server
