// The level's screen view on a real JVM: it goes through the Java side's analytics, as on a
// phone. Its own executable, since a JVM in the process makes every later call reach Java.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/level/level_fixture.h"
#include "tests/support/jvm.h"

namespace leveltest {
namespace {

// The screen view goes through the Java side's analytics, as on a phone.
TEST_F(LevelTest, ScreenViewNamesStageAndLevel) {
    ASSERT_TRUE(testsupport::JavaSide::start()) << testsupport::JavaSide::error();
    struct Case {
        int level;
        const char* screen;
    };
    for (const Case c : {Case{1, "Brisquel_level_1_1"}, Case{14, "Brisquel_level_2_4"},
                         Case{30, "Brisquel_level_3_10"}}) {
        testsupport::JavaSide::drainCalls();
        logs.clear();
        ASSERT_NE(LevelScene::scene(c.level), nullptr);
        const std::vector<std::string> calls = testsupport::JavaSide::drainCalls();
        const std::string expected =
            std::string("org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(") + c.screen + ")";
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << c.screen;
        ASSERT_FALSE(logs.androidLines.empty());
        EXPECT_EQ(logs.androidLines.front().message, "called");
        // The promotion calls come after the screen view, in this order.
        auto at = [&](const std::string& fragment) {
            return std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
                       return call.find(fragment) != std::string::npos;
                   }) - calls.begin();
        };
        EXPECT_LT(at("sendScreen"), at("mainScreenFalse"));
        EXPECT_LT(at("mainScreenFalse"), at("hideMore"));
        EXPECT_LT(at("hideMore"), std::ptrdiff_t(calls.size()));
    }
}

}  // namespace
}  // namespace leveltest
