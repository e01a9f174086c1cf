/*
 * Carries out the two sheet commands on files, leaving the rules to SheetCheck and the mending to
 * SheetNormaliser. Check only reads: it reports on the text as it is and tries the normalised text
 * just to decide on a hint. Fix normalises, writes where needed and then reports on the result.
 * Both share the two print helpers, so a sheet is described in the same words by either command.
 */
#include "tools/glyphdash-tool/SheetCommands.h"

#include <ostream>

#include "contentsheet/SheetNormaliser.h"
#include "engine/core/Files.h"

using contentsheet::SheetCheck;
using contentsheet::SheetNormaliser;

namespace {

std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Warnings do not make a sheet refused, so both callers return 0 after this.
void PrintAccepted(const std::string& file, const SheetCheck::Report& report, std::ostream& out) {
  for (const auto& w : report.warnings) out << SheetCheck::Where(file, w.line) << ": warning: " << w.message << '\n';
  out << file << ": accepted: " << SheetCheck::Counts(report) << ", "
      << Counted(report.warnings.size(), "warning", "warnings") << '\n';
}

void PrintRefused(const std::string& file, const SheetCheck::Report& report, std::ostream& err) {
  err << SheetCheck::Where(file, report.error.line) << ": error: " << report.error.message << '\n';
  err << file << ": refused: the game would load nothing from this sheet\n";
}

}  // namespace

int SheetCommands::Check(const std::string& file, const Options& options, std::ostream& out, std::ostream& err) {
  auto text = engine::ReadFile(file);
  if (!text) {
    err << file << ": error: cannot read the file\n";
    return 1;
  }
  SheetCheck::Report report = SheetCheck::Check(*text, options);
  if (!report.refused) {
    PrintAccepted(file, report, out);
    return 0;
  }
  PrintRefused(file, report, err);
  // Spreadsheet programs and editors save line ends, a final line break or a
  // byte-order mark the game does not take; that alone is mended by `fix`.
  SheetNormaliser::Result normal = SheetNormaliser::Normalise(*text);
  // Both conditions matter: a sheet with a further fault would still be refused after `fix`, so
  // the hint is given only when the normalised text passes the whole check.
  if (normal.changed() && !SheetCheck::Check(normal.text, options).refused) {
    err << file << ": only the line ends are wrong: `glyphdash-tool sheet fix " << file
        << "` writes the sheet in the form the game loads (glyphdash-server accepts it as it is)\n";
  }
  return 1;
}

int SheetCommands::Fix(const std::string& file, const std::optional<std::string>& output, const Options& options,
                       std::ostream& out, std::ostream& err) {
  auto text = engine::ReadFile(file);
  if (!text) {
    err << file << ": error: cannot read the file\n";
    return 1;
  }
  const std::string target = output.value_or(file);
  SheetNormaliser::Result normal = SheetNormaliser::Normalise(*text);
  if (!normal.changed()) out << file << ": already in the form the game loads; nothing to change\n";
  for (const auto& change : normal.changes) out << file << ": " << change << '\n';
  // An unchanged sheet is still written when another target was named, so that file exists
  // afterwards; in place, nothing is touched.
  if (normal.changed() || target != file) {
    std::string error;
    if (!engine::WriteFileAtomic(target, normal.text, &error)) {
      err << target << ": error: cannot write the file (" << error << ")\n";
      return 1;
    }
    out << target << ": written\n";
  }
  // The check comes after the writing, so a sheet refused for other reasons has already been saved
  // in its normal form when this returns 1.
  SheetCheck::Report report = SheetCheck::Check(normal.text, options);
  if (report.refused) {
    PrintRefused(target, report, err);
    return 1;
  }
  PrintAccepted(target, report, out);
  return 0;
}
