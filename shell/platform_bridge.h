#pragma once
// Calls from the game to the application's Java side, and analytics. A Java method that cannot
// be found is skipped silently (the analytics operations report it to the Android log).

// The main menu's screenshot, saved in the writable path and handed to the share sheet by name.
inline constexpr const char* kScreenshotFile = "Image_Save.png";

class demoClass {
public:
    // The application's activity "com/zembric/brisquel/Brisquel".
    static void NirvPromotion_ShowMoreButton();
    static void NirvPromotion_HideMoreButton();
    static void NirvPromotion_ShowHomeScreenPopup(bool show);
    // Hands the back key to the Java side (logs "Open Web View......" and "Back Key Click").
    static void getInstance();
    // The engine activity's full-screen advert.
    static void ShowFullScreenAd();
    // The share sheet for "Image_Save.png" in the writable path.
    static void Open_Share_Sheet();
};

class GoogleAnalytics {
public:
    static void setTrackerWithTrackingId(const char* trackingId);
    // One screen view; writes "called" to the Android log first.
    static void sendScreen(const char* screenName);
};

// Squeezes the running scene vertically so that a banner fits beside it, from ScalePixels and
// the settings store's "Ad_Gravity_Bottom".
void ScaleMyView_Global();
