// Reading the banner report: the leading decimal integer, or 0, never past the int range.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shell/banner_text.h"

namespace {

TEST(BannerText, ReadsTheLeadingDecimalInteger) {
    struct Case {
        std::string text;
        int expected;
    };
    const Case cases[] = {
        {"90", 90},
        {"100", 100},
        {"0", 0},
        {"-50", -50},
        {"+7", 7},
        {" \t\n\r\v\f42", 42},
        {"42abc", 42},
        {"12 34", 12},
        {"1e5", 1},
        {"0x10", 0},
        {"000000000000000000000000000123", 123},
        // No digits at all.
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {"- 5", 0},
        {"--5", 0},
        {" ", 0},
        // The int range's edges, and beyond them clamped.
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999", INT_MAX},
        {"99999999999999999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(parseBannerNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(BannerText, StopsAtTheEndOfTheView) {
    // Only the view's characters count, not what follows it in memory.
    const std::string text = "12345";
    EXPECT_EQ(parseBannerNumber(std::string_view(text).substr(0, 2)), 12);
    EXPECT_EQ(parseBannerNumber(std::string_view(text.data(), 0)), 0);
}

}  // namespace
