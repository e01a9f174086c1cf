#include "server/ContentService.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "server/Utf8.h"

namespace server {

namespace {

std::optional<std::string> ReadSheet(const std::filesystem::path& path, bool required) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (required) throw ConfigError("cannot read the content sheet " + path.string());
    std::fprintf(stderr, "glyphdash-server: no content sheet at %s; the sheet addresses answer 503\n", path.c_str());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string sheet = text.str();
  if (sheet.size() > ContentService::kMaxSheetBytes) throw ConfigError(path.string() + " is too large");
  if (!Utf8::Length(sheet)) throw ConfigError(path.string() + " is not UTF-8 text");
  return sheet;
}

}  // namespace

ContentService::ContentService(const ServerConfig& config) {
  live_ = ReadSheet(config.sheetFile, config.contentFilesRequired);
  test_ = config.testSheetFile.empty() ? live_ : ReadSheet(config.testSheetFile, config.contentFilesRequired);
}

}  // namespace server
