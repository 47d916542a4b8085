#pragma once
// TrelixButtonFeedback: the press feedback every button gets, and the one way code binds a click.
// While a finger is down the button grows to its pressed size and shrinks back when the finger
// lifts or slides off; a click plays the button sound before the bound action runs. Converted
// authored buttons take their settings from "Trelix/Data/button-feedback", matched through their
// source record: an id match wins over a full-path match, which wins over a relative-path match.

#include "engine/assets/JsonRecord.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/EventSystem.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
}

namespace TrelixPort {

struct ButtonFeedbackProfile {
    std::string source; // sourcePrefab of the button's record
    std::string nodeId; // sourceNodeId of the button's record
    std::string path;   // names from the source's root down to the button, joined by "/"
    float scale{};
    float duration{};
    bool animate{};
};
ENGINE_RECORD(ButtonFeedbackProfile, source, nodeId, path, scale, duration, animate)

struct ButtonFeedbackProfiles {
    std::vector<ButtonFeedbackProfile> buttons;
};
ENGINE_RECORD(ButtonFeedbackProfiles, buttons)
ENGINE_RECORD_REQUIRED(ButtonFeedbackProfiles, buttons)

class TrelixButtonFeedback : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IPointerEnterHandler,
                             public engine::IPointerExitHandler {
public:
    static constexpr const char* ProfilesPath = "Trelix/Data/button-feedback";

    // What a click plays before its action (the app gives its button sound while it lives); none
    // plays nothing.
    static void SetClickSound(std::function<void()> sound);
    // Replaces every click listener code gave the button with one that, when the button is usable,
    // plays the click sound (if its profile asks for one) and then runs `action`.
    static TrelixButtonFeedback* Bind(engine::Button* button, std::function<void()> action);
    // The button's feedback component, configured from its profile the first time.
    static TrelixButtonFeedback* Ensure(engine::Button* button);
    // Ensure on every button under root, inactive ones included.
    static void PrepareHierarchy(engine::Node* root);
    // The profile for a converted node, or none (a node without a source record has none).
    static const ButtonFeedbackProfile* FindProfile(const engine::Node& node);
    // The part of a path after its first "/", or "" when it has none.
    static std::string RelativePath(std::string_view path);

    // Active, enabled, and its button exists, is active and interactable.
    bool Usable() const;
    float Zoom() const { return _zoom; }
    float Duration() const { return _duration; }
    bool Sound() const { return _sound; }
    bool OwnsScale() const { return _ownsScale; }

    // Puts the node back at its resting scale (if this component moved it) and drops the press.
    void Restore();

    // Primary button only, one pointer at a time.
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Configure(engine::Button& button);
    engine::Button* GetButton() const;
    // Starts a size change toward factor x the resting size (x and y; depth stays).
    void Tween(float factor);

    // --- State -----------------------------------------------------------------------------------
    bool _configured{false};
    float _zoom{1.1f};
    float _duration{0.1f};
    bool _sound{true};
    engine::Ref<engine::Button> _button;
    std::optional<int> _pointer; // id of the press being tracked
    engine::Vec3 _rest{1, 1, 1};
    engine::Vec3 _from{1, 1, 1};
    engine::Vec3 _to{1, 1, 1};
    float _elapsed{0};
    bool _animating{false};
    bool _ownsScale{false};
};

} // namespace TrelixPort
