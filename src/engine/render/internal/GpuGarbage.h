// GL names freed by objects that may die anywhere (textures dropped by game code): they are deleted by the
// device at the start of its next frame, with its context current. Outlives nobody: objects hold it weakly.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::render_internal {

struct GpuGarbage {
    std::vector<uint32_t> textures;
};

} // namespace engine::render_internal
