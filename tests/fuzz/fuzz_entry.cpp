// libFuzzer's entry, built once per target with BRISQUEL_FUZZ_CHECK naming its check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault =
        fuzzcheck::BRISQUEL_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz check failed: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
