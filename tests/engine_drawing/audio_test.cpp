// The audio engine: volumes kept as handed and clamped for the backend, the record of calls,
// and, on the real SDL_mixer backend, effects that stop only themselves.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/core/file_utils.h"
#include "pictures.h"
#include "tests/support/headless.h"

using namespace engine;
using Kind = AudioEngine::Event::Kind;

namespace {

// Remembers what reached the backend.
class RecordingBackend : public AudioBackend {
public:
    // Kept apart from the recorder because the engine owns the recorder through a unique_ptr,
    // while the test needs to read the record directly. The volumes start at -1, a value that
    // clamping to 0..1 can never produce, so an untouched volume stands out.
    struct State {
        std::vector<std::string> calls;
        float musicVolume = -1, effectsVolume = -1;
    };
    explicit RecordingBackend(State& state) : state_(state) {}
    void playMusic(const std::string& path, bool loop) override {
        state_.calls.push_back("music " + path + (loop ? " loop" : ""));
    }
    void pauseMusic() override { state_.calls.push_back("pause"); }
    void resumeMusic() override { state_.calls.push_back("resume"); }
    void stopMusic() override { state_.calls.push_back("stop"); }
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float volume) override { state_.musicVolume = volume; }
    // Ignores the loop flag and gives every effect the same id, so a test can follow 41 from here
    // through the engine and back into stopEffect.
    unsigned playEffect(const std::string& path, bool) override {
        state_.calls.push_back("effect " + path);
        return 41;
    }
    void stopEffect(unsigned id) override { state_.calls.push_back("stop effect " + std::to_string(id)); }
    void stopAllEffects() override { state_.calls.push_back("stop all"); }
    void setEffectsVolume(float volume) override { state_.effectsVolume = volume; }

private:
    State& state_;
};

// Tests use the backend already installed unless they call replaceBackend, which swaps in the
// recorder and marks it for removal in TearDown.
class AudioTest : public testsupport::HeadlessTest {
protected:
    AudioEngine& audio() { return AudioEngine::instance(); }
    void installRecorder() { audio().setBackend(std::make_unique<RecordingBackend>(backend)); }
    void TearDown() override {
        // Put the real device back for the tests that follow.
        if (replacedBackend_) {
            std::string error;
            // The recorder writes into a member of this fixture, so the engine must let go of it
            // before the fixture is destroyed.
            audio().setBackend(std::unique_ptr<AudioBackend>(SdlMixerAudioBackend::open(&error)));
        }
        HeadlessTest::TearDown();
    }
    void SetUp() override {
        HeadlessTest::SetUp();
        replacedBackend_ = false;
    }
    void replaceBackend() {
        // Without this mark TearDown would leave the recorder installed for the next test.
        replacedBackend_ = true;
        installRecorder();
    }

    RecordingBackend::State backend;

private:
    bool replacedBackend_ = false;
};

TEST_F(AudioTest, VolumesAreKeptAsHandedAndClampedForTheBackend) {
    replaceBackend();
    struct Case {
        float handed, backend;
    };
    // Covers above, below, inside and both ends of the range: 10 reaches the backend as 1 and -3
    // as 0, while the getters still return 10 and -3.
    const Case cases[] = {{10.f, 1.f}, {0.f, 0.f}, {0.25f, 0.25f}, {-3.f, 0.f}, {1.f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handed);
        audio().setBackgroundMusicVolume(c.handed);
        audio().setEffectsVolume(c.handed);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.handed);
        EXPECT_EQ(audio().getEffectsVolume(), c.handed);
        // Exact comparison works because 0, 0.25 and 1 have exact float representations.
        EXPECT_EQ(backend.musicVolume, c.backend);
        EXPECT_EQ(backend.effectsVolume, c.backend);
    }
    // A new backend starts at the volumes in force.
    audio().setBackgroundMusicVolume(10.f);
    audio().setEffectsVolume(0.f);
    RecordingBackend::State fresh;
    audio().setBackend(std::make_unique<RecordingBackend>(fresh));
    // The engine hands its stored volumes to the new backend at once: the kept 10 arrives clamped
    // to 1, with no further setter call.
    EXPECT_EQ(fresh.musicVolume, 1.f);
    EXPECT_EQ(fresh.effectsVolume, 0.f);
}

TEST_F(AudioTest, EveryCallIsRecordedAndFilesResolveToTheResourceFolder) {
    replaceBackend();
    audio().playBackgroundMusic("Mainscreen.mp3", true);
    audio().setBackgroundMusicVolume(10.f);
    // The recorder's id comes back through the engine, so this is 41 and the stop below must carry
    // the same number.
    const unsigned id = audio().playEffect("Right.mp3");
    audio().stopEffect(id);
    audio().pauseBackgroundMusic();
    audio().setEffectsVolume(0.f);
    audio().stopAllEffects();

    const std::string root = FileUtils::instance().fullPathForFilename("");
    // Five lines for seven calls, because the two volume setters write the State fields and add
    // nothing to this list. The backend receives full paths, while the events below keep the names
    // as they were handed in.
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"music " + root + "Mainscreen.mp3 loop", "effect " + root + "Right.mp3",
                                        "stop effect 41", "pause", "stop all"}));

    const auto& events = audio().events();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, Kind::PlayMusic);
    EXPECT_EQ(events[0].file, "Mainscreen.mp3");
    EXPECT_TRUE(events[0].loop);
    // Each event also carries the volume in force when it was made: 1 before the setter, and for
    // the later effect the unclamped 10.
    EXPECT_EQ(events[0].musicVolume, 1.f);
    EXPECT_EQ(events[1].kind, Kind::MusicVolume);
    EXPECT_EQ(events[1].value, 10.f);
    EXPECT_EQ(events[2].kind, Kind::PlayEffect);
    EXPECT_EQ(events[2].file, "Right.mp3");
    EXPECT_FALSE(events[2].loop);
    EXPECT_EQ(events[2].id, 41u);
    EXPECT_EQ(events[2].musicVolume, 10.f);
    EXPECT_EQ(events[3].kind, Kind::StopEffect);
    // The id of a stop is stored in the float value field; 41 is exact there.
    EXPECT_EQ(events[3].value, 41.f);
    EXPECT_EQ(events[4].kind, Kind::PauseMusic);
    EXPECT_EQ(events[5].kind, Kind::EffectsVolume);
    EXPECT_EQ(events[5].effectsVolume, 0.f);
    EXPECT_EQ(events[6].kind, Kind::StopAllEffects);

    // Reset empties the record and returns both volumes to 1, also at the backend, but leaves
    // recording switched on.
    audio().reset();
    EXPECT_TRUE(audio().events().empty());
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.f);
    EXPECT_EQ(audio().getEffectsVolume(), 1.f);
    EXPECT_EQ(backend.musicVolume, 1.f);
    EXPECT_EQ(backend.calls.back(), "stop all");
    EXPECT_TRUE(audio().isRecording());
}

// The game never switches the record on: however long it plays, the record stays empty, while
// every call still reaches the backend.
TEST_F(AudioTest, WithRecordingOffNothingIsKept) {
    replaceBackend();
    // Recorded while recording is still on, so the empty list after switching off shows that
    // switching off also discards what was kept.
    audio().playEffect("Right.mp3");
    audio().setRecording(false);
    EXPECT_TRUE(audio().events().empty());
    for (int i = 0; i < 100; ++i) {
        audio().playEffect("Right.mp3");
        audio().setEffectsVolume(10.f);
    }
    EXPECT_TRUE(audio().events().empty());
    // One effect before the loop and 100 inside it; the volume calls are not listed by the
    // recorder.
    EXPECT_EQ(backend.calls.size(), 101u);
    audio().setRecording(true);
    audio().stopAllEffects();
    // Only the call made after switching back on appears; nothing from the silent stretch is added
    // later.
    EXPECT_EQ(audio().events().size(), 1u);
}

// A WAV file of `milliseconds` of silence, 16-bit mono at 44.1 kHz.
std::string silenceWav(const std::string& name, int milliseconds) {
    // 20 ms gives 882 samples and 1764 data bytes, 500 ms gives 22050 samples and 44100 bytes. The
    // product is computed in int, so lengths up to 48695 ms fit.
    const std::uint32_t samples = std::uint32_t(44100 * milliseconds / 1000);
    const std::uint32_t dataBytes = samples * 2;
    std::string wav;
    // Copies the value in the machine's byte order, which matches the little-endian fields of a
    // WAV file on a little-endian machine.
    auto put32 = [&](std::uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36. For the
    // 20 ms file this is 36 + 1764 = 1800.
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    // Length of the format fields that follow, from the PCM tag to the bits per sample.
    put32(16);
    put16(1);  // PCM
    // One channel, so a frame is a single 2-byte sample; the byte rate and block size below follow
    // from that.
    put16(1);
    put32(44100);
    put32(44100 * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    wav.append(dataBytes, '\0');
    return drawingtest::writeFile(name, wav);
}

TEST_F(AudioTest, StoppingAnEffectStopsOnlyThatEffect) {
    // The test counts channels in SDL_mixer itself, which means nothing with another backend.
    if (!dynamic_cast<SdlMixerAudioBackend*>(&audio().backend()))
        GTEST_SKIP() << "no SDL_mixer device (the dummy audio driver is missing)";
    const std::string shortSound = silenceWav("short.wav", 20);
    const std::string longSound = silenceWav("long.wav", 500);

    const unsigned first = audio().playEffect(shortSound.c_str());
    ASSERT_GT(first, 0u);
    // Let it end, so that its channel is free for the next effect.
    for (int i = 0; i < 200 && Mix_Playing(-1) > 0; ++i) SDL_Delay(10);
    // Passing -1 counts the busy channels over all of them. It must be zero here, or the counts of
    // 2, 1 and 0 below would include the first sound.
    ASSERT_EQ(Mix_Playing(-1), 0);
    // Both effects loop, so neither can run out between two checks and the count falls only
    // through a stop.
    const unsigned second = audio().playEffect(longSound.c_str(), true);
    const unsigned third = audio().playEffect(longSound.c_str(), true);
    // Ids keep growing even when a channel is used again, which is how a stale id can be told from
    // the effect now on that channel.
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
    EXPECT_EQ(Mix_Playing(-1), 2);

    audio().stopEffect(first);  // long over; its channel now plays another effect
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio().stopEffect(second);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // Stopping the same id twice must leave the third effect playing.
    audio().stopEffect(second);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio().stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, SoundThatCannotBeLoadedIsSilentAndLoggedOnce) {
    if (!dynamic_cast<SdlMixerAudioBackend*>(&audio().backend()))
        GTEST_SKIP() << "no SDL_mixer device (the dummy audio driver is missing)";
    // One file exists but holds no sound, the other is never written, so both a failed decode and
    // a failed open are covered.
    const std::string broken = drawingtest::writeFile("broken.mp3", "not a sound");
    const std::string missing = testsupport::temporaryFolder() + "WRONG.mp3";
    for (const std::string& path : {broken, missing}) {
        SCOPED_TRACE(path);
        const unsigned a = audio().playEffect(path.c_str());
        const unsigned b = audio().playEffect(path.c_str());
        EXPECT_GT(a, 0u) << "a silent effect still has an id";
        EXPECT_GT(b, a);
        // Both plays failed but only one line names the path, so a sound triggered over and over
        // does not flood the log.
        EXPECT_EQ(logs.countDebug(path), 1u);
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
    const std::string music = drawingtest::writeFile("broken_music.mp3", "not music either");
    audio().playBackgroundMusic(music.c_str(), true);
    audio().playBackgroundMusic(music.c_str(), true);
    // A failed load must not leave the engine reporting music as playing, and as with effects the
    // second attempt adds no log line.
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(logs.countDebug(music), 1u);
}

}  // namespace
