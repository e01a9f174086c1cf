// The content sheet as the game, the tool and the server read it: parse, check
// and normal form. Besides not crashing, the parts must agree with each other.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "contentsheet/SheetCheck.h"
#include "contentsheet/SheetFormat.h"
#include "contentsheet/SheetNormaliser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using contentsheet::SheetCheck;
  using contentsheet::SheetFormat;

  const SheetFormat::Result parsed = SheetFormat::Parse(text);
  if (!parsed.ok && !parsed.rows.empty()) std::abort();  // nothing partial from a refused sheet
  for (const auto& row : parsed.rows) (void)SheetFormat::SplitBossWords(row.bossWords);

  const SheetCheck::Report report = SheetCheck::Check(text, SheetCheck::Options{});
  // The check refuses at least what the format refuses.
  if (!parsed.ok && !report.refused) std::abort();
  (void)SheetCheck::Where("sheet.tsv", report.error.line);

  // The normal form is a fixed point. (Only one byte-order mark is dropped:
  // a second one is part of the first column's name, which the format
  // refuses, so such a sheet may change again.)
  const auto once = contentsheet::SheetNormaliser::Normalise(text);
  const auto twice = contentsheet::SheetNormaliser::Normalise(once.text);
  const bool markLeft = once.text.rfind("\xEF\xBB\xBF", 0) == 0;
  if (!markLeft && (twice.changed() || twice.text != once.text)) std::abort();
  return 0;
}
