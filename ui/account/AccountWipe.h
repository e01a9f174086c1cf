#pragma once

namespace Orvane::Common::Authentication {
class UserAuthenticationToken;
}

namespace Orvane::Common::UI {

// What leaving an account leaves on the device. Logout and deletion share
// ForgetAccount, so a deleted account's XP can never be sent on for the next
// anonymous player; a login into another account uses ForgetGuestProgress.
class AccountWipe {
 public:
  // Every save file (player, boss, challenges, leaderboard, XP waiting for
  // the service, wallet, token), the key-value settings, the wallet in memory,
  // the cached profile, the analytics identity and the push e-mail. The
  // caller reloads through "splash".
  static void ForgetAccount(Orvane::Common::Authentication::UserAuthenticationToken* token);
  // A guest's progress before the account's takes its place: the player's
  // files and the wallet go, the player's settings (music, sound) stay.
  static void ForgetGuestProgress();
  // Whether the guest on this device has anything to lose by a login.
  static bool GuestHasProgress();
};

}  // namespace Orvane::Common::UI
