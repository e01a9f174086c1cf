#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ServerConfig.h"

namespace server {

// The content sheet the online game loads (tab-separated text): the live one
// and the one for testing, the same file unless the configuration names
// another. The operator's file is taken as spreadsheet programs and editors
// save it and served in the form the game loads (contentsheet's normal form:
// line ends, byte-order mark, final line breaks), after the same check
// `glyphdash-tool sheet check` runs. Read at start and again on a reload;
// requests read whichever sheets are in use when they start.
class ContentService {
 public:
  static constexpr size_t kMaxSheetBytes = 16 << 20;
  using Sheet = std::shared_ptr<const std::string>;

  // Both sheets as read, with what is worth telling the operator once: the
  // check's warnings, what the normal form changed, a sheet left out.
  struct Sheets {
    Sheet live;
    Sheet test;
    std::vector<std::string> notes;
  };

  // Reads, normalises and checks the sheets the configuration names. Throws
  // ConfigError (naming the file, the line and why) when a file it names
  // cannot be read, is too large or not UTF-8 text, or when the live sheet is
  // one the game would refuse. A refused test sheet of its own only leaves
  // the test address without a sheet; a missing built-in file leaves its
  // address without one too.
  static Sheets Read(const ServerConfig& config);

  // Puts sheets in use; a request already being answered keeps its own.
  void Use(const Sheets& sheets);
  // Null when there is no sheet (the address answers 503).
  Sheet LiveSheet() const;
  Sheet TestSheet() const;

 private:
  mutable std::mutex mutex_;  // guards live_ and test_ (the pointers; a sheet never changes)
  Sheet live_;
  Sheet test_;
};

}  // namespace server
