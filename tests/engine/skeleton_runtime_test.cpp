// The skeleton runtime without drawing: parsing and validation, key sampling, the animation state's
// clock, world transforms and the generated mesh.

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using engine::AnimationState;
using engine::Skeleton;
using engine::SkeletonData;
using engine::SkeletonLoop;
using engine::SkeletonMesh;
using nlohmann::json;

namespace {

// A 64 x 32 atlas and one stand-alone image exist; nothing else does.
std::optional<std::pair<int, int>> Pictures(const std::string& path) {
    // This size is what atlas regions are checked against and divided by, so changing it changes
    // the expected texture coordinates and the "lies outside the atlas" case.
    if (path == "Test/atlas") return std::pair{64, 32};
    if (path == "Test/eye") return std::pair{8, 8};
    // An empty result stands for a picture that does not exist, which the parser turns into a
    // "picture ... is missing" fault.
    return std::nullopt;
}

// root ─ body (at 0,10) ─ arm (at 20,0). "body" keys a translate with a stepped middle key, a
// rotate whose first key is late, and a colour; "once" is a one-second non-looping blink.
json Fixture() {
    // Parsed anew on each call, so a test may alter its copy without affecting the others.
    // Expected numbers throughout the tests are worked out from these values, so an edit here has
    // to be followed through all of them.
    return json::parse(R"({
      "skeleton": "probe",
      "atlas": "Test/atlas",
      "bones": [
        { "name": "root" },
        { "name": "body", "parent": "root", "y": 10 },
        { "name": "arm", "parent": "body", "x": 20, "scaleX": 2 }
      ],
      "slots": [
        { "name": "body", "bone": "body", "attachment": "torso" },
        { "name": "arm", "bone": "arm", "attachment": "hand", "color": "ff000080" },
        { "name": "eye", "bone": "body", "attachment": "eye" }
      ],
      "attachments": {
        "torso": { "region": [0, 0, 32, 32], "width": 20, "height": 40 },
        "hand":  { "region": [32, 16, 32, 16], "x": 5, "width": 10, "height": 4, "rotation": 90 },
        "eye":   { "image": "Test/eye", "width": 4, "height": 4 }
      },
      "animations": {
        "walk": {
          "duration": 3,
          "bones": {
            "body": {
              "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 10, "y": 20, "curve": "stepped" },
                             { "time": 2, "x": 30, "y": 0 } ],
              "rotate": [ { "time": 0.5, "value": 90 }, { "time": 2.5, "value": 0 } ],
              "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 2, "x": 2, "y": 0.5 } ]
            }
          },
          "slots": {
            "arm": { "color": [ { "time": 0, "color": "ffffff00" }, { "time": 2, "color": "ffffffff" } ] },
            "eye": { "attachment": [ { "time": 0, "name": "eye" }, { "time": 1.5, "name": "" } ] }
          }
        },
        "once": {
          "bones": { "arm": { "rotate": [ { "time": 0, "value": 0 }, { "time": 1, "value": 45 } ] } }
        }
      }
    })");
}

// Turns the document back into text so that it goes through the same entry point as a file. It
// uses EXPECT because gtest's ASSERT macros need a function returning void; callers therefore
// assert on the returned pointer before using it.
std::shared_ptr<SkeletonData> Load(const json& doc) {
    auto result = SkeletonData::Parse(doc.dump(), "probe.json", Pictures);
    EXPECT_TRUE(result.data) << result.error;
    return result.data;
}

} // namespace

// --- Parsing -------------------------------------------------------------------------------------

TEST(SkeletonData, ParsesBonesSlotsAttachmentsAndDefaults) {
    auto data = Load(Fixture());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->SkeletonName(), "probe");
    ASSERT_EQ(data->Bones().size(), 3u);
    // A parent is stored as an index into Bones(), so the arm's parent is 1, the body. Parents
    // have to come earlier in the list than their children.
    EXPECT_EQ(data->Bones()[2].parent, 1);
    EXPECT_EQ(data->Bones()[2].scale.x, 2);
    // The file sets just scaleX for this bone, and the missing scaleY falls back to 1.
    EXPECT_EQ(data->Bones()[2].scale.y, 1);
    EXPECT_EQ(data->Slots()[0].color, engine::Color::White());
    EXPECT_NEAR(data->Slots()[1].color.a, 128 / 255.0f, 1e-6);
    // Region [32, 16, 32, 16] of 64 x 32 is the lower-right quarter (v = 0 is the top row), taken
    // half a pixel in from its edges so that filtering never reads the neighbouring region.
    const auto& hand = data->Attachments()[static_cast<size_t>(data->FindAttachment("hand"))];
    // The region covers x 32 to 64 and y 16 to 32. Half a pixel in from the lower-left corner
    // gives (32.5, 31.5), and from the upper-right one (63.5, 16.5), each divided by the 64 x 32
    // atlas size.
    EXPECT_FLOAT_EQ(hand.uvs[0].x, 32.5f / 64); // lower-left corner
    EXPECT_FLOAT_EQ(hand.uvs[0].y, 31.5f / 32);
    EXPECT_FLOAT_EQ(hand.uvs[2].x, 63.5f / 64); // upper-right corner
    EXPECT_FLOAT_EQ(hand.uvs[2].y, 16.5f / 32);
    const auto& eye = data->Attachments()[static_cast<size_t>(data->FindAttachment("eye"))];
    // Corners run clockwise from the lower left, so index 1 is the upper left, which is (0, 0) for
    // a whole image.
    EXPECT_EQ(eye.uvs[1], (engine::Vec2{0, 0})) << "a whole image is drawn edge to edge";
    ASSERT_EQ(data->Pages().size(), 2u);
    EXPECT_EQ(data->Pages()[0].path, "Test/atlas");
    // Without "duration" an animation lasts until its last key.
    EXPECT_FLOAT_EQ(data->FindAnimation("once")->duration, 1.0f);
    // An explicit duration wins over the keys: the last key of "walk" is at 2.5, yet it lasts 3
    // seconds. The looping cases below wrap at 3.
    EXPECT_FLOAT_EQ(data->FindAnimation("walk")->duration, 3.0f);
}

TEST(SkeletonData, RejectsInvalidFilesNamingTheFileAndTheItem) {
    // Each case breaks a valid document in one place, so the reported fault can be traced to that
    // change. The "what" text just labels a failure.
    struct Case {
        const char* what;
        std::function<void(json&)> mutate;
        const char* message;
    };
    const Case cases[] = {
        {"unknown parent", [](json& j) { j["bones"][2]["parent"] = "leg"; },
         "bone 'arm': parent 'leg' is not an earlier bone"},
        {"parent after child", [](json& j) { j["bones"][1]["parent"] = "arm"; },
         "bone 'body': parent 'arm' is not an earlier bone"},
        {"second root", [](json& j) { j["bones"][1].erase("parent"); }, "bone 'body': has no parent"},
        {"duplicate bone", [](json& j) { j["bones"][2]["name"] = "body"; }, "bone 'body': appears twice"},
        {"no bones", [](json& j) { j["bones"] = json::array(); },
         "bones: a skeleton needs at least one bone"},
        {"slot's bone missing", [](json& j) { j["slots"][0]["bone"] = "tail"; },
         "slot 'body': bone 'tail' does not exist"},
        {"slot's attachment missing", [](json& j) { j["slots"][0]["attachment"] = "hat"; },
         "slot 'body': attachment 'hat' does not exist"},
        {"bad colour", [](json& j) { j["slots"][0]["color"] = "red"; },
         "slot 'body': \"color\" 'red' is not a colour"},
        {"number as text", [](json& j) { j["bones"][1]["x"] = "3"; }, "bone 'body': \"x\" is not a number"},
        {"region outside atlas",
         [](json& j) {
             // The region starts at x 40 and is 32 wide, so it would end at 72 in an atlas 64
             // pixels wide.
             j["attachments"]["torso"]["region"] = {40, 0, 32, 32};
         },
         "attachment 'torso': \"region\" lies outside the atlas (64 x 32 pixels)"},
        {"missing image", [](json& j) { j["attachments"]["eye"]["image"] = "Test/nose"; },
         "attachment 'eye': picture 'Test/nose' is missing"},
        {"missing atlas", [](json& j) { j["atlas"] = "Test/none"; }, "atlas: picture 'Test/none' is missing"},
        {"region and image",
         [](json& j) {
             // The eye already has an "image", so adding a region gives it two sources where
             // exactly one is allowed.
             j["attachments"]["eye"]["region"] = {0, 0, 1, 1};
         },
         "attachment 'eye': needs exactly one of"},
        {"zero size", [](json& j) { j["attachments"]["eye"]["width"] = 0; },
         "attachment 'eye': needs a positive"},
        {"timeline bone missing", [](json& j) { j["animations"]["once"]["bones"]["leg"] = json::object(); },
         "animation 'once' bone 'leg': no such bone"},
        {"timeline slot missing", [](json& j) { j["animations"]["walk"]["slots"]["tail"] = json::object(); },
         "animation 'walk' slot 'tail': no such slot"},
        {"unknown timeline",
         [](json& j) { j["animations"]["once"]["bones"]["arm"]["shear"] = json::array(); },
         "unknown timeline 'shear'"},
        {"unsorted keys",
         [](json& j) {
             // The times become 0.5 and 0. The fault is reported at key 1, the first key that lies
             // earlier than the one before it.
             auto& keys = j["animations"]["once"]["bones"]["arm"]["rotate"];
             keys[0]["time"] = 0.5;
             keys[1]["time"] = 0;
         },
         "animation 'once' bone 'arm' rotate key 1: keys are not sorted by time"},
        {"key without time",
         [](json& j) { j["animations"]["once"]["bones"]["arm"]["rotate"][0].erase("time"); },
         "rotate key 0: has no \"time\""},
        {"unknown curve",
         [](json& j) { j["animations"]["walk"]["bones"]["body"]["scale"][0]["curve"] = "bezier"; },
         "scale key 0: unknown curve 'bezier'"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case; otherwise the damage would pile up and a later case
        // could report an earlier fault.
        json doc = Fixture();
        c.mutate(doc);
        auto result = SkeletonData::Parse(doc.dump(), "Trelix/Spine/probe.json", Pictures);
        EXPECT_FALSE(result.data) << c.what;
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(result.error.rfind("Trelix/Spine/probe.json: ", 0), 0u) << c.what << ": " << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.what << ": " << result.error;
    }
    // The text breaks off inside the list. The whole message is compared here, so it must carry
    // nothing beyond the file name and the fixed wording.
    EXPECT_EQ(SkeletonData::Parse("{ \"bones\": [", "x.json", Pictures).error, "x.json: not valid JSON");
}

// --- Sampling ------------------------------------------------------------------------------------

TEST(AnimationState, SamplesKeysAtTimes) {
    auto data = Load(Fixture());
    ASSERT_TRUE(data);
    // Expected pose at one moment of "walk". Position is the final value, setup plus key, while
    // the arm's alpha comes from the colour key alone, replacing the slot's setup colour.
    struct Case {
        const char* what;
        SkeletonLoop loop;
        float time;
        engine::Vec2 position; // body, setup (0, 10) + translate
        float rotation;        // body
        engine::Vec2 scale;    // body
        float armAlpha;
        bool eyeShown;
    };
    // At 0.25 s translate is a quarter of the way to (10, 20), giving (0 + 2.5, 10 + 5), while
    // rotate already holds its first key's 90. At 1.75 s translate is held at (10, 20), rotate is
    // 1.25 of 2 seconds along, so 90 x 0.375 = 33.75, and the eye has been off since 1.5 s. With
    // looping, 3.5 s wraps to 0.5 s and 6 s to 0.
    const Case cases[] = {
        {"first key", SkeletonLoop::No, 0.0f, {0, 10}, 90, {1, 1}, 0, true},
        {"before a late first key", SkeletonLoop::No, 0.25f, {2.5f, 15}, 90, {1.125f, 0.9375f}, 0.125f, true},
        {"linear between keys", SkeletonLoop::No, 0.5f, {5, 20}, 90, {1.25f, 0.875f}, 0.25f, true},
        {"on a stepped key", SkeletonLoop::No, 1.0f, {10, 30}, 67.5f, {1.5f, 0.75f}, 0.5f, true},
        {"held by a stepped key",
         SkeletonLoop::No,
         1.75f,
         {10, 30},
         33.75f,
         {1.875f, 0.5625f},
         0.875f,
         false},
        {"after the last key", SkeletonLoop::No, 2.75f, {30, 10}, 0, {2, 0.5f}, 1, false},
        {"past the end, not looping", SkeletonLoop::No, 7.0f, {30, 10}, 0, {2, 0.5f}, 1, false},
        {"looping wraps by duration", SkeletonLoop::Yes, 3.5f, {5, 20}, 90, {1.25f, 0.875f}, 0.25f, true},
        {"looping at exactly the duration", SkeletonLoop::Yes, 6.0f, {0, 10}, 90, {1, 1}, 0, true},
    };
    for (const Case& c : cases) {
        // New objects for each case, so that no pose or clock carries over and the single Update
        // below sets the absolute time.
        AnimationState state(data);
        Skeleton skeleton(data);
        auto entry = state.SetAnimation(0, "walk", c.loop);
        ASSERT_TRUE(entry);
        // Update moves the clock and Apply writes the pose at that time into the skeleton, so they
        // have to run in this order.
        state.Update(c.time);
        state.Apply(skeleton);
        const auto& body = skeleton.Bones()[1];
        EXPECT_NEAR(body.position.x, c.position.x, 1e-4) << c.what;
        EXPECT_NEAR(body.position.y, c.position.y, 1e-4) << c.what;
        EXPECT_NEAR(body.rotation, c.rotation, 1e-4) << c.what;
        EXPECT_NEAR(body.scale.x, c.scale.x, 1e-4) << c.what;
        EXPECT_NEAR(body.scale.y, c.scale.y, 1e-4) << c.what;
        EXPECT_NEAR(skeleton.Slots()[1].color.a, c.armAlpha, 1e-4) << c.what;
        // The attachment is an index, and a negative one means that the slot shows nothing.
        EXPECT_EQ(skeleton.Slots()[2].attachment >= 0, c.eyeShown) << c.what;
    }
}

TEST(AnimationState, SwitchingAnimationsReturnsUnkeyedValuesToTheSetupPose) {
    auto data = Load(Fixture());
    ASSERT_TRUE(data);
    AnimationState state(data);
    Skeleton skeleton(data);
    state.SetAnimation(0, "walk", SkeletonLoop::Yes);
    // At 1.75 s "walk" has moved the body, changed the arm's colour and hidden the eye, so each of
    // the three checks at the end has something to undo.
    state.Update(1.75f);
    state.Apply(skeleton);
    // Makes sure the first animation really changed the pose; otherwise the checks after the
    // switch would prove nothing.
    ASSERT_NE(skeleton.Bones()[1].position.x, 0);
    state.SetAnimation(0, "once", SkeletonLoop::No);
    // Applied without an Update, so "once" is at time 0. It keys just the arm's rotation, which
    // means the body and both slots must come back from the setup pose and not keep what "walk"
    // left.
    state.Apply(skeleton);
    EXPECT_EQ(skeleton.Bones()[1].position, (engine::Vec2{0, 10}));
    EXPECT_EQ(skeleton.Slots()[1].color, data->Slots()[1].color);
    EXPECT_GE(skeleton.Slots()[2].attachment, 0);
}

TEST(AnimationState, NonLoopingEntryCompletesAtItsDurationAndHonoursTimeScales) {
    auto data = Load(Fixture());
    ASSERT_TRUE(data);
    AnimationState state(data);
    auto once = state.SetAnimation(0, "once", SkeletonLoop::No);
    ASSERT_TRUE(once);
    state.Update(0.5f);
    EXPECT_FALSE(once->IsComplete());
    // The state's time scale affects later updates and not the 0.5 s already played: 0.5 + 0.125 x
    // 2 = 0.75, and the next equal step reaches 1. These are exact binary fractions, so the
    // comparison needs no tolerance.
    state.SetTimeScale(2);
    state.Update(0.125f); // a quarter second of animation
    EXPECT_FALSE(once->IsComplete());
    EXPECT_EQ(once->TrackTime(), 0.75f);
    state.Update(0.125f);
    EXPECT_TRUE(once->IsComplete()) << "complete at exactly its duration";
    // A finished entry stays on its track until another one replaces it.
    EXPECT_EQ(state.GetCurrent(0), once);

    auto loop = state.SetAnimation(0, "once", SkeletonLoop::Yes);
    // The entry's scale multiplies the state's, which is still 2: 10 x 2 x 0.5 gives 10 seconds of
    // a one-second animation, hence ten loops. A looping entry does not count as complete however
    // often it has gone round.
    loop->SetTimeScale(0.5f);
    state.Update(10);
    EXPECT_FALSE(loop->IsComplete());
    EXPECT_EQ(loop->LoopCount(), 10);
    EXPECT_FLOAT_EQ(once->TrackTime(), 1.0f) << "a replaced entry no longer advances";

    EXPECT_EQ(state.SetAnimation(0, "fly", SkeletonLoop::Yes), nullptr);
    EXPECT_EQ(state.GetCurrent(0), loop) << "an unknown name leaves the track alone";
}

// --- Pose and mesh -------------------------------------------------------------------------------

TEST(Skeleton, MeshFollowsTheBoneHierarchyInDrawOrder) {
    auto data = Load(Fixture());
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // This is the bone's local rotation. UpdateWorldTransforms carries it down to the arm, so the
    // hand moves although its own bone was not touched.
    skeleton.FindBone("body")->rotation = 90; // arm's (20, 0) swings to (0, 20) above body
    skeleton.UpdateWorldTransforms();
    SkeletonMesh mesh;
    skeleton.BuildMesh(mesh, engine::Color(1, 1, 1, 0.5f));

    // A slot with an attachment gives four vertices and six indices, two triangles. The order of
    // the slots decides which vertices belong to which: torso 0 to 3, hand 4 to 7, eye 8 to 11.
    ASSERT_EQ(mesh.positions.size(), 12u); // three quads, back to front
    ASSERT_EQ(mesh.indices.size(), 18u);
    // Torso 20 x 40 centred on body (0, 10), turned a quarter: 40 wide, 20 high.
    EXPECT_NEAR(mesh.positions[0].x, 20, 1e-4);
    EXPECT_NEAR(mesh.positions[0].y, 0, 1e-4);
    // The upper-right corner is (10, 20) in body space. A quarter turn takes (x, y) to (-y, x),
    // which is (-20, 10), and adding the body's position (0, 10) gives (-20, 20).
    EXPECT_NEAR(mesh.positions[2].x, -20, 1e-4);
    EXPECT_NEAR(mesh.positions[2].y, 20, 1e-4);
    // Hand: centred at x 5 in arm space, arm scaled 2 on x, at (0, 30) once body has turned.
    // Hand space (rotated 90): its 10 x 4 quad spans 4 x 10 in arm space, 8 x 10 after the scale,
    // then the quarter turn of body makes it 10 wide and 8 high around (0, 30 + 2 * 5).
    engine::Vec2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
    // The extremes of the hand's four vertices are compared instead of single corners, because its
    // turns change which corner ends up lowest or leftmost.
    for (int i = 4; i < 8; ++i) {
        mn = {std::min(mn.x, mesh.positions[i].x), std::min(mn.y, mesh.positions[i].y)};
        mx = {std::max(mx.x, mesh.positions[i].x), std::max(mx.y, mesh.positions[i].y)};
    }
    EXPECT_NEAR(mn.x, -5, 1e-4);
    EXPECT_NEAR(mx.x, 5, 1e-4);
    EXPECT_NEAR(mn.y, 36, 1e-4);
    EXPECT_NEAR(mx.y, 44, 1e-4);
    // Colours are tint × slot colour; the eye draws from its own page.
    EXPECT_NEAR(mesh.colors[4].a, 0.5f * 128 / 255.0f, 1e-6);
    // The slot colour ff000080 has no green, so the product with the tint is exactly 0.
    EXPECT_EQ(mesh.colors[4].g, 0);
    // Torso and hand are neighbours in draw order and share the atlas page, so they merge into one
    // batch of 12 indices. The eye's own picture forces a second.
    ASSERT_EQ(mesh.batches.size(), 2u);
    EXPECT_EQ(mesh.batches[0].indexCount, 12);
    EXPECT_EQ(mesh.batches[1].page, 1);
}

TEST(Skeleton, VisibleBoundsLeaveOutVerticesWithZeroAlpha) {
    json doc = Fixture();
    doc["slots"][1]["color"] = "ffffff00"; // the arm, the only part right of x = 10
    auto data = Load(doc);
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    SkeletonMesh mesh;
    skeleton.BuildMesh(mesh);
    EXPECT_EQ(mesh.positions.size(), 12u) << "a transparent slot keeps its vertices";
    auto bounds = mesh.VisibleBounds();
    ASSERT_TRUE(bounds);
    // The torso is 20 x 40 centred on (0, 10), so it spans -10 to 10 across and -10 to 30 upwards.
    // The 4 x 4 eye lies inside it and adds nothing.
    EXPECT_EQ(*bounds, (engine::Rect{-10, -10, 20, 40}));

    for (auto& slot : skeleton.Slots())
        slot.color.a = 0;
    // The mesh is used again on purpose: BuildMesh must replace the old contents, since leftover
    // opaque vertices would still produce bounds.
    skeleton.BuildMesh(mesh);
    EXPECT_FALSE(mesh.VisibleBounds()) << "nothing visible is no bounds, not a zero rectangle";
}
