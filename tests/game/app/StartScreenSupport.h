#pragma once
// The shipped start screen in a harness, with the app launched on it and a recording audio
// backend, for the tests of its popups (settings, skin picker, handbook). Taps go through the
// real pointer path at the centre of a node.
#include "AppProbe.h"
#include "GameTestSupport.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Node.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "ui/TrelixCocosWidgets.h"

#include <functional>

namespace TrelixTest {

class StartScreen : public ::testing::Test {
protected:
    // Called before the app exists: what a player had stored before this launch.
    virtual void BeforeLaunch() {}
    void SetUp() override { Launch("start"); }

    void Launch(const char* scene, const char* json = nullptr) {
        _h = StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
        _audio = &engine::Audio::Install<engine::RecordingAudioBackend>();
        BeforeLaunch();
        if (json)
            _h->LoadSceneJson(scene, json);
        else
            _h->LoadScene(scene);
        TrelixPort::TrelixApp::Launch();
        _h->Frames(2);
    }

    TrelixPort::TrelixApp& App() { return *TrelixPort::TrelixAppProbe::Instance(); }
    // The app as the screens' parts see it: the way to the menu or the board, closing what is open.
    TrelixPort::TrelixHost& Host() { return App(); }
    // As the app's bindings look a node up: a single name is also searched for below the top.
    engine::Node* Find(std::string_view path) {
        return TrelixPort::TrelixCocosWidgets::FindInScene(Host().ScreenRoot(), path);
    }
    static engine::Vec2 CentreOf(engine::Node* node) {
        auto corners = node->WorldCorners();
        return (corners[0] + corners[2]) / 2;
    }
    // Press and release on the node's centre, the finger wandering `jitter` units up on the way.
    void Tap(std::string_view path, float jitter = 0) {
        engine::Node* node = Find(path);
        ASSERT_TRUE(node && node->ActiveInHierarchy()) << path;
        const engine::Vec2 at = CentreOf(node);
        engine::Input::Press(at);
        if (jitter != 0) engine::Input::Move(at + engine::Vec2{0, jitter});
        engine::Input::Release(at + engine::Vec2{0, jitter});
        _h->Frames(2);
    }
    // A tap on a popup's dim backdrop, above its frame.
    void TapBackdrop() {
        engine::Input::Tap({375, 1300});
        _h->Frames(2);
    }
    bool Shown(std::string_view path) {
        engine::Node* node = Find(path);
        return node && node->ActiveInHierarchy();
    }
    int Plays(const char* clip) {
        return static_cast<int>(_audio->PlaysOf("Trelix/Audio/" + std::string(clip)).size());
    }
    // What a restart reads: the store opened again from its file.
    void ReopenStore() { engine::Prefs::Open(_h->PrefsFolder()); }

    std::unique_ptr<engine::testing::Harness> _h;
    engine::RecordingAudioBackend* _audio{};
};

} // namespace TrelixTest
