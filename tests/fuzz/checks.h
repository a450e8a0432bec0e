#pragma once
// The properties the fuzzers hold the text readers to. Each check returns what went wrong, or
// an empty string; libFuzzer aborts on a fault, the corpus test reports it.
#include <string>
#include <string_view>

namespace fuzzcheck {

// The banner number equals what strtoll reads from the same text, clamped to the int range.
std::string bannerText(std::string_view text);

// Any text either fails to parse, or parses to values whose serialized form parses back to the
// same values, and serializes to the same text again.
std::string settingsText(std::string_view text);

}  // namespace fuzzcheck
