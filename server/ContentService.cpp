/*
 * Turns the operator's sheet files into constant shared strings and hands them out. Read takes
 * each file through the size and encoding checks, the normal form and the game's rules without
 * touching a member, so a throw leaves the sheets in use alone. Use then swaps both pointers under
 * the mutex, and the getters copy a pointer under the same mutex.
 */
#include "server/ContentService.h"

#include <fstream>
#include <sstream>

#include "contentsheet/SheetCheck.h"
#include "contentsheet/SheetNormaliser.h"
#include "server/Utf8.h"

namespace server {

namespace {

using contentsheet::SheetCheck;
using contentsheet::SheetNormaliser;

// The file's text, or nothing when it is missing and not required.
std::optional<std::string> ReadText(const std::filesystem::path& path, bool required, std::vector<std::string>& notes) {
  // Binary mode keeps the line ends as saved; the normaliser deals with them.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (required) throw ConfigError("cannot read the content sheet " + path.string());
    notes.push_back("no content sheet at " + path.string() + "; its address answers 503");
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file only sets the fail bit of `text`; str() then gives an empty string.
  text << in.rdbuf();
  std::string sheet = text.str();
  if (sheet.size() > ContentService::kMaxSheetBytes) throw ConfigError(path.string() + " is too large");
  if (!Utf8::Length(sheet)) throw ConfigError(path.string() + " is not UTF-8 text");
  return sheet;
}

struct Checked {
  ContentService::Sheet sheet;  // null when refused
  std::string refusal;          // "FILE:LINE: why" when refused
};

// The sheet in the form the game loads, checked with the game's rules.
Checked NormaliseAndCheck(const std::filesystem::path& path, std::string text, std::vector<std::string>& notes) {
  const std::string file = path.string();
  SheetNormaliser::Result normal = SheetNormaliser::Normalise(text);
  for (const auto& change : normal.changes) notes.push_back(file + ": served as the game loads it: " + change);
  // Checks normal.text, the very text served later, rather than the file's own bytes.
  SheetCheck::Report report = SheetCheck::Check(normal.text, SheetCheck::Options{});
  if (report.refused) {
    return {nullptr, SheetCheck::Where(file, report.error.line) + ": " + report.error.message +
                         "; the game would load nothing from this sheet"};
  }
  for (const auto& w : report.warnings) notes.push_back(SheetCheck::Where(file, w.line) + ": warning: " + w.message);
  notes.push_back(file + ": " + SheetCheck::Counts(report));
  return {std::make_shared<const std::string>(std::move(normal.text)), {}};
}

}  // namespace

ContentService::Sheets ContentService::Read(const ServerConfig& config) {
  Sheets sheets;
  if (auto text = ReadText(config.sheetFile, config.contentFilesRequired, sheets.notes)) {
    Checked live = NormaliseAndCheck(config.sheetFile, std::move(*text), sheets.notes);
    // Throwing drops the notes gathered so far, so the message alone must tell the operator what
    // is wrong.
    if (!live.sheet) throw ConfigError(live.refusal);
    sheets.live = live.sheet;
  }
  if (config.testSheetFile.empty()) {
    // One string shared by both, not a copy; without a live sheet both are null.
    sheets.test = sheets.live;
    return sheets;
  }
  if (auto text = ReadText(config.testSheetFile, config.contentFilesRequired, sheets.notes)) {
    // The test sheet is the operator's trial: a bad one turns its own
    // address off rather than the whole server.
    Checked test = NormaliseAndCheck(config.testSheetFile, std::move(*text), sheets.notes);
    if (!test.sheet) sheets.notes.push_back("warning: " + test.refusal + "; the test sheet's address answers 503");
    // Null after a refusal; the live sheet does not stand in for a test sheet that was named.
    sheets.test = test.sheet;
  }
  return sheets;
}

void ContentService::Use(const Sheets& sheets) {
  std::lock_guard lock(mutex_);
  live_ = sheets.live;
  test_ = sheets.test;
}

ContentService::Sheet ContentService::LiveSheet() const {
  // Copied under the lock because Use may be assigning the same pointer; the copy then keeps the
  // text alive after a swap.
  std::lock_guard lock(mutex_);
  return live_;
}

ContentService::Sheet ContentService::TestSheet() const {
  std::lock_guard lock(mutex_);
  return test_;
}

}  // namespace server
