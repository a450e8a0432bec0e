#include <climits>
#include <cstdlib>
#include <string>

#include "shell/banner_text.h"
#include "tests/fuzz/checks.h"

namespace fuzzcheck {

std::string bannerText(std::string_view text) {
    const int number = parseBannerNumber(text);
    // strtoll in the C locale skips the same white space and takes the same sign and digits; it
    // stops at a NUL as the parser stops at any other non-digit.
    const std::string copy(text);
    long long expected = std::strtoll(copy.c_str(), nullptr, 10);
    if (expected > INT_MAX) expected = INT_MAX;
    if (expected < INT_MIN) expected = INT_MIN;
    if (number == expected) return {};
    return "parseBannerNumber gives " + std::to_string(number) + ", strtoll " +
           std::to_string(expected) + ", for " + std::to_string(text.size()) + " bytes";
}

}  // namespace fuzzcheck
