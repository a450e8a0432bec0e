#pragma once
// The analytics tracking identifier: chosen per build (the CMake cache variable
// BRISQUEL_TRACKING_ID), and overridden at run time by the environment variable of that name.
#include <string>

std::string trackingId();
