#pragma once
// SkeletonGraphic: an animated skeleton drawn in the UI tree. It owns a posed Skeleton and an
// AnimationState, advances them each Update on scaled or unscaled time, and draws the generated
// quad mesh at its node's pivot (skeleton units are the node's local units).
//
//   auto* g = node->AddComponent<engine::SkeletonGraphic>();
//   g->SetSkeletonData(data);
//   g->SetStartingAnimation("daiji", engine::SkeletonLoop::Yes);
//   g->Initialize();
//
// Update modes: Full advances, poses and rebuilds the mesh every frame; AnimationOnly advances the
// animation clocks every frame (so a one-shot still completes on time) and leaves the pose and the
// mesh as they are until RebuildMesh() is called.

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Sprite;
class Texture;

enum class SkeletonUpdateMode { Full, AnimationOnly };

class SkeletonGraphic : public Graphic {
public:
    // --- Set-up ----------------------------------------------------------------------------------
    // Changing the data drops the current skeleton; call Initialize again (Update does it on its
    // own when data is set and nothing is initialised).
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& GetSkeletonData() const { return _data; }
    // The material named by the skeleton library; carried for the game, drawn as a sprite material.
    void SetMaterialName(std::string name) { _materialName = std::move(name); }
    const std::string& MaterialName() const { return _materialName; }
    void SetStartingAnimation(std::string name, SkeletonLoop loop = SkeletonLoop::Yes);

    // Builds the skeleton and its animation state from the data, sets the starting animation on
    // track 0 (an unknown name logs a warning and leaves the setup pose) and builds the mesh.
    // Without data it logs a warning and stays uninitialised.
    void Initialize();

    // --- Playing ---------------------------------------------------------------------------------
    AnimationState* GetAnimationState() { return _state.get(); }
    // Track 0's entry, or null.
    std::shared_ptr<TrackEntry> CurrentEntry() const;

    // Advances the animation by `delta` seconds × TimeScale(); in Full mode also poses and rebuilds
    // the mesh. Update() calls it with the frame's scaled or unscaled delta.
    void Advance(float delta);
    // Poses the skeleton at the animation's current time and rebuilds the mesh now.
    void RebuildMesh();

    void SetUpdateMode(SkeletonUpdateMode mode) { _updateMode = mode; }
    // Real time keeps an animation going while the game's time is scaled (or stopped).
    bool UnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }

    // --- The generated mesh ----------------------------------------------------------------------
    // In the node's local space; vertex colours are the graphic's colour × the slot colours (a
    // colour change shows at once, without re-posing).
    const SkeletonMesh& GeneratedMesh();
    // Box of the vertices with a non-zero alpha, or nullopt (see SkeletonMesh::VisibleBounds).
    std::optional<Rect> VisibleBounds();
    // How many times the mesh has been built; lets tests and profiling see the update mode work.
    int MeshBuildCount() const { return _meshBuilds; }

    Texture* MainTexture() const override;

protected:
    void Update() override;
    void OnPopulateMesh(Mesh& mesh) override;

private:
    void RefreshColors();
    const Sprite* PageSprite(int page) const;

    std::shared_ptr<const SkeletonData> _data;
    std::string _materialName;
    std::string _startingAnimation;
    SkeletonLoop _startingLoop{SkeletonLoop::Yes};
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    SkeletonMesh _mesh;
    Color _meshColor{Color::White()};                    // the graphic colour the mesh was built with
    mutable std::vector<std::shared_ptr<Sprite>> _pages; // by page, loaded on first draw
    mutable bool _pagesLoaded{false};
    SkeletonUpdateMode _updateMode{SkeletonUpdateMode::Full};
    bool _unscaledTime{false};
    float _timeScale{1};
    int _meshBuilds{0};
};

} // namespace engine
