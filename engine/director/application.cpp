/*
 * Records the first application object made in a file-wide pointer, which getInstance() returns,
 * and passes launch and advert calls on.
 */
#include "engine/director/application.h"

#include "engine/core/log.h"
#include "engine/jni/jni_helper.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}  // namespace

Application::Application() {
    if (g_application) {
        log("application: a second application made; the first stays the application");
        return;
    }
    g_application = this;
}

Application::~Application() {
    // The destructor of a second object, which was never recorded, must leave the first one's
    // pointer alone.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

void Application::showInterstitialAd() {
    JniHelper::callStaticVoidMethod("org/tavrik/lib/TavrikActivity", "showInterstitialAd");
}

}  // namespace engine
