#pragma once
// TrelixHost: what the parts of a screen ask of the long-lived app that hosts them: the screen to
// build on, the way to the menu or to the next level, closing what is open, a sound effect.
// TrelixApp is the one implementation. A part holds its host as an engine::Ref, which reads as empty
// once the app is gone, so a part that outlives it (or one a test builds without an app) asks nothing.

#include "engine/core/Component.h"

#include <string_view>

namespace TrelixPort {

class TrelixHost : public engine::Component {
public:
    // Root of the current scene's authored canvas: the parent of everything built in that scene.
    virtual engine::Node* ScreenRoot() const = 0;
    // Both load by name; the host enters the new scene once the engine has loaded it.
    virtual void ShowMenu() = 0;
    virtual void ShowGame() = 0;
    // Deactivates the open modal at once (it is neither drawn nor found again) and destroys it.
    virtual void CloseModal() = 0;
    // Closes the top-most scene popup, or only what is open inside it; false when none is open.
    virtual bool CloseTopScenePopup() = 0;
    // A one-shot on the effects channel at `volume`; nothing when the effects are off.
    virtual void PlayEffect(std::string_view clipName, float volume) = 0;
};

} // namespace TrelixPort
