// TrelixButtonFeedback: profile matching, binding and the press animation.
//
// Sections: profiles · binding · press tracking · animation
#include "ui/TrelixButtonFeedback.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "ui/TrelixCocosSourceMetadata.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace TrelixPort {

// --- Profiles --------------------------------------------------------------------------------------

namespace {

using ProfileTable = std::unordered_map<std::string, ButtonFeedbackProfile>;
// An empty optional means the file has not been tried yet; an empty table means it was tried and
// gave nothing.
std::optional<ProfileTable> s_profiles;
engine::StaticReset s_reset([] { s_profiles.reset(); });

// Built on the first lookup of the process; a missing or empty file leaves it empty for good.
const ProfileTable& Profiles() {
    if (s_profiles) return *s_profiles;
    // Put in place before loading, so that both failure returns below leave a table behind and the
    // warning is not logged again on the next lookup.
    s_profiles.emplace();
    auto text = engine::Resources::Load<engine::TextAsset>(TrelixButtonFeedback::ProfilesPath);
    if (!text) {
        engine::Log::Warning(std::string("The button feedback profiles ") +
                             TrelixButtonFeedback::ProfilesPath +
                             " were not found; buttons keep their size when pressed.");
        return *s_profiles;
    }
    std::string error;
    auto file = engine::ReadRecordFile<ButtonFeedbackProfiles>(text->Text(),
                                                               TrelixButtonFeedback::ProfilesPath, &error);
    if (!file) {
        engine::Log::Warning(std::string("The button feedback profiles ") +
                             TrelixButtonFeedback::ProfilesPath + " are not readable (" + error +
                             "); buttons keep their size when pressed.");
        return *s_profiles;
    }
    // Each profile is stored under up to three keys, whose prefixes keep the kinds apart. Source
    // "A" with path "Root/Panel/Ok" gives "A|path:Root/Panel/Ok" and "A|relative:Panel/Ok". When
    // two profiles share a key, the later one in the file wins.
    for (const auto& p : file->buttons) {
        (*s_profiles)[p.source + "|path:" + p.path] = p;
        (*s_profiles)[p.source + "|relative:" + TrelixButtonFeedback::RelativePath(p.path)] = p;
        // Without this test, the profiles of one source that lack an id would all land on the same
        // "|id:" key.
        if (!p.nodeId.empty()) (*s_profiles)[p.source + "|id:" + p.nodeId] = p;
    }
    return *s_profiles;
}

// The pointer leads into the table itself, so it holds only until s_profiles is reset. Nothing is
// inserted after the table is built.
const ButtonFeedbackProfile* Lookup(const std::string& key) {
    const auto& table = Profiles();
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

} // namespace

std::string TrelixButtonFeedback::RelativePath(std::string_view path) {
    auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

const ButtonFeedbackProfile* TrelixButtonFeedback::FindProfile(const engine::Node& node) {
    auto* record = node.GetComponent<TrelixCocosSourceMetadata>();
    if (!record) return nullptr;
    const std::string& source = record->sourcePrefab;
    if (!record->sourceNodeId.empty())
        if (auto* hit = Lookup(source + "|id:" + record->sourceNodeId)) return hit;
    // The node's path inside its source: up through the parents converted from the same source.
    std::string path = node.Name();
    // Names are put in front while climbing, so Ok under Panel under Root becomes "Root/Panel/Ok".
    // The climb ends at the first parent with no record or with another source, which keeps nodes
    // placed around the converted tree out of the path.
    for (const engine::Node* parent = node.Parent(); parent; parent = parent->Parent()) {
        auto* parentRecord = parent->GetComponent<TrelixCocosSourceMetadata>();
        if (!parentRecord || parentRecord->sourcePrefab != source) break;
        path = parent->Name() + "/" + path;
    }
    if (auto* hit = Lookup(source + "|path:" + path)) return hit;
    // Last try, with the topmost name left out, so a tree whose root was renamed still finds its
    // profiles.
    return Lookup(source + "|relative:" + RelativePath(path));
}

} // namespace TrelixPort

namespace TrelixPort {

// --- Binding ---------------------------------------------------------------------------------------

namespace {
std::function<void()> s_clickSound;
engine::StaticReset s_clickSoundReset([] { s_clickSound = nullptr; });
} // namespace

void TrelixButtonFeedback::SetClickSound(std::function<void()> sound) {
    s_clickSound = std::move(sound);
}

TrelixButtonFeedback* TrelixButtonFeedback::Bind(engine::Button* button, std::function<void()> action) {
    auto* feedback = Ensure(button);
    if (!feedback) return nullptr;
    // Clearing first makes a second Bind replace the earlier action instead of running both.
    button->OnClick().RemoveAllListeners();
    engine::Ref<TrelixButtonFeedback> self(feedback);
    // The listener holds a Ref, not the raw pointer, so a click arriving after the component is
    // gone does nothing.
    button->OnClick().AddListener([self, action = std::move(action)] {
        auto* f = self.Get();
        if (!f || !f->Usable() || !action) return;
        if (f->_sound && s_clickSound) s_clickSound();
        action();
    });
    return feedback;
}

TrelixButtonFeedback* TrelixButtonFeedback::Ensure(engine::Button* button) {
    if (!button) return nullptr;
    auto* feedback = button->GetNode().GetOrAddComponent<TrelixButtonFeedback>();
    feedback->_button = button;
    // The settings are read once, but _button is refreshed on every call, so Ensure can be
    // repeated freely.
    if (!feedback->_configured) feedback->Configure(*button);
    return feedback;
}

void TrelixButtonFeedback::Configure(engine::Button& button) {
    _configured = true;
    if (auto* profile = FindProfile(GetNode())) {
        // A profile with animate off gives factor 1 and also silences the click. With no profile,
        // a node that has no record, or whose record lists "cc.Button", keeps the defaults: 1.1
        // over 0.1 s, with sound.
        _zoom = profile->animate ? profile->scale : 1.0f;
        _sound = profile->animate;
        _duration = profile->duration;
    } else if (auto* record = GetComponent<TrelixCocosSourceMetadata>();
               record && !record->HadComponent("cc.Button")) {
        // Not a button in its source: no size animation, but the click still sounds.
        _zoom = 1;
    }
    button.SetTransition(engine::Transition::None);
}

void TrelixButtonFeedback::PrepareHierarchy(engine::Node* root) {
    if (!root) return;
    for (auto* button : root->GetComponentsInChildren<engine::Button>(engine::Inactive::Include))
        Ensure(button);
}

engine::Button* TrelixButtonFeedback::GetButton() const {
    // Falls back to a button on the same node when the reference is empty.
    if (auto* button = _button.Get()) return button;
    return GetComponent<engine::Button>();
}

bool TrelixButtonFeedback::Usable() const {
    if (!IsActiveAndEnabled()) return false;
    auto* button = GetButton();
    return button && button->IsInteractable();
}

// --- Press tracking --------------------------------------------------------------------------------

void TrelixButtonFeedback::OnPointerDown(engine::PointerEventData& data) {
    if (!Usable() || data.button != engine::PointerButton::Left || _pointer) return;
    // The resting size is taken only while the scale is not ours. A new press during the shrink,
    // say at 1.05, would otherwise take 1.05 as rest and grow to 1.155 instead of 1.1.
    if (!_ownsScale) _rest = GetNode().LocalScale();
    _pointer = data.pointerId;
    Tween(_zoom);
}

void TrelixButtonFeedback::OnPointerUp(engine::PointerEventData& data) {
    // Also returns when no press is tracked, since an empty optional differs from any id.
    if (_pointer != data.pointerId) return;
    _pointer.reset();
    Tween(1);
}

void TrelixButtonFeedback::OnPointerExit(engine::PointerEventData& data) {
    // The pointer stays tracked, so sliding back on before lifting lets OnPointerEnter grow the
    // button again.
    if (_pointer == data.pointerId) Tween(1);
}

void TrelixButtonFeedback::OnPointerEnter(engine::PointerEventData& data) {
    if (Usable() && _pointer == data.pointerId && !data.dragging) Tween(_zoom);
}

// --- Animation -------------------------------------------------------------------------------------

void TrelixButtonFeedback::Tween(float factor) {
    // Buttons that do not zoom never touch their node's scale, so layout code may set it freely.
    float tolerance =
        std::max(0.000001f * std::max(std::fabs(_zoom), 1.0f), 8 * std::numeric_limits<float>::min());
    // The tolerance is about a millionth, so in practice only a factor of 1 stops here, before
    // _ownsScale is set.
    if (std::fabs(1 - _zoom) < tolerance) return;
    _ownsScale = true;
    // Starts from the current scale, not from rest, so reversing halfway does not jump. The new
    // change still takes the full duration.
    _from = GetNode().LocalScale();
    _to = {_rest.x * factor, _rest.y * factor, _rest.z};
    _elapsed = 0;
    _animating = true;
}

void TrelixButtonFeedback::Restore() {
    // Jumps back without animating, and only if a tween took the scale; otherwise _rest may never
    // have been read from the node.
    if (_ownsScale) GetNode().SetLocalScale(_rest);
    _pointer.reset();
    _animating = false;
    _ownsScale = false;
}

void TrelixButtonFeedback::OnDisable() {
    Restore();
}

void TrelixButtonFeedback::Update() {
    // A button that stops being interactable in the middle of a press goes back to rest here, and
    // the press is forgotten.
    if (!Usable()) {
        Restore();
        return;
    }
    if (_pointer) {
        auto* events = engine::EventSystem::Current();
        // Once the press turns into a drag it is dropped and the button shrinks. The later release
        // then finds no tracked pointer and starts no second tween.
        if (events && events->IsPointerDragging(*_pointer)) {
            _pointer.reset();
            Tween(1);
        }
    }
    if (!_animating) return;
    _elapsed += engine::Time::UnscaledDeltaTime();
    // A duration of 0 or less finishes in this frame and avoids the division. Otherwise progress
    // is linear: from 1 to 1.1 over 0.1 s, 0.05 s in gives 1.05.
    float a = _duration <= 0 ? 1.0f : engine::Clamp01(_elapsed / _duration);
    engine::Vec3 scale{engine::Lerp(_from.x, _to.x, a), engine::Lerp(_from.y, _to.y, a),
                       engine::Lerp(_from.z, _to.z, a)};
    GetNode().SetLocalScale(scale);
    if (a < 1) return;
    _animating = false;
    float dx = _to.x - _rest.x, dy = _to.y - _rest.y, dz = _to.z - _rest.z;
    // Ownership ends only when the finished tween led back to rest. After growing to 1.1 the
    // distance is about 0.14, so the scale stays ours and Restore can still undo it while the
    // finger is held.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.00001f) _ownsScale = false;
}

} // namespace TrelixPort
