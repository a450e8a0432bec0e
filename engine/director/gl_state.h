#pragma once
// The drawing-state resets that a recreated drawing surface needs. On this backend they drop the
// renderer's cached state; each one counts its calls so that a host or a test can see them.
namespace engine {

struct GLStateResets {
    unsigned stateCacheInvalidations = 0;
    unsigned shaderReloads = 0;
    unsigned primitiveInits = 0;
    unsigned defaultValueRestores = 0;
};

namespace gl {
void invalidateStateCache();
}
namespace shader_cache {
void reloadDefaultShaders();
}
namespace draw_primitives {
void init();
}

const GLStateResets& glStateResets();

}  // namespace engine
