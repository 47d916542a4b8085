#pragma once
// Skeleton: one posed instance of a SkeletonData — the current local values of every bone and
// slot, their world transforms, and the quad mesh that draws it. Animations write the local values
// (see AnimationState); UpdateWorldTransforms and BuildMesh turn them into vertices.
//
// Space: "skeleton space" is the space the skeleton's positions are written in; a SkeletonGraphic
// puts it at its node's pivot, so mesh positions are the node's local coordinates.

#include "engine/math/Math.h"
#include "engine/skeleton/SkeletonData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// The generated mesh: four vertices per visible attachment, in draw order, and two triangles each.
// Vertices with a zero alpha are still present (a hidden slot keeps its place); VisibleBounds
// leaves them out.
struct SkeletonMesh {
    // A run of quads that draw from the same page (picture) of the skeleton data.
    struct Batch {
        int page{-1};
        int firstIndex{0};
        int indexCount{0};
    };

    std::vector<Vec2> positions;
    std::vector<Vec2> uvs; // v = 0 is the top row of the picture
    std::vector<Color> colors;
    std::vector<std::uint16_t> indices;
    std::vector<Batch> batches;

    void Clear();
    bool Empty() const { return positions.empty(); }
    // Bounding box of the vertices whose colour alpha is above zero; nullopt when there is none
    // or the box has no area.
    std::optional<Rect> VisibleBounds() const;
};

class Skeleton {
public:
    struct BonePose {
        Vec2 position{};
        float rotation{0};
        Vec2 scale{1, 1};
        Matrix2D world{}; // skeleton space; valid after UpdateWorldTransforms
    };
    struct SlotPose {
        Color color{};
        int attachment{-1};
    };

    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *_data; }

    // Back to the values written in the file.
    void SetToSetupPose();
    // Parent before child (the file's order guarantees it): world = parent · T · R · S.
    void UpdateWorldTransforms();
    // Fills `mesh` from the current world transforms; every vertex colour is tint × slot colour.
    void BuildMesh(SkeletonMesh& mesh, Color tint = Color::White()) const;

    std::vector<BonePose>& Bones() { return _bones; }
    const std::vector<BonePose>& Bones() const { return _bones; }
    std::vector<SlotPose>& Slots() { return _slots; }
    const std::vector<SlotPose>& Slots() const { return _slots; }
    BonePose* FindBone(std::string_view name);

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<BonePose> _bones;
    std::vector<SlotPose> _slots;
};

} // namespace engine
