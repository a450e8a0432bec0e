#pragma once
// Deterministic numbers for the generated files, so that every build draws and places the same
// things. Free of SDL, so that the asset tests can follow the same plans.
#include <cstdint>

namespace gen {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}
    // splitmix64
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // [lo, hi)
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
    }
    // 0 to n - 1
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint64_t>(n)) : 0; }

private:
    std::uint64_t state_;
};

// FNV-1a, for colours and shapes that follow from a name.
inline std::uint32_t hashName(const char* text) {
    std::uint32_t h = 2166136261u;
    for (const char* p = text; *p; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 16777619u;
    }
    return h;
}

}  // namespace gen
