// Skeleton: setup pose, world transforms and mesh generation.

#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

namespace engine {

// === Mesh ===========================================================================================

void SkeletonMesh::Clear() {
    // clear() keeps the capacity, so a mesh that is filled again and again soon stops allocating.
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    batches.clear();
}

std::optional<Rect> SkeletonMesh::VisibleBounds() const {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first visible vertex replaces all four limits. With no visible
    // vertex mx stays below mn, and the test after the loop returns nullopt, as it does for a box
    // without width or height.
    Vec2 mn{inf, inf}, mx{-inf, -inf};
    for (size_t i = 0; i < positions.size(); ++i) {
        if (!(colors[i].a > 0)) continue;
        mn = {std::min(mn.x, positions[i].x), std::min(mn.y, positions[i].y)};
        mx = {std::max(mx.x, positions[i].x), std::max(mx.y, positions[i].y)};
    }
    if (!(mx.x > mn.x) || !(mx.y > mn.y)) return std::nullopt;
    return Rect::MinMax(mn, mx);
}

// === Pose ===========================================================================================

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // Poses and data share their indices, so the sizes must match. The setup pose has to be in
    // place before the world matrices are computed from it.
    _bones.resize(_data->Bones().size());
    _slots.resize(_data->Slots().size());
    SetToSetupPose();
    UpdateWorldTransforms();
}

void Skeleton::SetToSetupPose() {
    const auto& bones = _data->Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        _bones[i].position = bones[i].position;
        _bones[i].rotation = bones[i].rotation;
        _bones[i].scale = bones[i].scale;
    }
    const auto& slots = _data->Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        _slots[i] = {slots[i].color, slots[i].attachment};
}

// One forward pass is enough because the parser accepts only an earlier bone as parent. Without
// rotation or scale, a child at x = 5 under a parent at x = 10 ends at 15.
void Skeleton::UpdateWorldTransforms() {
    const auto& bones = _data->Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        BonePose& b = _bones[i];
        Matrix2D local = Matrix2D::TRS(b.position, b.rotation, b.scale);
        b.world = bones[i].parent < 0 ? local : _bones[static_cast<size_t>(bones[i].parent)].world * local;
    }
}

// Gives access to the local pose: a change reaches `world` at the next UpdateWorldTransforms, and
// SetToSetupPose overwrites it.
Skeleton::BonePose* Skeleton::FindBone(std::string_view name) {
    int i = _data->FindBone(name);
    return i < 0 ? nullptr : &_bones[static_cast<size_t>(i)];
}

void Skeleton::BuildMesh(SkeletonMesh& mesh, Color tint) const {
    mesh.Clear();
    const auto& slots = _data->Slots();
    const auto& attachments = _data->Attachments();
    for (size_t s = 0; s < slots.size(); ++s) {
        const SlotPose& pose = _slots[s];
        if (pose.attachment < 0) continue;
        const SkeletonAttachmentData& att = attachments[static_cast<size_t>(pose.attachment)];
        const Matrix2D& world = _bones[static_cast<size_t>(slots[s].bone)].world;
        Color color = tint * pose.color;

        // Taken before the quad's vertices are added, so the second quad uses 4, 5, 6, 6, 7, 4.
        // The parser's slot limit keeps it within 16 bits.
        auto base = static_cast<std::uint16_t>(mesh.positions.size());
        for (int c = 0; c < 4; ++c) {
            mesh.positions.push_back(world.TransformPoint(att.corners[static_cast<size_t>(c)]));
            mesh.uvs.push_back(att.uvs[static_cast<size_t>(c)]);
            mesh.colors.push_back(color);
        }
        for (int k : {0, 1, 2, 2, 3, 0})
            mesh.indices.push_back(static_cast<std::uint16_t>(base + k));

        // The quad's six indices are already in, so its batch starts at size() - 6. Only
        // neighbours share a batch: pages A, A, B, A make three, which keeps the slots in drawing
        // order.
        if (mesh.batches.empty() || mesh.batches.back().page != att.page)
            mesh.batches.push_back({att.page, static_cast<int>(mesh.indices.size()) - 6, 0});
        mesh.batches.back().indexCount += 6;
    }
}

} // namespace engine
