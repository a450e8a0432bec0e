#pragma once
// What the torn-write test's writer puts in the settings file, so that the test can tell a whole
// file of one generation from anything else.
#include <string>

namespace torn {

inline constexpr const char* kGenerationKey = "generation";
// Enough values for a file of some 80 kB, so that a kill often lands inside a write.
inline constexpr int kSettingsValues = 1000;

inline std::string settingsKey(int i) { return "value_" + std::to_string(i); }
inline std::string settingsValue(int generation, int i) {
    return "generation " + std::to_string(generation) + ", value " + std::to_string(i) +
           ": padding to make the file long enough";
}

}  // namespace torn
