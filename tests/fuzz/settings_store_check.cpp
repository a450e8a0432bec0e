/*
 * Checks that settings survive a round trip. Text that parses is serialized, parsed again and
 * compared value by value, then serialized a second time and compared as text. Text that does not
 * parse passes at once, since refusing it is a valid answer.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <variant>

#include "engine/core/settings_store.h"
#include "tests/fuzz/checks.h"

namespace fuzzcheck {

namespace {

using engine::SettingsStore;

// Floats compare by their bits: a NaN equals a NaN of the same sign, and -0 is not 0.
bool sameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
    // Both must hold the same type before the std::get below, which throws on a mismatch.
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) {
        const float y = std::get<float>(b);
        // Two NaNs match on sign alone, whatever their other bits; a NaN never matches a number.
        if (std::isnan(*x) || std::isnan(y))
            return std::isnan(*x) && std::isnan(y) && std::signbit(*x) == std::signbit(y);
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

std::string differences(const SettingsStore::Values& before, const SettingsStore::Values& after) {
    // Equal sizes let the loop below test one iterator against its end while it advances both.
    if (before.size() != after.size())
        return std::to_string(before.size()) + " values became " + std::to_string(after.size());
    // Entries are paired by position, so a key that was altered, lost or replaced shows up as a
    // mismatch of names before its value is looked at.
    for (auto a = before.begin(), b = after.begin(); a != before.end(); ++a, ++b) {
        if (a->first != b->first) return "key '" + a->first + "' became '" + b->first + "'";
        if (!sameValue(a->second, b->second)) return "the value of '" + a->first + "' changed";
    }
    return {};
}

}  // namespace

std::string settingsText(std::string_view text) {
    const auto values = SettingsStore::parse(text);
    if (!values) return {};
    for (const auto& [key, value] : *values)
        if (key.empty()) return "an empty key was accepted";

    const std::string written = SettingsStore::serialize(*values);
    std::string error;
    const auto again = SettingsStore::parse(written, &error);
    if (!again) return "what serialize wrote does not parse (" + error + "):\n" + written;
    if (std::string why = differences(*values, *again); !why.empty())
        return "serialize then parse: " + why + "; written:\n" + written;
    if (SettingsStore::serialize(*again) != written) return "serialize is not stable:\n" + written;
    return {};
}

}  // namespace fuzzcheck
