#include "engine/director/gl_state.h"

#include "engine/backend/renderer.h"
#include "engine/director/director.h"

namespace engine {

namespace {
GLStateResets g_resets;
}  // namespace

namespace detail {
// The director's setGLDefaultValues counts here too.
void countDefaultValueRestore() { ++g_resets.defaultValueRestores; }
}  // namespace detail

namespace gl {
void invalidateStateCache() {
    ++g_resets.stateCacheInvalidations;
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->resetStateCache();
}
}  // namespace gl

namespace shader_cache {
// SDL's renderer keeps its own shaders; a new surface needs nothing reloaded.
void reloadDefaultShaders() { ++g_resets.shaderReloads; }
}  // namespace shader_cache

namespace draw_primitives {
void init() { ++g_resets.primitiveInits; }
}  // namespace draw_primitives

const GLStateResets& glStateResets() { return g_resets; }

}  // namespace engine
