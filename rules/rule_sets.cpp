#include "rules/rule_sets.h"

#include <string_view>

#include "rules/rules_1997.h"
#include "rules/rules_2026.h"

namespace {

constexpr const RuleSet* RULE_SETS[] = {&RULES_1997, &RULES_2026};

}  // namespace

const char* const RULE_SET_NAMES = "1997|2026";

const RuleSet* rule_set_named(std::string_view name) {
  for (const RuleSet* rules : RULE_SETS) {
    if (name == rules->name) return rules;
  }
  return nullptr;
}
