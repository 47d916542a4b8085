// Frame cost of skeletons: advancing, posing and rebuilding the meshes of a board's worth of
// animals (60), and the reduced mode that rebuilds a third of them per frame. Runs on synthetic
// chains of 8 and 24 bones and on the game's own pig skeleton (argument 0). BoardFrame60 is the
// same board as SkeletonGraphic components in a canvas: one engine frame plus the draw list the
// renderer would be handed (no GPU work).
//
//   build/dev/bench/skeleton_bench

#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/render/DrawList.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

std::optional<std::pair<int, int>> AnyPicture(const std::string&) {
    return std::pair{1024, 1024};
}

// A skeleton shaped like an animal: a chain of `bones` bones, one slot each, every bone rotating,
// every other bone scaling, one slot blinking.
std::shared_ptr<SkeletonData> MakeSkeleton(int bones) {
    nlohmann::json doc;
    doc["atlas"] = "atlas";
    doc["bones"].push_back({{"name", "b0"}});
    for (int i = 1; i < bones; ++i)
        doc["bones"].push_back({{"name", "b" + std::to_string(i)},
                                {"parent", "b" + std::to_string((i - 1) / 2)},
                                {"x", 10},
                                {"y", 5}});
    nlohmann::json anim;
    anim["duration"] = 1.6;
    for (int i = 0; i < bones; ++i) {
        std::string b = "b" + std::to_string(i);
        doc["slots"].push_back({{"name", b}, {"bone", b}, {"attachment", "part"}});
        anim["bones"][b]["rotate"] = {
            {{"time", 0}, {"value", 0}}, {{"time", 0.8}, {"value", 12}}, {{"time", 1.6}, {"value", 0}}};
        if (i % 2 == 0)
            anim["bones"][b]["scale"] = {{{"time", 0}, {"x", 1}, {"y", 1}},
                                         {{"time", 0.8}, {"x", 1.03}, {"y", 0.97}},
                                         {{"time", 1.6}, {"x", 1}, {"y", 1}}};
    }
    anim["slots"]["b1"]["color"] = {{{"time", 0}, {"color", "ffffffff"}, {"curve", "stepped"}},
                                    {{"time", 1.4}, {"color", "ffffff00"}, {"curve", "stepped"}},
                                    {{"time", 1.5}, {"color", "ffffffff"}}};
    doc["attachments"]["part"] = {{"region", {0, 0, 64, 64}}, {"width", 30}, {"height", 30}};
    doc["animations"]["daiji"] = anim;
    auto result = SkeletonData::Parse(doc.dump(), "bench", AnyPicture);
    if (!result.data) throw std::runtime_error(result.error);
    return result.data;
}

struct Animal {
    Skeleton skeleton;
    AnimationState state;
    SkeletonMesh mesh;
    explicit Animal(const std::shared_ptr<SkeletonData>& data) : skeleton(data), state(data) {
        state.SetAnimation(0, "daiji", engine::SkeletonLoop::Yes);
    }
};

// Argument 0 is the shipped pig; any other is a synthetic chain of that many bones.
std::shared_ptr<SkeletonData> SkeletonFor(int bones) {
    if (bones > 0) return MakeSkeleton(bones);
    Resources::SetRoot(TRELIX_RESOURCE_DIR);
    auto data = Resources::Load<SkeletonData>("Trelix/Spine/zhu/zhu");
    if (!data) throw std::runtime_error("Trelix/Spine/zhu/zhu is missing");
    return data;
}

std::vector<std::unique_ptr<Animal>> Board(int bones) {
    auto data = SkeletonFor(bones);
    std::vector<std::unique_ptr<Animal>> board;
    for (int i = 0; i < 60; ++i) {
        board.push_back(std::make_unique<Animal>(data));
        board.back()->state.Update(0.013f * i); // out of step, as on a real board
    }
    return board;
}

// Everything a full update does for 60 skeletons in one frame.
void FullUpdate60(benchmark::State& st) {
    auto board = Board(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        for (auto& a : board) {
            a->state.Update(1 / 60.0f);
            a->state.Apply(a->skeleton);
            a->skeleton.UpdateWorldTransforms();
            a->skeleton.BuildMesh(a->mesh);
        }
        benchmark::DoNotOptimize(board.back()->mesh.positions.data());
    }
    st.counters["bones"] = static_cast<double>(board.front()->skeleton.Bones().size());
    st.counters["slots"] = static_cast<double>(board.front()->skeleton.Slots().size());
}
BENCHMARK(FullUpdate60)->Arg(0)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

// The reduced mode: the clocks advance every frame, a third of the meshes are rebuilt.
void ReducedUpdate60(benchmark::State& st) {
    auto board = Board(static_cast<int>(st.range(0)));
    int frame = 0;
    for (auto _ : st) {
        for (size_t i = 0; i < board.size(); ++i) {
            auto& a = board[i];
            a->state.Update(1 / 60.0f);
            if ((i + static_cast<size_t>(frame)) % 3 == 0) {
                a->state.Apply(a->skeleton);
                a->skeleton.UpdateWorldTransforms();
                a->skeleton.BuildMesh(a->mesh);
            }
        }
        ++frame;
        benchmark::DoNotOptimize(board.back()->mesh.positions.data());
    }
}
BENCHMARK(ReducedUpdate60)->Arg(0)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

void BoardFrame60(benchmark::State& st) {
    engine::testing::HarnessOptions options;
    options.resourceRoot = TRELIX_RESOURCE_DIR;
    engine::testing::Harness h(options);
    auto data = Resources::Load<SkeletonData>("Trelix/Spine/zhu/zhu");
    if (!data) {
        st.SkipWithError("Trelix/Spine/zhu/zhu is missing");
        return;
    }
    bool reduced = st.range(0) == 1;
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>()->UpdateRoot();
    std::vector<SkeletonGraphic*> graphics;
    for (int i = 0; i < 60; ++i) {
        Node* node = Node::Create("Animal", canvas);
        node->SetAnchoredPosition({float(i % 6) * 110 - 275, float(i / 6) * 120 - 540});
        auto* g = node->AddComponent<SkeletonGraphic>();
        g->SetSkeletonData(data);
        g->SetStartingAnimation("daiji");
        g->SetRaycastTarget(false);
        g->Initialize();
        g->Advance(0.013f * i);
        if (reduced) g->SetUpdateMode(SkeletonUpdateMode::AnimationOnly);
        graphics.push_back(g);
    }
    DrawList list;
    int frame = 0;
    for (auto _ : st) {
        h.Frames(1);
        if (reduced) // what an animal's late step does in low animation mode
            for (size_t i = 0; i < graphics.size(); ++i)
                if ((i + static_cast<size_t>(frame)) % 3 == 0) graphics[i]->RebuildMesh();
        ++frame;
        CanvasRenderer::BuildDrawList(list, {750, 1334});
        benchmark::DoNotOptimize(list.Items().data());
    }
    st.counters["drawCalls"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BoardFrame60)->Arg(0)->Arg(1)->ArgName("reduced")->Unit(benchmark::kMicrosecond);

void ParseSkeleton(benchmark::State& st) {
    for (auto _ : st)
        benchmark::DoNotOptimize(MakeSkeleton(24));
}
BENCHMARK(ParseSkeleton)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
