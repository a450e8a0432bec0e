#pragma once
// The Java side reports the room beside an advert banner as text ("90"). Reading it is a pure
// function of the text, so it can be tested and fuzzed apart from JNI.
#include <string_view>

// The text's leading decimal integer: leading white space, an optional sign, then decimal digits.
// 0 when there are no digits; a number beyond the int range is clamped to INT_MIN or INT_MAX.
int parseBannerNumber(std::string_view text);
