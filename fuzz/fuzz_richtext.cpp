// The rich-text mark-up of every text on screen, parsed as the renderer does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto runs = engine::RichText::Parse(raw, 24.0f);
  const std::string visible = engine::RichText::VisibleText(raw);
  // Mark-up only ever takes characters away.
  size_t total = 0;
  for (const auto& run : runs) total += run.text.size();
  if (total > raw.size() || visible.size() > raw.size()) std::abort();
  (void)engine::RichText::ParseColor(raw);
  return 0;
}
