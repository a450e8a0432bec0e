#pragma once
// The generated sounds: each tune synthesised as mono samples and encoded as MP3.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/catalog.h"

namespace gen {

inline constexpr int kSampleRate = 44100;
inline constexpr int kBitRate = 96;  // kbit/s

// `seconds` of the tune, samples from -1 to 1.
std::vector<float> synthesise(assets::Tune tune, float seconds);

// The samples as an MP3 stream; empty (with a log line naming `name`) when LAME fails.
std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, const std::string& name);

}  // namespace gen
