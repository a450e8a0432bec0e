#pragma once
// The application object that the engine drives: launch, into the background, back to the
// foreground. Exactly one is made, by the first renderer initialisation, and never deleted.
#include "engine/director/application.h"

class GameApplication : private engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override;

    // Sets the tracker, the coins and the banner keys, fixes the design grid and 60 frames a
    // second, and runs the splash screen.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, pauses the director, and silences music and effects if sound is on.
    void applicationDidEnterBackground() override;
    // The reverse; the director resumes whatever the running scene had done with it.
    void applicationWillEnterForeground() override;
};
