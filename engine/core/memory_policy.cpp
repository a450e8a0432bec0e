#include "engine/core/memory_policy.h"

#include <cstdlib>  // says whether the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // A fixed mapping threshold also ends glibc's own adjustment of it, which only rises once a
    // mapped block has been given back.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

}  // namespace engine
