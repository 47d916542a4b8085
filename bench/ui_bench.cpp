// The UI layer's costs on a board-like scene: 60 animal nodes, each a tile, an animal picture, a
// badge and a label (three images and one text).
//   BoardLayoutAndBatching  CPU per frame for canvas layout, geometry and batching (no GL); a few
//                           animals move every frame, as during play
//   BoardAllMoving          the same with every animal moving (transforms of all 300 nodes change)
//   BoardDrawLlvmpipe       the same plus drawing it with GL ES on the offscreen driver, to the end
//                           of the GPU's work
//   Add500CjkGlyphs         rasterising 500 new CJK glyphs into distance-field atlases
// Counters: draw calls and draw items per frame; glyphs per second.

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/render/Display.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Prefers the font in the resource directory, so results depend on the machine's own fonts only
// when that file is absent. The fallback is a collection file, hence the face index 2.
std::shared_ptr<Font> ChineseFont() {
    const std::string shipped = std::string(TRELIX_RESOURCE_DIR) + "/Trelix/Fonts/NotoSansSC.otf";
    if (std::filesystem::exists(shipped)) return Font::LoadFile(shipped);
    return Font::LoadFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2);
}

// Each call makes its own 64x64 texture, so the board's tile, picture and badge come from three
// different textures, which the batching has to cope with.
std::shared_ptr<Sprite> Solid(const char* name, Color c) {
    auto t = std::make_shared<Texture>(name, 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t->SetPixel(x, y, c);
    t->Apply();
    return Sprite::Create(t, 100, name);
}

// Holds plain pointers to nodes that the engine keeps, so the benchmarks create the Harness first
// and it outlives the board.
struct Board {
    std::vector<Node*> animals;
    DrawList list;

    explicit Board(const std::shared_ptr<FontAsset>& font) {
        Node* canvasNode = Node::Create("Canvas");
        canvasNode->AddComponent<Canvas>();
        auto* scaler = canvasNode->AddComponent<CanvasScaler>();
        scaler->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({750, 1334});
        canvasNode->AddComponent<GraphicRaycaster>();
        Node* phase = Node::Create("Phase", canvasNode);
        auto tile = Solid("tile", {0.9f, 0.8f, 0.6f, 1}), animal = Solid("pig", {1, 0.6f, 0.7f, 1}),
             badge = Solid("badge", {0.3f, 0.5f, 0.9f, 1});
        for (int i = 0; i < 60; ++i) {
            Node* a = Node::Create("Animal_" + std::to_string(i), phase);
            a->SetSizeDelta({76, 112});
            // Six columns by ten rows centred on the origin: animal 0 sits at (-275, -540) and
            // animal 59 at (275, 540). The row relies on i / 6 being integer division before the
            // conversion to float.
            a->SetAnchoredPosition({float(i % 6) * 110 - 275, float(i / 6) * 120 - 540});
            a->SetLocalRotation(float((i % 4) * 90));
            auto add = [&](const char* name, const std::shared_ptr<Sprite>& s, Vec2 size, Vec2 pos) {
                Node* n = Node::Create(name, a);
                n->SetSizeDelta(size);
                n->SetAnchoredPosition(pos);
                auto* img = n->AddComponent<Image>();
                img->SetSprite(s);
                img->SetPreserveAspect(true);
            };
            add("HitArea", tile, {100, 130}, {});
            add("Visual", animal, {76, 112}, {});
            add("Badge", badge, {24, 24}, {30, 45});
            Node* label = Node::Create("Label", a);
            label->SetSizeDelta({76, 30});
            label->SetAnchoredPosition({0, -40});
            auto* text = label->AddComponent<Text>();
            text->SetFont(font);
            text->SetFontSize(22);
            text->SetAlignment(TextAlignment::MiddleCenter);
            // Digits plus one Chinese character, from "1号" to "60号", which is why the labels need
            // a font with CJK glyphs.
            text->SetText(std::to_string(i + 1) + "号");
            animals.push_back(a);
        }
        // Runs the first layout while the board is being built, outside the timed loops.
        Canvas::ForceUpdateCanvases();
    }

    // Nudges `moving` animals, then rebuilds the draw list. Steps of 7 share no factor with 60, so
    // up to 60 picks hit distinct animals: frame 0 with four moving picks 0, 7, 14 and 21.
    void Frame(int frame, int moving) {
        for (int k = 0; k < moving; ++k) {
            Node* a = animals[(frame + k * 7) % animals.size()];
            Vec2 p = a->AnchoredPosition();
            // Even frames move left and odd ones right, so the board does not drift. With four
            // moving, animal 21 is picked in frames 0, 7, 14 and 21, and its shifts cancel out.
            a->SetAnchoredPosition({p.x + ((frame & 1) ? 0.5f : -0.5f), p.y});
        }
        CanvasRenderer::BuildDrawList(
            list, {float(Application::ScreenWidth()), float(Application::ScreenHeight())});
    }
};

std::shared_ptr<FontAsset> BoardFont() {
    FontAssetSettings s;
    s.name = "Bench";
    return FontAsset::Create(ChineseFont(), s);
}

// Reads the list left by the last Frame call, so the counters describe that one frame, not an
// average.
void Report(benchmark::State& state, const Board& board) {
    state.counters["draw_calls"] = double(board.list.Commands().size());
    state.counters["items"] = double(board.list.Items().size());
}

void BoardLayoutAndBatching(benchmark::State& state) {
    engine::testing::Harness h;
    Board board(BoardFont());
    int frame = 0;
    // An untimed first frame keeps one-off costs of the first build out of the measurement.
    board.Frame(frame++, 4);
    for (auto _ : state)
        board.Frame(frame++, 4);
    Report(state, board);
}
BENCHMARK(BoardLayoutAndBatching)->Unit(benchmark::kMicrosecond);

void BoardAllMoving(benchmark::State& state) {
    engine::testing::Harness h;
    Board board(BoardFont());
    int frame = 0;
    for (auto _ : state)
        board.Frame(frame++, 60);
    Report(state, board);
}
BENCHMARK(BoardAllMoving)->Unit(benchmark::kMicrosecond);

void BoardDrawLlvmpipe(benchmark::State& state) {
    // The final 0 keeps a video driver already set in the environment. This must come before the
    // display opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::testing::Harness h;
    Board board(BoardFont());
    Display display;
    GlRenderer renderer;
    std::string error;
    // The renderer is initialised only once the display has opened; a failure of either skips the
    // benchmark with its error text.
    if (!display.Open(DisplayMode::Offscreen, Application::ScreenWidth(), Application::ScreenHeight(),
                      "bench", &error) ||
        !renderer.Initialize(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int frame = 0;
    board.Frame(frame++, 4);
    renderer.Draw(board.list, Application::ScreenWidth(), Application::ScreenHeight(), Color::Black());
    // Waits for the warm-up frame, so its GPU work does not spill into the first timed iteration.
    renderer.Finish();
    for (auto _ : state) {
        board.Frame(frame++, 4);
        renderer.Draw(board.list, Application::ScreenWidth(), Application::ScreenHeight(), Color::Black());
        // GL may queue commands and return early; without this wait the loop would time little
        // more than their submission.
        renderer.Finish();
    }
    Report(state, board);
    state.counters["gl_draw_calls"] = renderer.LastDrawCalls();
    // Released while `display` is still alive, as it is a local that lasts until the function
    // returns.
    renderer.Release();
}
BENCHMARK(BoardDrawLlvmpipe)->Unit(benchmark::kMicrosecond);

void Add500CjkGlyphs(benchmark::State& state) {
    auto font = ChineseFont();
    if (!font) {
        state.SkipWithError("no Chinese font");
        return;
    }
    std::u32string chars;
    // Walks the CJK ideographs from U+4E00 and keeps those the font has, stopping at 500; a font
    // with fewer yields a shorter text.
    for (char32_t c = 0x4E00; c < 0x9FA6 && chars.size() < 500; ++c)
        if (font->HasCharacter(c)) chars.push_back(c);
    const std::string text = EncodeUtf8(chars);
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FontAssetSettings s;
        s.name = "Glyphs";
        // A new asset for each iteration, made with the clock paused, so the glyphs have to be
        // rasterised again instead of being found from the previous round.
        auto asset = FontAsset::Create(font, s);
        state.ResumeTiming();
        added = asset->AddCharacters(text);
        benchmark::DoNotOptimize(asset);
    }
    state.counters["glyphs"] = added;
    // `added` is the count of one iteration, and this flag multiplies it by the iterations before
    // dividing by time: 500 glyphs at 0.25 s an iteration would report 2000 per second.
    state.counters["glyphs_per_s"] =
        benchmark::Counter(double(added), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Add500CjkGlyphs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
