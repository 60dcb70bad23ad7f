// Row 2 of the screen: which rules are in force and where the commission
// comes from. Empty under rules whose tariff is built in (the 1997 rules).
#pragma once

#include <optional>
#include <string>

#include "rules/rule_set.h"

// The tariff file's path as found, or none when there was none to find.
std::string rules_line(const RuleSet& rules, const std::optional<std::string>& tariff_path);
