/*
 * Puts the shared game flags back before each test and reads results out of the engine's nodes,
 * its audio event list and a saved PNG's header.
 */
#include "tests/menus/menu_fixture.h"

#include <fstream>

#include "engine/scene/texture.h"
#include "shell/game_state.h"

namespace menutest {

void MenuTest::SetUp() {
    HeadlessTest::SetUp();
    // These globals outlive a test, so a sound switch left off would carry into the next one.
    soundflag = 0;
    music_new = 1;
}

engine::Vec2 MenuTest::centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // The conversion adds the parents' places: a button centred at (80, 350) in a panel at (0,
    // 270) gives (80, 620).
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

std::string MenuTest::pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

std::vector<engine::AudioEngine::Event> MenuTest::audioEvents(Kind kind, const std::string& file) {
    std::vector<engine::AudioEngine::Event> found;
    // Matches are copied in the order they happened, so they outlast a later clearEvents().
    for (const auto& event : engine::AudioEngine::instance().events())
        if (event.kind == kind && (file.empty() || event.file == file)) found.push_back(event);
    return found;
}

int pngColourType(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Signature 8, chunk length 4, type 4, width 4, height 4 and depth 1 put the colour type at
    // byte 25; a shorter file fails the read.
    std::string head(26, '\0');
    if (!in.read(head.data(), std::streamsize(head.size())) || head.compare(1, 3, "PNG") != 0 ||
        head.compare(12, 4, "IHDR") != 0)
        return -1;
    return static_cast<unsigned char>(head[25]);
}

}  // namespace menutest
