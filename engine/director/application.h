#pragma once
// The application object: the engine calls its three moments. Exactly one exists; making it
// records it as the application.
namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the engine: calls applicationDidFinishLaunching(). Returns 0, or 1 when launch fails.
    int run();

    // The engine activity's full-screen advert (Java "org/tavrik/lib/TavrikActivity"
    // showInterstitialAd "()V"); skipped when the method cannot be found.
    void showInterstitialAd();
};

}  // namespace engine
