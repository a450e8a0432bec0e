#pragma once
// A level on the headless engine, as tests/level drives it, with frames that skip drawing: a
// software-drawn frame of a level costs about 2 ms, and thirty levels played through need
// thousands of frames of flight and fade. Drawing is checked elsewhere.
#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "tests/level/level_fixture.h"

namespace levelstest {

class LevelsTest : public leveltest::LevelTest {
protected:
    // Frames of 1/60 s with the director's renderer set aside. Pictures are uploaded to the
    // renderer, so no node may be made meanwhile (a completion panel, a label's new text):
    // its picture would be missing, and the log line fails the test.
    void runUndrawnFrames(int frames) {
        engine::Director* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        director->setRenderer(nullptr);
        runFrames(frames);
        director->setRenderer(renderer);
        EXPECT_FALSE(logs.hasDebug("no renderer")) << "a picture was made in an undrawn frame";
    }
};

}  // namespace levelstest
