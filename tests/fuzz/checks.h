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

// A replay script either fails with an error naming its line, or gives commands the runner can
// carry out: coordinates finite and not negative as the floats it hands on, waits within their
// limit, a banner with text, a shot into a PNG file.
std::string replayScript(std::string_view text);

}  // namespace fuzzcheck
