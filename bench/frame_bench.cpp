// One frame drawn by the engine against raw SDL drawing the same quads; the ratio is the engine's
// overhead.
//  - BM_LevelFrame: the real level scene (LevelScene::scene(1)) in play, update and draw, against
//    BM_RawSdlLevelQuads: the quads of its drawable nodes (sprites and labels) with their world
//    transforms, textures, colours and opacities, collected once and drawn by SDL alone.
//  - BM_EngineFrame: a level-sized scene of 26 plain sprites (the picture, its frame, the HUD, ten
//    objects and their ten bar pictures), against BM_RawSdlFrame: the same textures.
//  - BM_LevelFrameTenHints: level 1 a second after ten hints given in ten frames, when their
//    meteors hold the most sparks (the frame drawn with the time standing still), against
//    BM_SparksOneByOne: the same frame with each spark drawn by a call of its own, as before the
//    particles were batched.
#include <SDL.h>

#include <cmath>
#include <numbers>
#include <typeinfo>
#include <vector>

#include "assets/catalog.h"
#include "bench/bench_support.h"
#include "engine/backend/renderer.h"
#include "engine/core/ref.h"
#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "level/level_record.h"
#include "level/level_scene.h"

namespace {

using namespace engine;

struct Quad {
    SDL_Texture* texture;
    SDL_FRect destination;
    double angle;
    SDL_BlendMode blend;  // what SDL itself picks: blending only for pictures with alpha
};

// Makes `scene` the running one, once it is not. The benchmarks hold their scenes, so that the
// textures their raw quads name stay alive whichever scene runs.
void ensureRunning(Scene* scene) {
    auto* director = Director::getInstance();
    if (director->getRunningScene() == scene) return;
    director->replaceScene(scene);
    director->mainLoop(1.f / 60);
}

// The scene, built once: sprites in the running scene, and the same quads for raw SDL.
struct LevelLikeScene {
    std::vector<Quad> quads;
    RefPtr<Scene> scene;

    LevelLikeScene() {
        bench::startHeadlessEngine();
        scene = Scene::create();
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
        ensureRunning(scene.get());
    }
};

LevelLikeScene& levelScene() {
    static LevelLikeScene scene;
    return scene;
}

void BM_EngineFrame(benchmark::State& state) {
    ensureRunning(levelScene().scene.get());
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
            // As the engine does: SDL's turning path copies through a scratch surface.
            if (quad.angle == 0)
                SDL_RenderCopyF(sdl, quad.texture, nullptr, &quad.destination);
            else
                SDL_RenderCopyExF(sdl, quad.texture, nullptr, &quad.destination, quad.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(sdl);
    }
    state.counters["sprites"] = double(quads.size());
}
BENCHMARK(BM_RawSdlFrame);

// --- the real level scene ---

// One draw call as the renderer makes it, worked out in advance.
struct RawQuad {
    enum class Kind { Copy, CopyEx, Geometry } kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    SDL_FRect destination{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    Color3B color;
    std::uint8_t opacity = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Vertex vertices[4]{};
};

// The quad of a texture region of `size` points, placed by `toWorld` on the 1024 × 768 target
// (design points 1:1, y flipped), the way the renderer places it. False when nothing shows.
bool makeQuad(RawQuad& quad, Texture* texture, const Rect& source, Size size,
              const AffineTransform& toWorld) {
    if (!texture || size.width <= 0 || size.height <= 0) return false;
    const AffineTransform m = AffineTransform{1, 0, 0, -1, 0, 768} * toWorld;
    const float w = size.width, h = size.height;
    quad.texture = texture->sdlTexture();
    quad.source = {int(std::lround(source.origin.x)), int(std::lround(source.origin.y)),
                   int(std::lround(source.size.width)), int(std::lround(source.size.height))};
    const float col1 = std::hypot(m.a, m.b), col2 = std::hypot(m.c, m.d);
    if (col1 == 0.f || col2 == 0.f) return false;
    if (m.b == 0.f && m.c == 0.f) {
        const float x0 = m.tx, x1 = m.tx + m.a * w, y0 = m.ty, y1 = m.ty + m.d * h;
        quad.destination = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d > 0 ? SDL_FLIP_VERTICAL : 0);
        quad.flip = SDL_RendererFlip(flip);
        quad.kind = flip == 0 ? RawQuad::Kind::Copy : RawQuad::Kind::CopyEx;
    } else if (std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * col1 * col2) {
        const Vec2 centre = m.apply(Vec2(w / 2, h / 2));
        quad.destination = {centre.x - col1 * w / 2, centre.y - col2 * h / 2, col1 * w, col2 * h};
        quad.angle = std::atan2(double(m.b), double(m.a)) * 180.0 / std::numbers::pi;
        quad.flip = m.a * m.d - m.b * m.c > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        quad.kind = RawQuad::Kind::CopyEx;
    } else {
        const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
        const float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
        const float v0 = source.getMinY() / th, v1 = source.getMaxY() / th;
        auto vertex = [&](float x, float y, float u, float v) {
            const Vec2 p = m.apply(Vec2(x, y));
            return SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{255, 255, 255, 255}, SDL_FPoint{u, v}};
        };
        quad.vertices[0] = vertex(0, h, u0, v0);
        quad.vertices[1] = vertex(w, h, u1, v0);
        quad.vertices[2] = vertex(w, 0, u1, v1);
        quad.vertices[3] = vertex(0, 0, u0, v1);
        quad.kind = RawQuad::Kind::Geometry;
    }
    return true;
}

// Walks the tree in drawing order as Node::visit does, keeping the quads of sprites and labels.
// Other drawable nodes are counted in `others` (a level in play has none).
void collectQuads(Node* node, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                  std::vector<RawQuad>& quads, int& others) {
    if (!node->isVisible()) return;
    const AffineTransform toWorld = parentToWorld * node->getNodeToParentTransform();
    const std::uint8_t displayed = std::uint8_t(unsigned(node->getOpacity()) * parentOpacity / 255);
    const std::uint8_t childOpacity = node->isCascadeOpacityEnabled() ? displayed : 255;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectQuads(children[i], toWorld, childOpacity, quads, others);

    RawQuad quad;
    quad.color = node->getColor();
    quad.opacity = displayed;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        Texture* texture = sprite->getTexture();
        quad.blend = sprite->getBlend() == Sprite::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (texture && quad.blend == SDL_BLENDMODE_BLEND && displayed == 255 && !texture->hasAlpha())
            quad.blend = SDL_BLENDMODE_NONE;
        if (displayed > 0 && makeQuad(quad, texture, sprite->getTextureRect(), sprite->getContentSize(), toWorld))
            quads.push_back(quad);
    } else if (auto* label = dynamic_cast<Label*>(node)) {
        Texture* texture = label->getTexture();
        // A one-line label's text fills its content exactly.
        if (texture && label->getContentSize() != texture->getContentSize()) {
            ++others;
        } else if (texture && displayed > 0) {
            const Size size = texture->getContentSize();
            if (makeQuad(quad, texture, Rect(0, 0, size.width, size.height), size, toWorld))
                quads.push_back(quad);
        }
    } else if (!dynamic_cast<Scene*>(node) && !dynamic_cast<Layer*>(node) && typeid(*node) != typeid(Node)) {
        ++others;
    }
    for (; i < children.size(); ++i) collectQuads(children[i], toWorld, childOpacity, quads, others);
}

struct RunningLevel {
    std::vector<RawQuad> quads;
    int others = 0;
    RefPtr<Scene> scene;

    RunningLevel() {
        bench::startHeadlessEngine();
        scene = LevelScene::scene(1);
        if (!scene) return;
        ensureRunning(scene.get());
        collectQuads(scene.get(), AffineTransform::identity(), 255, quads, others);
    }
};

RunningLevel& runningLevel() {
    static RunningLevel level;
    return level;
}

void BM_LevelFrame(benchmark::State& state) {
    auto& level = runningLevel();
    if (!level.scene) {
        state.SkipWithError("level 1 does not build");
        return;
    }
    ensureRunning(level.scene.get());
    auto* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(1.f / 60);
    state.counters["quads"] = double(level.quads.size());
    if (level.others > 0) state.counters["not_compared"] = double(level.others);
}
BENCHMARK(BM_LevelFrame);

void BM_RawSdlLevelQuads(benchmark::State& state) {
    const auto& quads = runningLevel().quads;
    SDL_Renderer* sdl = Director::getInstance()->getRenderer()->sdl();
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const RawQuad& quad : quads) {
            SDL_SetTextureColorMod(quad.texture, quad.color.r, quad.color.g, quad.color.b);
            SDL_SetTextureAlphaMod(quad.texture, quad.opacity);
            SDL_SetTextureBlendMode(quad.texture, quad.blend);
            switch (quad.kind) {
                case RawQuad::Kind::Copy:
                    SDL_RenderCopyF(sdl, quad.texture, &quad.source, &quad.destination);
                    break;
                case RawQuad::Kind::CopyEx:
                    SDL_RenderCopyExF(sdl, quad.texture, &quad.source, &quad.destination, quad.angle,
                                      nullptr, quad.flip);
                    break;
                case RawQuad::Kind::Geometry: {
                    SDL_Vertex vertices[4];
                    for (int i = 0; i < 4; ++i) {
                        vertices[i] = quad.vertices[i];
                        vertices[i].color = {quad.color.r, quad.color.g, quad.color.b, quad.opacity};
                    }
                    SDL_RenderGeometry(sdl, quad.texture, vertices, 4, kIndices, 6);
                    break;
                }
            }
        }
        SDL_RenderPresent(sdl);
    }
    state.counters["quads"] = double(quads.size());
}
BENCHMARK(BM_RawSdlLevelQuads);

// --- ten quick hints ---

struct HintedLevel {
    RefPtr<Scene> scene;
    std::vector<ParticleSystem*> meteors;
    std::size_t sparks = 0;

    HintedLevel() {
        bench::startHeadlessEngine();
        scene = LevelScene::scene(1);
        auto* level = scene && !scene->getChildren().empty() ? dynamic_cast<LevelScene*>(scene->getChildren().front())
                                                             : nullptr;
        if (!level) return;
        ensureRunning(scene.get());
        auto* director = Director::getInstance();
        for (int i = 0; i < 10; ++i) {
            level->hintshow();
            director->mainLoop(1.f / 60);
        }
        // The first meteor stops emitting 1 s after its hint and none of its sparks has died yet.
        for (int i = 0; i < 52; ++i) director->mainLoop(1.f / 60);
        for (Node* child : level->getChildren())
            if (auto* meteor = dynamic_cast<ParticleSystem*>(child)) {
                meteors.push_back(meteor);
                sparks += meteor->getParticleCount();
            }
    }
};

// The level after its ten hints, running; null (the benchmark skipped) when they went wrong.
HintedLevel* runningHintedLevel(benchmark::State& state) {
    static HintedLevel level;
    if (level.meteors.size() != 10) {
        state.SkipWithError("ten hints do not make ten meteors");
        return nullptr;
    }
    ensureRunning(level.scene.get());
    state.counters["sparks"] = double(level.sparks);
    return &level;
}

void BM_LevelFrameTenHints(benchmark::State& state) {
    if (!runningHintedLevel(state)) return;
    auto* director = Director::getInstance();
    // No time passes: every frame draws the same sparks.
    for (auto _ : state) director->mainLoop(0);
}
BENCHMARK(BM_LevelFrameTenHints);

// The same frame, with the meteors hidden and their sparks drawn one call each.
void BM_SparksOneByOne(benchmark::State& state) {
    HintedLevel* hinted = runningHintedLevel(state);
    if (!hinted) return;
    HintedLevel& level = *hinted;
    auto* director = Director::getInstance();
    Renderer& renderer = *director->getRenderer();
    for (ParticleSystem* meteor : level.meteors) meteor->setVisible(false);
    for (auto _ : state) {
        director->mainLoop(0);
        for (ParticleSystem* meteor : level.meteors) {
            Texture* texture = meteor->getTexture();
            const Rect whole(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
            const AffineTransform toWorld = meteor->getNodeToWorldTransform();
            for (const ParticleSystem::Particle& p : meteor->particles()) {
                const Color3B color{std::uint8_t(std::lround(p.color[0] * 255)), std::uint8_t(std::lround(p.color[1] * 255)),
                                    std::uint8_t(std::lround(p.color[2] * 255))};
                renderer.drawTexture(texture->sdlTexture(), whole, Size(p.size, p.size),
                                     toWorld * AffineTransform::translation(p.position.x - p.size / 2, p.position.y - p.size / 2),
                                     color, std::uint8_t(std::lround(p.color[3] * 255)), BlendMode::Additive);
            }
        }
    }
    for (ParticleSystem* meteor : level.meteors) meteor->setVisible(true);
}
BENCHMARK(BM_SparksOneByOne);

}  // namespace

int main(int argc, char** argv) {
    engine::setLogSink(&bench::quietLog());
    return bench::runWithRatios(argc, argv, {{"BM_LevelFrame", "BM_RawSdlLevelQuads"},
                                             {"BM_EngineFrame", "BM_RawSdlFrame"},
                                             {"BM_LevelFrameTenHints", "BM_LevelFrame"},
                                             {"BM_SparksOneByOne", "BM_LevelFrame"}});
}
