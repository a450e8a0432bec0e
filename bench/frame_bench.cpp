// One frame of a level-sized scene (26 sprites at 1024 × 768: the picture, its frame, the HUD,
// ten objects and their ten bar pictures) drawn by the engine, against raw SDL drawing the same
// textures with the same transforms. The ratio is the engine's overhead.
#include <SDL.h>

#include <vector>

#include "assets/catalog.h"
#include "bench/bench_support.h"
#include "engine/backend/renderer.h"
#include "engine/core/ref.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "level/level_record.h"

namespace {

using namespace engine;

struct Quad {
    SDL_Texture* texture;
    SDL_FRect destination;
    double angle;
    SDL_BlendMode blend;  // what SDL itself picks: blending only for pictures with alpha
};

// The scene, built once: sprites in the running scene, and the same quads for raw SDL.
struct LevelLikeScene {
    std::vector<Quad> quads;

    LevelLikeScene() {
        bench::startHeadlessEngine();
        Scene* scene = Scene::create();
        const LevelRecord* record = findLevelRecord(1);
        auto add = [&](const char* file, Vec2 position, float scaleX, float scaleY, float rotation) {
            Sprite* sprite = Sprite::create(file);
            sprite->setPosition(position);
            sprite->setScale(scaleX, scaleY);
            sprite->setRotation(rotation);
            scene->addChild(sprite);
            const Size size = sprite->getContentSize();
            const float w = size.width * scaleX, h = size.height * scaleY;
            if (Texture* texture = sprite->getTexture())
                quads.push_back({texture->sdlTexture(),
                                 {position.x - w / 2, 768.f - position.y - h / 2, w, h}, rotation,
                                 texture->hasAlpha() ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE});
        };
        add(record->backgroundImage, {512, 384}, 1, 1, 0);
        add(assets::level::frame.file, {512, 384}, 1, 1, 0);
        add(assets::level::scorePlate.file, {110, 50}, 1, 1, 0);
        add(assets::level::hint.file, {780, 721}, 1, 1, 0);
        add(assets::level::pause.file, {938, 717}, 1, 1, 0);
        add(assets::level::coinPlate.file, {110, 115}, 1, 1, 0);
        for (const HiddenObjectRecord& object : record->hiddenObjects)
            add(object.objectImage, object.objectPosition, 1, 1, 0);
        for (const HiddenObjectRecord& object : record->hiddenObjects)
            add(object.objectImage, {object.barX, object.barY}, object.barScaleX, object.barScaleY,
                object.barRotation);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.f / 60);
    }
};

LevelLikeScene& levelScene() {
    static LevelLikeScene scene;
    return scene;
}

void BM_EngineFrame(benchmark::State& state) {
    levelScene();
    auto* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(1.f / 60);
    state.counters["sprites"] = double(levelScene().quads.size());
}
BENCHMARK(BM_EngineFrame);

void BM_RawSdlFrame(benchmark::State& state) {
    const auto& quads = levelScene().quads;
    SDL_Renderer* sdl = Director::getInstance()->getRenderer()->sdl();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Quad& quad : quads) {
            SDL_SetTextureColorMod(quad.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(quad.texture, 255);
            SDL_SetTextureBlendMode(quad.texture, quad.blend);
            SDL_RenderCopyExF(sdl, quad.texture, nullptr, &quad.destination, quad.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(sdl);
    }
    state.counters["sprites"] = double(quads.size());
}
BENCHMARK(BM_RawSdlFrame);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_EngineFrame", "BM_RawSdlFrame"}});
}
