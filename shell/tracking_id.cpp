/*
 * Looks the identifier up afresh on each call; an empty environment variable counts as unset.
 */
#include "shell/tracking_id.h"

#include <cstdlib>

#ifndef BRISQUEL_TRACKING_ID
#error "BRISQUEL_TRACKING_ID comes from the build (shell/CMakeLists.txt)"
#endif

std::string trackingId() {
    const char* fromEnvironment = std::getenv("BRISQUEL_TRACKING_ID");
    if (fromEnvironment && *fromEnvironment) return fromEnvironment;
    return BRISQUEL_TRACKING_ID;
}
