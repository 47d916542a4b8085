// SkeletonGraphic: set-up, advancing, mesh building and drawing.

#include "engine/skeleton/SkeletonGraphic.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

// === Set-up =========================================================================================

void SkeletonGraphic::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    // Setting the same data again keeps the running animation and its clocks.
    if (data == _data) return;
    _data = std::move(data);
    // With no skeleton left, the next Update calls Initialize for the new data.
    _skeleton.reset();
    _state.reset();
    _mesh.Clear();
    _pages.clear();
    _pagesLoaded = false;
    SetVerticesDirty();
}

// Read only by Initialize, so a change made while a skeleton exists does not touch what is
// playing.
void SkeletonGraphic::SetStartingAnimation(std::string name, SkeletonLoop loop) {
    _startingAnimation = std::move(name);
    _startingLoop = loop;
}

// Update calls this when there is no skeleton yet. Calling it again builds a new skeleton and
// state, which discards the current tracks. With no starting animation, or one the data lacks, the
// setup pose is shown.
void SkeletonGraphic::Initialize() {
    if (!_data) {
        Log::Warning("SkeletonGraphic '" + (NodePtr() ? GetNode().Path() : std::string()) +
                     "': no skeleton data");
        return;
    }
    _skeleton = std::make_unique<Skeleton>(_data);
    _state = std::make_unique<AnimationState>(_data);
    if (!_startingAnimation.empty()) _state->SetAnimation(0, _startingAnimation, _startingLoop);
    RebuildMesh();
}

// Null before Initialize, and also when nothing was set on track 0.
std::shared_ptr<TrackEntry> SkeletonGraphic::CurrentEntry() const {
    return _state ? _state->GetCurrent(0) : nullptr;
}

// === Playing ========================================================================================

void SkeletonGraphic::Update() {
    if (!_skeleton && _data) Initialize();
    Advance(_unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// The clocks run in every update mode, but only Full rebuilds the mesh. In the others the picture
// stays as it was, and a later RebuildMesh jumps to the time reached meanwhile.
void SkeletonGraphic::Advance(float delta) {
    if (!_state) return;
    _state->Update(delta * _timeScale);
    if (_updateMode == SkeletonUpdateMode::Full) RebuildMesh();
}

// The order matters: Apply writes the bones' local poses, the world transforms are computed from
// those, and the mesh is built last. `_state` needs no check, as it is created and reset together
// with `_skeleton`.
void SkeletonGraphic::RebuildMesh() {
    if (!_skeleton) return;
    _state->Apply(*_skeleton);
    _skeleton->UpdateWorldTransforms();
    // Remembered so that RefreshColors can tell when the colour has changed since this build.
    _meshColor = GetColor();
    _skeleton->BuildMesh(_mesh, _meshColor);
    ++_meshBuilds;
    SetVerticesDirty();
}

// Returns the graphic's own mesh, not a copy, so the next rebuild changes what the caller sees.
const SkeletonMesh& SkeletonGraphic::GeneratedMesh() {
    RefreshColors();
    return _mesh;
}

std::optional<Rect> SkeletonGraphic::VisibleBounds() {
    return GeneratedMesh().VisibleBounds();
}

// A colour change recolours the last pose; it does not advance or re-pose anything.
void SkeletonGraphic::RefreshColors() {
    if (!_skeleton || GetColor() == _meshColor) return;
    _meshColor = GetColor();
    _skeleton->BuildMesh(_mesh, _meshColor);
}

// === Drawing ========================================================================================

// Pages load as sprites, so they share the atlas pages of the other pictures and batch with them.
const Sprite* SkeletonGraphic::PageSprite(int page) const {
    if (!_data) return nullptr;
    if (!_pagesLoaded) {
        // Set before loading, so a missing picture is not tried again on each call.
        _pagesLoaded = true;
        for (const SkeletonPage& p : _data->Pages()) {
            auto sprite = Resources::Load<Sprite>(p.path);
            if (!sprite)
                Log::Once(LogLevel::Error, "skeleton.page:" + p.path,
                          "Skeleton picture " + p.path + " cannot be loaded");
            // A failed page is stored as null, which keeps list positions equal to page numbers.
            _pages.push_back(std::move(sprite));
        }
    }
    // An unknown page gives null just like a failed one. The list owns the sprites, so the pointer
    // lasts until SetSkeletonData clears it.
    if (page < 0 || page >= static_cast<int>(_pages.size())) return nullptr;
    return _pages[static_cast<size_t>(page)].get();
}

// Reports the first page only; OnPopulateMesh sets a texture for each batch itself.
Texture* SkeletonGraphic::MainTexture() const {
    const Sprite* sprite = PageSprite(0);
    return sprite ? sprite->GetTexture() : nullptr;
}

void SkeletonGraphic::OnPopulateMesh(Mesh& mesh) {
    RefreshColors();
    if (_mesh.Empty()) return;
    auto& vertices = mesh.Vertices();
    for (const SkeletonMesh::Batch& batch : _mesh.batches) {
        const Sprite* page = PageSprite(batch.page);
        mesh.SetTexture(page ? page->GetTexture() : nullptr, Material::Sprite);
        // The skeleton's uvs cover its page picture (v = 0 at the top); the sprite's rect is where
        // that picture lies in the texture.
        const Vec2 lowLeft = page ? page->UvMin() : Vec2{0, 1}, topRight = page ? page->UvMax() : Vec2{1, 0};
        // Taken before this batch adds anything, since earlier batches already occupy the front of
        // the target mesh.
        auto base = static_cast<std::uint32_t>(vertices.size());
        // The batch's quads are consecutive: four vertices per six indices.
        int firstVertex = batch.firstIndex / 6 * 4;
        // A batch with firstIndex 12 and indexCount 18 starts at vertex 8 and has 12 vertices.
        int vertexCount = batch.indexCount / 6 * 4;
        for (int v = firstVertex; v < firstVertex + vertexCount; ++v) {
            const Vec2 uv = _mesh.uvs[static_cast<size_t>(v)];
            UIVertex vertex;
            vertex.position = _mesh.positions[static_cast<size_t>(v)];
            // The y ends are swapped because v runs down from the top: in a rect from 0.25 to
            // 0.75, v = 0.2 lands at 0.65.
            vertex.uv = {Lerp(lowLeft.x, topRight.x, uv.x), Lerp(topRight.y, lowLeft.y, uv.y)};
            vertex.color = Color32::From(_mesh.colors[static_cast<size_t>(v)]);
            mesh.AddVertex(vertex);
        }
        // Indices count from the start of the skeleton mesh, so each is rebased: with firstVertex
        // 8 and base 20, index 9 becomes 21.
        for (int i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 3) {
            auto at = [&](int k) {
                return base +
                       (_mesh.indices[static_cast<size_t>(i + k)] - static_cast<std::uint32_t>(firstVertex));
            };
            mesh.AddTriangle(at(0), at(1), at(2));
        }
    }
}

} // namespace engine
