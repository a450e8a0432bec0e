#include "shell/platform_bridge.h"

#include <jni.h>

#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/director/application.h"
#include "engine/director/director.h"
#include "engine/jni/jni_helper.h"
#include "engine/scene/scene.h"
#include "shell/game_state.h"

namespace {

constexpr const char* kActivityClass = "com/zembric/brisquel/Brisquel";
constexpr const char* kActivitySignature = "()Lcom/zembric/brisquel/Brisquel;";
constexpr const char* kShareBridgeClass = "com/quillore/tavrik/jni/AndroidJNI";
constexpr const char* kAnalyticsClass = "org/tavrik/lib/TavrikGoogleAnalytics";
constexpr const char* kStringSignature = "(Ljava/lang/String;)V";
constexpr const char* kAnalyticsTag = "GoogleAnalyticsJni";

// Whatever the Java method threw stays on the Java side: the game goes on as if it had run.
void dropThrown(JNIEnv* env, const char* className, const char* methodName) {
    if (!env->ExceptionCheck()) return;
    env->ExceptionClear();
    engine::log("bridge: %s.%s threw; ignored", className, methodName);
}

// The activity's promotion and back-key methods all return the activity, which we never use.
void callActivity(const char* methodName) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kActivityClass, methodName,
                                                kActivitySignature))
        return;
    jobject result = info.env->CallStaticObjectMethod(info.classID, info.methodID);
    dropThrown(info.env, kActivityClass, methodName);
    if (result) info.env->DeleteLocalRef(result);
    info.env->DeleteLocalRef(info.classID);
}

// A static "(Ljava/lang/String;)V" method; false only when the lookup fails.
bool callWithString(const char* className, const char* methodName, const char* argument) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, className, methodName, kStringSignature))
        return false;
    jstring text = engine::JniHelper::newStringUTF(info.env, argument ? argument : "");
    if (text) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, text);
        dropThrown(info.env, className, methodName);
        info.env->DeleteLocalRef(text);
    } else {
        engine::log("bridge: no Java string for %s.%s; call skipped", className, methodName);
    }
    info.env->DeleteLocalRef(info.classID);
    return true;
}

void callAnalytics(const char* methodName, const char* argument) {
    if (!callWithString(kAnalyticsClass, methodName, argument))
        engine::androidLog(engine::LogPriority::Debug, kAnalyticsTag,
                           "Failed to find static method of %s", methodName);
}

}  // namespace

void demoClass::NirvPromotion_ShowMoreButton() { callActivity("showMore"); }

void demoClass::NirvPromotion_HideMoreButton() { callActivity("hideMore"); }

void demoClass::NirvPromotion_ShowHomeScreenPopup(bool show) {
    callActivity(show ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::getInstance() {
    engine::log("Open Web View......");
    callActivity("getInstance");
    engine::log("Back Key Click");
}

void demoClass::ShowFullScreenAd() {
    // The engine's activity owns the advert; without an application there is no activity.
    if (engine::Application* application = engine::Application::getInstance())
        application->showInterstitialAd();
}

void demoClass::Open_Share_Sheet() {
    // The Java side finds the picture in the writable path; it is handed the bare name only.
    callWithString(kShareBridgeClass, "SaveImageAndroidJNI", kScreenshotFile);
}

void GoogleAnalytics::setTrackerWithTrackingId(const char* trackingId) {
    callAnalytics("setTrackerWithTrackingId", trackingId);
}

void GoogleAnalytics::sendScreen(const char* screenName) {
    engine::androidLog(engine::LogPriority::Debug, kAnalyticsTag, "called");
    callAnalytics("sendScreen", screenName);
}

void ScaleMyView_Global() {
    auto& store = engine::SettingsStore::instance();
    const bool bannerAtBottom = store.getBoolForKey("Ad_Gravity_Bottom", false);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        // The Java side may report before launch has run the first scene: ScalePixels is kept
        // for the log, and no scene is there to scale.
        engine::log("ScaleMyView: no running scene yet, nothing to scale");
        return;
    }

    float k;
    if (bannerAtBottom) {
        // The top edge stays in place.
        scene->setAnchorPoint({0.5f, 1.0f});
        // A float quotient, the 0.01 added in double precision, the sum kept as a float.
        k = static_cast<float>(ScalePixels / 100 + 0.01);
    } else {
        engine::log("Scale :e %f", ScalePixels);
        // The bottom edge stays in place.
        scene->setAnchorPoint({0.5f, 0.0f});
        k = static_cast<float>(-(ScalePixels / 100) - 0.01);
        if (k < 0) k = -k;
    }
    engine::log("Scale : %f", k);
    if (k == scene->getScaleY()) return;

    scene->runAction(engine::ScaleTo::create(0.5f, 1.0f, k));
    store.setFloatForKey("Scale_Ratio", k);
    store.flush();
    engine::log("Scale : %f", store.getFloatForKey("Scale_Ratio"));
}
