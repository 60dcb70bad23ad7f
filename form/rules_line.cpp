#include "form/rules_line.h"

#include <optional>
#include <string>

#include "form/form_layout.h"

namespace {

// The row is no wider than the form: a window just wide enough for the form
// must not wrap it onto the selector below.
constexpr size_t ROW_WIDTH = FORM_COLUMNS;

// A path as the screen may show it: bytes that are not printable ASCII (a
// control character could drive the terminal) become "?", and a path too long
// for the row keeps its end, where the file's own name stands.
std::string shown_path(const std::string& path, size_t room) {
  std::string shown;
  for (const char c : path) {
    shown += c >= 0x20 && c < 0x7f ? c : '?';
  }
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  return shown;
}

}  // namespace

std::string rules_line(const RuleSet& rules, const std::optional<std::string>& tariff_path,
                       const std::optional<SampleRates>& sample_rates) {
  if (rules.tariff_source == TariffSource::BUILT_IN) return {};
  const std::string name = "rules " + std::string(rules.name) + ": ";
  // Made-up rates matter more than where the commission comes from: the row
  // says so first, and where the user's own rates go.
  if (sample_rates) {
    if (sample_rates->own_folder.empty()) return name + "sample KZ.ITR, not your broker's rates";
    const std::string lead = name + "sample KZ.ITR; yours belong in ";
    return lead + shown_path(sample_rates->own_folder, ROW_WIDTH - lead.size());
  }
  if (!tariff_path) return name + "no KZ.FEE found, every commission is 0 yen";
  const std::string lead = name + "commissions by the tariff in ";
  return lead + shown_path(*tariff_path, ROW_WIDTH - lead.size());
}
