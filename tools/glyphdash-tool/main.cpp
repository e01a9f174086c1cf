// glyphdash-tool: support and teacher utilities.
//
//   glyphdash-tool savefile decrypt FILE (--passphrase TEXT | --kind prefs|token)
//   glyphdash-tool savefile encrypt FILE (--passphrase TEXT | --kind prefs|token) < text
//   glyphdash-tool saves [--data-dir DIR]
//   glyphdash-tool sheet check FILE [--sections N] [--rows N]
//   glyphdash-tool sheet fix FILE [-o OUT] [--sections N] [--rows N]
//   glyphdash-tool load --players N (--minutes M | --seconds S) --server URL[,URL...]
//
// --settings FILE names the settings document that holds the pass phrases
// (default: the repository's assets/settings.json). Failures exit 1 with one
// line on standard error.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "common/persistence/FileManager.h"
#include "common/persistence/SaveFiles.h"
#include "common/persistence/StringCipher.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "tools/glyphdash-tool/SheetCommands.h"
#include "tools/glyphdash-tool/load/LoadCommand.h"

namespace fs = std::filesystem;
using Orvane::Common::PersistentStorage::FileManager;
using Orvane::Common::PersistentStorage::SaveFiles;
using Orvane::Common::PersistentStorage::StringCipher;
using Json = nlohmann::ordered_json;

namespace {

// Returns the exit status, so that a command can report and leave in one statement. The message
// goes to standard error and keeps standard output free for data.
int Fail(const std::string& message) {
  std::cerr << "glyphdash-tool: " << message << '\n';
  return 1;
}

// At most one of the two is filled, because the options exclude each other. A filled kind wins in
// ResolvePassPhrase.
struct PassPhraseChoice {
  std::string passPhrase;
  std::string kind;
};

// Whatever is not "prefs" gets the token's setting. That holds because the --kind option accepts
// just the two names; a third kind needs a branch here as well.
const char* SettingOf(const std::string& kind) {
  return kind == "prefs" ? SaveFiles::PREFS_PASSPHRASE_SETTING : SaveFiles::AUTH_TOKEN_PASSPHRASE_SETTING;
}

bool LoadSettings(const std::string& path, std::string& error) { return engine::Settings::LoadFile(path, &error); }

// The pass phrase given, or the one the settings hold for the kind.
std::optional<std::string> ResolvePassPhrase(const PassPhraseChoice& choice, const std::string& settingsPath,
                                             std::string& error) {
  // A pass phrase given by hand needs no settings document, so this returns before the settings
  // are loaded.
  if (choice.kind.empty()) return choice.passPhrase;
  if (!LoadSettings(settingsPath, error)) return std::nullopt;
  std::string value = engine::Settings::GetString(SettingOf(choice.kind), "");
  // GetString falls back to an empty string here, so a missing setting and an empty one end in the
  // same error.
  if (value.empty()) {
    error = "settings " + settingsPath + " hold no pass phrase at " + SettingOf(choice.kind);
    return std::nullopt;
  }
  return value;
}

// Writes the plain text alone to standard output; a read or decryption failure is reported through
// Fail before anything is printed.
int Decrypt(const std::string& file, const std::string& passPhrase) {
  auto text = engine::ReadFile(file);
  if (!text) return Fail(file + ": cannot read the file");
  std::string reason;
  auto plain = StringCipher(passPhrase).Decrypt(*text, &reason);
  if (!plain) return Fail(file + ": " + reason);
  std::cout << *plain;
  // The extra line break is for a terminal, where the prompt would otherwise follow the text.
  // Redirected output stays exactly the decrypted text, so it can be edited and given back to
  // encrypt without a stray character at its end.
  if (::isatty(STDOUT_FILENO) && (plain->empty() || plain->back() != '\n')) std::cout << '\n';
  std::cout.flush();
  return 0;
}

// Reads the whole of standard input first and writes last, so unreadable input, text that is not
// UTF-8 or a failed encryption leaves FILE untouched.
int Encrypt(const std::string& file, const std::string& passPhrase) {
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  if (std::cin.bad()) return Fail("cannot read standard input");
  if (!StringCipher::IsUtf8(text)) return Fail("standard input is not UTF-8 text");
  std::string encrypted = StringCipher(passPhrase).EncryptPayload(text);
  // An empty result is how EncryptPayload reports failure; it must not reach the write below,
  // which would replace the save with nothing.
  if (encrypted.empty()) return Fail("cannot encrypt the text: the secure random source or key derivation failed");
  std::string error;
  if (!engine::WriteFileAtomic(file, encrypted, &error)) return Fail(error);
  return 0;
}

// Matches parts of a key without regard to case, so "authToken" and "OldPassword" both count. The
// key is taken by value because it is lowered in place, and the unsigned char keeps tolower
// defined for bytes above 127.
bool IsSecretKey(std::string key) {
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  return key.find("token") != std::string::npos || key.find("password") != std::string::npos ||
         key.find("secret") != std::string::npos;
}

// Tokens and passwords are shown only as present or empty.
void Mask(Json& j) {
  if (j.is_object()) {
    // The loop binds references into j, so the assignment below changes the document itself and
    // not a copy.
    for (auto& [key, value] : j.items()) {
      if (IsSecretKey(key) && value.is_string()) {
        if (!value.get_ref<const std::string&>().empty()) value = "<masked>";
      } else {
        Mask(value);
      }
    }
  } else if (j.is_array()) {
    for (auto& e : j) Mask(e);
  }
}

// Decoded contents fit for a support screen: JSON with secrets masked, or a
// note in place of anything that is not JSON (it could be anything).
std::string Shown(const std::string& text) {
  // With exceptions turned off by the last argument, bad input gives a discarded value to test for
  // instead of a throw.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return "(not JSON; " + std::to_string(text.size()) + " bytes not shown)";
  Mask(j);
  // The indent of -1 keeps the output on one line. The replace handler puts a substitute character
  // for invalid UTF-8, where the default would throw and end the whole listing.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Only a missing data folder makes the command fail. Trouble with a single file or with the
// settings is written on that file's own line, and the listing goes on to the next one.
int Saves(const fs::path& dir, const std::string& settingsPath) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return Fail("no data folder " + dir.string());
  std::string settingsError;
  // The outcome is kept instead of returned at once, because plain files can be shown without any
  // settings; just the encrypted ones need them.
  bool haveSettings = LoadSettings(settingsPath, settingsError);

  std::cout << "Data folder: " << dir.string() << '\n';
  for (const auto& entry : SaveFiles::All()) {
    fs::path path = dir / entry.name;
    std::cout << entry.name << " (" << (entry.encrypted ? "encrypted" : "plain") << "): ";
    auto text = engine::ReadFile(path);
    // Existence is tested before the empty result, since a file that is absent and one that cannot
    // be read both leave text empty.
    if (!fs::exists(path, ec)) {
      std::cout << "none\n";
    } else if (!text) {
      std::cout << "cannot read the file\n";
    } else if (!entry.encrypted) {
      std::cout << Shown(*text) << '\n';
    } else if (!haveSettings) {
      std::cout << "not decoded: " << settingsError << '\n';
    } else {
      std::string reason;
      // Each entry names the setting of its own pass phrase, so one file that fails to decrypt
      // says nothing about the others.
      auto plain = StringCipher(engine::Settings::GetString(entry.passPhraseSetting, "")).Decrypt(*text, &reason);
      std::cout << (plain ? Shown(*plain) : "not decoded: " + reason) << '\n';
    }
    // Runs whatever became of the file above, so copies set aside are listed even when the save
    // itself is gone.
    for (const auto& aside : FileManager::UnreadableCopiesOf(path)) {
      std::cout << "  " << aside.filename().string() << ": an unreadable copy set aside\n";
    }
  }
  fs::path prefs = dir / engine::PlayerPrefs::FileName();
  std::cout << engine::PlayerPrefs::FileName() << " (key-value store): ";
  auto text = engine::ReadFile(prefs);
  std::cout << (text ? Shown(*text) : "none") << '\n';
  return 0;
}

// Both savefile commands bind their options to the same choice, which works because one run
// accepts only one of them.
void AddPassPhraseOptions(CLI::App* cmd, PassPhraseChoice& choice) {
  auto* pass = cmd->add_option("--passphrase", choice.passPhrase, "the file's pass phrase");
  auto* kind = cmd->add_option("--kind", choice.kind, "take the pass phrase of this kind of file from the settings")
                   ->check(CLI::IsMember({"prefs", "token"}));
  pass->excludes(kind);
  kind->excludes(pass);
}

}  // namespace

// Declares the commands, parses once, then runs the one that was given. The options write straight
// into the local variables, which therefore have to live until the command has run.
int main(int argc, char** argv) {
  CLI::App app{"Glyph Dash support tool"};
  app.require_subcommand(1);
  std::string settingsPath = std::string(GLYPHDASH_SOURCE_DIR) + "/assets/settings.json";
  app.add_option("--settings", settingsPath, "the settings document with the pass phrases");

  auto* savefile = app.add_subcommand("savefile", "decrypt or encrypt one encrypted save file");
  savefile->require_subcommand(1);
  // Lets an option unknown to this command pass up to its parent, so --settings may stand at the
  // end of the line. The decrypt and encrypt commands need their own call below: an option climbs
  // one level at a time.
  savefile->fallthrough();
  std::string file;
  PassPhraseChoice choice;
  auto* decrypt = savefile->add_subcommand("decrypt", "print the decrypted text of FILE");
  auto* encrypt = savefile->add_subcommand("encrypt", "write standard input to FILE, encrypted");
  for (auto* cmd : {decrypt, encrypt}) {
    cmd->fallthrough();
    cmd->add_option("FILE", file, "the save file")->required();
    AddPassPhraseOptions(cmd, choice);
  }

  auto* saves = app.add_subcommand("saves", "list the game's save files with their decoded contents");
  saves->fallthrough();
  std::string dataDir = engine::Application::DefaultDataPath().string();
  saves->add_option("--data-dir", dataDir, "the game's data folder");

  auto* sheet = app.add_subcommand("sheet", "content sheet utilities");
  sheet->require_subcommand(1);
  auto* sheetCheck = sheet->add_subcommand("check", "refuse what the game would refuse, warn of what plays poorly");
  auto* sheetFix = sheet->add_subcommand(
      "fix", "write the sheet with the line ends, byte-order mark and final line breaks the game loads");
  std::string sheetFile;
  std::optional<std::string> fixedFile;
  SheetCommands::Options sheetOptions;
  for (auto* cmd : {sheetCheck, sheetFix}) {
    cmd->add_option("FILE", sheetFile, "the tab-separated content sheet")->required();
    cmd->add_option("--sections", sheetOptions.sections, "sections of the topic wheel")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    cmd->add_option("--rows", sheetOptions.rowsPerTournament, "races of a tournament")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
  }
  // Left empty when the option is absent, which is how Fix learns that the result goes over FILE.
  sheetFix->add_option("-o,--output", fixedFile, "where to write the sheet (default: over FILE)");

  LoadOptions loadOptions;
  auto* load = LoadCommand::Add(app, loadOptions);

  // Returns from main by itself after a parse error or a request for help, so the code below sees
  // only arguments that passed their checks.
  CLI11_PARSE(app, argc, argv);

  // A command converts to true when it was given on the command line.
  if (*load) return LoadCommand::Run(loadOptions, std::cout, std::cerr);

  if (*saves) return Saves(dataDir, settingsPath);
  if (*sheetCheck) return SheetCommands::Check(sheetFile, sheetOptions, std::cout, std::cerr);
  if (*sheetFix) return SheetCommands::Fix(sheetFile, fixedFile, sheetOptions, std::cout, std::cerr);

  // The parser rules out both options together but not the absence of both. This catches that
  // case, and also an empty --passphrase.
  if (choice.kind.empty() && choice.passPhrase.empty()) return Fail("give --passphrase TEXT or --kind prefs|token");
  std::string error;
  auto passPhrase = ResolvePassPhrase(choice, settingsPath, error);
  if (!passPhrase) return Fail(error);
  // One command is required at each level and the others have returned by now, so what is not
  // decrypt here is encrypt.
  return *decrypt ? Decrypt(file, *passPhrase) : Encrypt(file, *passPhrase);
}
