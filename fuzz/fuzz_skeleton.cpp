// Skeleton files: parsed against pictures of a fixed size, then every animation posed and meshed.
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Every picture the skeleton names is reported as 64 x 64, so the parse depends on the input
    // bytes alone and not on image files.
    auto result = engine::SkeletonData::Parse(text, "fuzz.json", [](const std::string&) {
        return std::optional<std::pair<int, int>>(std::pair {64, 64});
    });
    if (!result.data) return 0;
    engine::Skeleton skeleton(result.data);
    engine::SkeletonMesh mesh;
    for (const auto& animation : result.data->Animations()) {
        // Each animation gets a fresh state, while the skeleton and mesh are shared, so later
        // animations are posed over what earlier ones left.
        engine::AnimationState state(result.data);
        state.SetAnimation(0, animation.name, engine::SkeletonLoop::Yes);
        for (float t : {0.0f, 0.37f, 1.5f, 1000.0f}) {
            state.Update(t);
            state.Apply(skeleton);
            // World transforms come from the pose just applied, and the mesh is built from them,
            // so these calls keep this order.
            skeleton.UpdateWorldTransforms();
            skeleton.BuildMesh(mesh);
        }
    }
    return 0;
}
