// Every level's screen view as the Java side's analytics receive it. Its own executable: with a
// JVM in the process every later bridge call reaches Java, and the walk of the levels stays
// free of it for the sanitizer builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/level/level_fixture.h"
#include "tests/support/jvm.h"

namespace levelstest {
namespace {

using leveltest::LevelTest;

TEST_F(LevelTest, EveryLevelReportsItsStageAndPlace) {
    ASSERT_TRUE(testsupport::JavaSide::start()) << testsupport::JavaSide::error();
    for (int stage = 1; stage <= 3; ++stage) {
        for (int place = 1; place <= kLevelsPerStage; ++place) {
            const int n = (stage - 1) * kLevelsPerStage + place;
            const std::string screen =
                "Brisquel_level_" + std::to_string(stage) + "_" + std::to_string(place);
            SCOPED_TRACE(screen);
            testsupport::JavaSide::drainCalls();
            logs.clear();
            ASSERT_NE(LevelScene::scene(n), nullptr);

            std::vector<std::string> views;
            for (const std::string& call : testsupport::JavaSide::drainCalls())
                if (call.find(".sendScreen(") != std::string::npos) views.push_back(call);
            EXPECT_EQ(views, std::vector<std::string>{
                                 "org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(" + screen + ")"});
            ASSERT_FALSE(logs.androidLines.empty());
            EXPECT_EQ(logs.androidLines.front().message, "called");
        }
    }
}

}  // namespace
}  // namespace levelstest
