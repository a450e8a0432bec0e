#pragma once
// What the share bridge's natives do, without JNI: each reads its argument on the calling thread
// and queues its effect for the drawing thread. Safe to call from any thread, with or without a
// Java VM; the JNI exports only unwrap their arguments and call these.

// The room left to the running scene beside an advert banner, as decimal text; null reads as
// text without digits.
void onBannerRoom(const char* text);
// A rewarded video advert is ready.
void onVideoAvailable();
// The rewarded video advert has been shown.
void onVideoShown();
// The share sheet is done.
void onShareDone();
