#pragma once
// Node: one element of the retained tree. Every node carries a rectangle transform (anchors, pivot,
// size delta, anchored position, rotation, scale), owns its children and its components, and is
// active only while it and all its ancestors are. Rectangles and world matrices are computed lazily.
//
// Coordinates: a node's rectangle is in its own local space, relative to its pivot. A root node has
// no parent rectangle: its anchors collapse to the origin of world space. For screen-space canvases
// world space is screen pixels with the origin at the lower-left corner, y up.
//
// Rectangle maths (parent rectangle P in the parent's local space):
//   anchor box  = P.min + P.size * anchorMin  ..  P.min + P.size * anchorMax
//   size        = anchor box size + sizeDelta
//   position    = lerp(anchor box, pivot) + anchoredPosition     (the pivot, in the parent's space)
//   rect        = (-pivot * size, size)                          (in the node's own space)
//   local       = Translate(position) * Rotate(rotation) * Scale(scale.xy)

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;

enum class KeepWorld { No, Yes };
// Whether a search of a subtree also looks into inactive nodes.
enum class Inactive { Skip, Include };

class Node final : public Object {
public:
    // Creates a root node of the active scene (or, with a parent, a child of it, placed last).
    static Node* Create(std::string name, Node* parent = nullptr);
    // Creates a root node of that scene, placed last.
    static Node* Create(std::string name, Scene& scene);
    // A copy of `original` and its whole subtree, placed last under `parent`: names, rectangles,
    // active flags, and each component that can copy itself (Component::Clone); a component that
    // cannot is left out, with a warning once per type. The copy's components wake only once the
    // whole copy is built.
    static Node* Instantiate(const Node& original, Node* parent);
    ~Node() override;

    // --- Hierarchy ---------------------------------------------------------------------------
    Node* Parent() const { return _parent; }
    // Moves the node under another parent (null makes it a root of its scene), as the last child.
    // With KeepWorld::Yes the world position, rotation and scale stay; with No the local values
    // stay. Anchors, pivot and size delta never change. Moving a node under itself or one of its
    // descendants is refused with a log line.
    void SetParent(Node* parent, KeepWorld keep = KeepWorld::Yes);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Node* Child(int index) const;
    int SiblingIndex() const;
    // Clamped to the valid range; drawing and hit order follow sibling order.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Node* Root();
    Scene* GetScene() const;

    // Lookups by name skip nodes already destroyed (waiting for the end of the frame), as
    // GetComponent skips destroyed components: what is on its way out is not found again.
    // Direct child by name (first match), or null.
    Node* Find(std::string_view name) const;
    // "a/b/c" resolved child by child from this node; an empty path is this node; an empty
    // segment ("a//b") matches nothing.
    Node* FindPath(std::string_view path) const;
    // Depth-first search of all descendants (inactive ones included), not this node.
    Node* FindDescendant(std::string_view name) const;
    // Names from the root down to this node, joined by "/".
    std::string Path() const;

    // --- Activation ----------------------------------------------------------------------------
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Enables/disables components down the tree at once (OnEnable/OnDisable, parents first);
    // deactivation ends the routines of every component that goes inactive.
    void SetActive(bool active);
    // Keeps this node's root (and its subtree) alive across scene loads.
    void DontDestroyOnLoad();

    // --- Rectangle transform -------------------------------------------------------------------
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    float LocalRotation() const { return _localRotation; }
    Vec3 LocalScale() const { return _localScale; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 v);
    void SetLocalScale(float uniform) { SetLocalScale(Vec3{uniform, uniform, uniform}); }
    // Stretches to fill the parent (anchors 0..1, no size delta, centred pivot and position).
    void Stretch();
    // Sets the size delta so that the rectangle gets this size under the current anchors.
    void SetSize(Vec2 size);

    // The node's rectangle in its local space (relative to the pivot).
    Rect GetRect() const;
    Matrix2D WorldMatrix() const;
    Vec2 WorldPosition() const;
    // Moves the anchored position so that the pivot lands on this world point.
    void SetWorldPosition(Vec2 world);
    float WorldRotation() const;
    Vec2 LossyScale() const;
    // World corners in the order lower-left, upper-left, upper-right, lower-right.
    std::array<Vec2, 4> WorldCorners() const;
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;
    // Screen points are world points for screen-space overlay canvases.
    Vec2 ScreenToLocal(Vec2 screen) const { return WorldToLocal(screen); }
    Vec2 LocalToScreen(Vec2 local) const { return LocalToWorld(local); }
    bool ContainsScreenPoint(Vec2 screen) const { return GetRect().Contains(ScreenToLocal(screen)); }
    // Changes whenever this node's or an ancestor's transform changes; lets caches notice.
    unsigned TransformVersion() const;

    // --- Components ----------------------------------------------------------------------------
    // The component's Awake (and OnEnable) run inside AddComponent when the node is active; on an
    // inactive node they wait until it is activated. Start runs before its first Update, never in
    // the frame phase that created it.
    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    template <typename T> T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentPendingDestroy(c.get())) return t;
        return nullptr;
    }
    template <typename T> T* GetOrAddComponent() {
        if (auto* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <typename T> T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
        T* found = nullptr;
        VisitComponents(inactive, [&](Component* c) {
            found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }
    // This node and its descendants, depth-first in hierarchy order.
    template <typename T> std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const {
        std::vector<T*> out;
        VisitComponents(inactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }
    template <typename T> T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->_parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    Component* AttachComponent(std::unique_ptr<Component> component);

    // --- Engine-internal -----------------------------------------------------------------------
    // Takes the node out of its parent or scene (null if it is in neither), or a component off it.
    std::unique_ptr<Node> Detach(detail::TreeKey);
    std::unique_ptr<Component> DetachComponent(detail::TreeKey, Component& component);

private:
    explicit Node(std::string name);

    // Calls visit(component) depth-first until it returns false.
    template <typename F> bool VisitComponents(Inactive inactive, F&& visit) const {
        if (inactive == Inactive::Skip && !_activeInHierarchy) return true;
        for (auto& c : _components)
            if (!IsComponentPendingDestroy(c.get()) && !visit(c.get())) return false;
        for (auto& child : _children)
            if (!child->VisitComponents(inactive, visit)) return false;
        return true;
    }
    static bool IsComponentPendingDestroy(const Component* c);
    void MarkTransformDirty();
    void EnsureClean() const;
    Vec2 AnchorReference() const; // the point anchoredPosition is measured from, in the parent's space
    void PropagateActive(bool callbacks);
    std::vector<std::unique_ptr<Node>>& SiblingList() const;

    // --- State -----------------------------------------------------------------------------------
    Node* _parent{nullptr};
    Scene* _scene{nullptr}; // set on roots; children ask their root
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf{true};
    bool _activeInHierarchy{true};

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _sizeDelta{100, 100};
    Vec2 _anchoredPosition{};
    float _localRotation{0};
    Vec3 _localScale{1, 1, 1};

    // NOTE: a dirty node's descendants are always dirty too, so marking stops at a dirty node.
    mutable bool _dirty{true};
    mutable Rect _rect{};
    mutable Matrix2D _worldMatrix{};
    mutable unsigned _transformVersion{0};
};

} // namespace engine
