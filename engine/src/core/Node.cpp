// Node: hierarchy, activation, the rectangle transform and lookups.
//
//   Creation and hierarchy · Lookup · Activation · Rectangle transform · Components

#include "engine/core/Node.h"

#include "core/Lifecycle.h"
#include "engine/core/TypeName.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
// Shared by all nodes: each change from clean to dirty takes the next number, so two such changes
// get different versions until the counter wraps.
unsigned s_transformCounter = 0;
} // namespace

// --- Creation and hierarchy --------------------------------------------------------------------

Node::Node(std::string name) {
    SetName(std::move(name));
}

Node::~Node() {
    // Refs read empty while the subtree goes, so nothing reaches a half-deleted node.
    Lifeline()->target = nullptr;
}

Node* Node::Create(std::string name, Node* parent) {
    if (!parent) return Create(std::move(name), detail::ActiveScene());
    std::unique_ptr<Node> owned(new Node(std::move(name)));
    Node* node = owned.get();
    node->_parent = parent;
    // The state is copied straight from the parent rather than propagated: a new node has no
    // components to call back. A child made under a node already queued for destruction is marked
    // as pending too.
    node->_activeInHierarchy = parent->_activeInHierarchy;
    node->MarkPendingDestroy({}, parent->IsPendingDestroy());
    parent->_children.push_back(std::move(owned));
    return node;
}

Node* Node::Create(std::string name, Scene& scene) {
    std::unique_ptr<Node> owned(new Node(std::move(name)));
    Node* node = owned.get();
    node->_scene = &scene;
    scene.Roots({}).push_back(std::move(owned));
    return node;
}

Node* Node::Instantiate(const Node& original, Node* parent) {
    Node* copy = Create(original.Name(), parent);
    // The copy stays inactive while it is filled, so no component is activated on a half-built
    // tree. Child copies are made under this inactive node, so their own closing SetActive only
    // records the flag; the outermost one then activates the finished subtree, parents first.
    copy->SetActive(false);
    copy->SetAnchors(original._anchorMin, original._anchorMax);
    copy->SetPivot(original._pivot);
    copy->SetSizeDelta(original._sizeDelta);
    copy->SetAnchoredPosition(original._anchoredPosition);
    copy->SetLocalRotation(original._localRotation);
    copy->SetLocalScale(original._localScale);
    for (const auto& component : original._components) {
        if (component->IsPendingDestroy()) continue;
        std::unique_ptr<Component> clone = component->Clone();
        if (!clone) {
            // typeid on a reference to a polymorphic object gives its dynamic type, so the warning
            // names the concrete class. That name is also part of the Once key, which gives one
            // warning per type rather than one per copy.
            const Component& uncopied = *component;
            std::string type = TypeName(typeid(uncopied));
            Log::Once(LogLevel::Warning, "Node::Instantiate " + type,
                      "Node::Instantiate: a " + type + " cannot be copied and is left out (\"" +
                          original.Path() + "\").");
            continue;
        }
        // The flag is set before attaching because AttachComponent may call Sync, which reads it.
        clone->SetEnabled(component->Enabled());
        copy->AttachComponent(std::move(clone));
    }
    for (const auto& child : original._children)
        if (!child->IsPendingDestroy()) Instantiate(*child, copy);
    copy->SetActive(original._activeSelf);
    return copy;
}

// The list that owns this node: the parent's children or, for a root, the scene's roots. It is
// chosen from _parent and _scene, so neither may change before the node has been taken out of its
// old list.
std::vector<std::unique_ptr<Node>>& Node::SiblingList() const {
    if (_parent) return _parent->_children;
    assert(_scene && "a root node always belongs to a scene");
    return _scene->Roots({});
}

void Node::SetParent(Node* parent, KeepWorld keep) {
    if (parent == _parent) return;
    // Climbs from the new parent to its root; meeting this node on the way means the move would
    // close a loop. A null parent skips the walk and makes the node a root of the scene it is
    // already in.
    for (Node* n = parent; n; n = n->_parent) {
        if (n == this) {
            Log::Error("SetParent: \"" + Path() + "\" cannot move under its own subtree \"" + parent->Path() +
                       "\"");
            return;
        }
    }
    // Both values are reached through the old parent, so they are read before the links change.
    // Reading the matrix also leaves this node clean, without which MarkTransformDirty below would
    // return early.
    const Matrix2D world = WorldMatrix();
    Scene* oldScene = GetScene();
    std::unique_ptr<Node> self = Detach({});
    assert(self);
    _parent = parent;
    if (parent) {
        // Only a root carries its scene; other nodes find theirs through GetScene's climb.
        _scene = nullptr;
        parent->_children.push_back(std::move(self));
    } else {
        _scene = oldScene;
        oldScene->Roots({}).push_back(std::move(self));
    }
    MarkTransformDirty();

    if (keep == KeepWorld::Yes) {
        const Matrix2D local = parent ? parent->WorldMatrix().Inverse() * world : world;
        // Splits the matrix into rotation and scale. sx is the length of the x axis and so never
        // negative; a mirror ends up in sy through the determinant. Scale (2, -3) gives sx = 2,
        // determinant -6 and sy = -3; (-2, 3) gives the same scale with a rotation of 180 degrees.
        // A collapsed x axis gives sy = 0 instead of a division by zero.
        const float sx = std::sqrt(local.a * local.a + local.b * local.b);
        const float sy = sx > 1e-12f ? local.Determinant() / sx : 0.0f;
        const float degrees = std::atan2(local.b, local.a) * RadToDeg;
        // Keeps the stored angle when the recomputed one differs only by rounding, so repeated
        // moves do not make it drift. atan2 yields -180 to 180, so a stored 370 becomes 10.
        SetLocalRotation(std::fabs(degrees - _localRotation) < 1e-4f ? _localRotation : degrees);
        SetLocalScale(Vec3{sx, sy, _localScale.z});
        // Undoes the sum in EnsureClean, where the local position is the anchor reference plus the
        // anchored position. The reference is already measured in the new parent.
        SetAnchoredPosition(Vec2{local.tx, local.ty} - AnchorReference());
    }
    // Comes last because it can call into components, which should find the node linked and
    // placed.
    PropagateActive(!detail::Lifecycle::IsBuilding(*this));
}

std::unique_ptr<Node> Node::Detach(detail::TreeKey) {
    auto& siblings = SiblingList();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    // The parent and scene stay as they were until the caller places the node again (or deletes
    // it: a component's destructor still sees where it was).
    return self;
}

// Hands ownership to the caller and keeps the order of the remaining components; null if the
// component is not held by this node.
std::unique_ptr<Component> Node::DetachComponent(detail::TreeKey, Component& component) {
    auto it =
        std::find_if(_components.begin(), _components.end(), [&](auto& p) { return p.get() == &component; });
    if (it == _components.end()) return nullptr;
    std::unique_ptr<Component> owned = std::move(*it);
    _components.erase(it);
    return owned;
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)].get();
}

int Node::SiblingIndex() const {
    auto& siblings = SiblingList();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& siblings = SiblingList();
    const int from = SiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from < 0 || from == to) return;
    auto first = siblings.begin();
    // Shifts the nodes in between by one place and keeps their order. In A B C D, moving A to
    // index 2 gives B C A D, and moving D to index 1 gives A D B C.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

void Node::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1);
}

Node* Node::Root() {
    Node* n = this;
    while (n->_parent)
        n = n->_parent;
    return n;
}

Scene* Node::GetScene() const {
    const Node* n = this;
    while (n->_parent)
        n = n->_parent;
    return n->_scene;
}

// --- Lookup ------------------------------------------------------------------------------------

Node* Node::Find(std::string_view name) const {
    // Looks at direct children only; the first match in sibling order wins. Skipping nodes queued
    // for destruction lets a replacement of the same name be found in the same frame.
    for (auto& child : _children)
        if (child->Name() == name && !child->IsPendingDestroy()) return child.get();
    return nullptr;
}

Node* Node::FindPath(std::string_view path) const {
    const Node* node = this;
    // Consumes one segment per turn: "A/B" finds A here, then B under A. An empty path returns
    // this node itself, while a leading or doubled slash leaves an empty segment and returns null.
    while (!path.empty() && node) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (segment.empty()) return nullptr;
        node = node->Find(segment);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
        if (path.empty()) return nullptr; // a trailing slash names no child
    }
    return const_cast<Node*>(node);
}

// Depth first in sibling order, so a deep match under the first child beats a direct child that
// comes later. A child queued for destruction hides its whole subtree.
Node* Node::FindDescendant(std::string_view name) const {
    for (auto& child : _children) {
        if (child->IsPendingDestroy()) continue;
        if (child->Name() == name) return child.get();
        if (Node* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

std::string Node::Path() const {
    // Walks up rather than recursing, so no depth of tree can exhaust the stack.
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->_parent)
        chain.push_back(n);
    std::string path = chain.back()->Name();
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        path += "/" + (*it)->Name();
    return path;
}

// --- Activation --------------------------------------------------------------------------------

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    PropagateActive(!detail::Lifecycle::IsBuilding(*this));
}

// Parents first. A callback (OnEnable, OnDisable, Awake) may reparent, destroy or add nodes and
// components, so the walk goes over a snapshot of what this node held when it began and skips
// what has left it since: a node moved away was brought in line by its own move, and one added
// was created in line with its parent. A node already in line is left alone.
void Node::PropagateActive(bool callbacks) {
    // A node is active in the hierarchy only if its own flag is set and its parent is active
    // there. If the result is unchanged, the descendants need no visit, as they depend on nothing
    // else above them.
    const bool want = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (want == _activeInHierarchy) return;
    // Stored before the callbacks run, so they and the children's own computation see the new
    // state.
    _activeInHierarchy = want;
    if (!callbacks) {
        for (auto& child : _children)
            child->PropagateActive(false);
        return;
    }
    for (const auto& ref : detail::ComponentsOf(*this))
        if (Component* c = ref.Get(); c && c->NodePtr() == this) detail::Lifecycle::Sync(*c);
    // Each child works out its state from this node's current one. If a callback above switched
    // this node back, the nested call has already settled the children and this walk finds them in
    // line.
    for (const auto& ref : detail::ChildrenOf(*this))
        if (Node* child = ref.Get(); child && child->_parent == this) child->PropagateActive(true);
}

std::vector<Ref<Component>> detail::ComponentsOf(const Node& node) {
    std::vector<Ref<Component>> refs;
    refs.reserve(node.Components().size());
    for (const auto& c : node.Components())
        refs.emplace_back(c.get());
    return refs;
}

std::vector<Ref<Node>> detail::ChildrenOf(const Node& node) {
    std::vector<Ref<Node>> refs;
    refs.reserve(static_cast<size_t>(node.ChildCount()));
    for (int i = 0; i < node.ChildCount(); ++i)
        refs.emplace_back(node.Child(i));
    return refs;
}

void Node::DontDestroyOnLoad() {
    Node* root = Root();
    if (root != this)
        Log::Warning("DontDestroyOnLoad: \"" + Path() + "\" is not a root node; its root \"" + root->Name() +
                     "\" survives scene loads instead");
    Scene& survivors = detail::SurvivorScene();
    Scene* from = root->_scene;
    if (from == &survivors) return;
    // Detach finds the owning list through _scene, so the scene is switched only after the root
    // has left the old list.
    std::unique_ptr<Node> owned = root->Detach({});
    assert(owned);
    root->_scene = &survivors;
    survivors.Roots({}).push_back(std::move(owned));
}

// --- Rectangle transform -----------------------------------------------------------------------

#define ENGINE_NODE_SETTER(Name, Type, field)                                                                \
    void Node::Name(Type v) {                                                                                \
        if (field == v) return;                                                                              \
        field = v;                                                                                           \
        MarkTransformDirty();                                                                                \
    }
// Writing an equal value returns early in these setters, leaving the cached matrix and the
// transform version untouched.
ENGINE_NODE_SETTER(SetAnchorMin, Vec2, _anchorMin)
ENGINE_NODE_SETTER(SetAnchorMax, Vec2, _anchorMax)
ENGINE_NODE_SETTER(SetPivot, Vec2, _pivot)
ENGINE_NODE_SETTER(SetSizeDelta, Vec2, _sizeDelta)
ENGINE_NODE_SETTER(SetAnchoredPosition, Vec2, _anchoredPosition)
ENGINE_NODE_SETTER(SetLocalRotation, float, _localRotation)
ENGINE_NODE_SETTER(SetLocalScale, Vec3, _localScale)
#undef ENGINE_NODE_SETTER

void Node::SetAnchors(Vec2 min, Vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void Node::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({});
    SetPivot({0.5f, 0.5f});
    SetAnchoredPosition({});
}

void Node::SetSize(Vec2 size) {
    const Rect parent = _parent ? _parent->GetRect() : Rect{};
    // The size delta is what the size adds to the span between the anchors. With a parent 200 wide
    // and anchors at 0 and 1, a width of 150 stores -50; with both anchors at one point it stores
    // 150. A root measures against an empty rectangle.
    SetSizeDelta(size - Vec2::Scale(parent.Size(), _anchorMax - _anchorMin));
}

// Stopping at a dirty node relies on its descendants being dirty already; EnsureClean upholds this
// by cleaning a parent before its child. Several writes between two reads thus cost one walk and
// one new version.
void Node::MarkTransformDirty() {
    if (_dirty) return;
    _dirty = true;
    _transformVersion = ++s_transformCounter;
    for (auto& child : _children)
        child->MarkTransformDirty();
}

// The point in the parent's space from which the anchored position is measured. For a parent 200
// wide with its pivot in the middle, x runs from -100 to 100; anchors 0.25 and 0.75 fall at -50
// and 50, and a pivot of 0.5 gives 0.
Vec2 Node::AnchorReference() const {
    const Rect parent = _parent ? _parent->GetRect() : Rect{};
    const Vec2 min = parent.Min() + Vec2::Scale(parent.Size(), _anchorMin);
    const Vec2 max = parent.Min() + Vec2::Scale(parent.Size(), _anchorMax);
    return Vec2::Lerp(min, max, _pivot);
}

void Node::EnsureClean() const {
    if (!_dirty) return;
    Rect parent{};
    if (_parent) {
        // The parent comes first: its rectangle and world matrix are read directly below and must
        // be current.
        _parent->EnsureClean();
        parent = _parent->_rect;
    }
    const Vec2 anchorMin = parent.Min() + Vec2::Scale(parent.Size(), _anchorMin);
    const Vec2 anchorMax = parent.Min() + Vec2::Scale(parent.Size(), _anchorMax);
    const Vec2 size = anchorMax - anchorMin + _sizeDelta;
    // The rectangle is in the node's own space with the pivot at the origin: size 100 by 40 with a
    // centred pivot gives {-50, -20, 100, 40}.
    _rect = Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    const Vec2 localPosition = Vec2::Lerp(anchorMin, anchorMax, _pivot) + _anchoredPosition;
    const Matrix2D localMatrix = Matrix2D::TRS(localPosition, _localRotation, _localScale.XY());
    _worldMatrix = _parent ? _parent->_worldMatrix * localMatrix : localMatrix;
    _dirty = false;
}

Rect Node::GetRect() const {
    EnsureClean();
    return _rect;
}

Matrix2D Node::WorldMatrix() const {
    EnsureClean();
    return _worldMatrix;
}

unsigned Node::TransformVersion() const {
    // Cleaning here lets the next change count: on a node left dirty, MarkTransformDirty returns
    // early and the version would stand still for a caller that polls only this.
    EnsureClean();
    return _transformVersion;
}

Vec2 Node::WorldPosition() const {
    const Matrix2D m = WorldMatrix();
    return {m.tx, m.ty};
}

void Node::SetWorldPosition(Vec2 world) {
    // Takes the point into the parent's space, where a root's is the world itself, then stores its
    // offset from the anchor reference. It is the pivot that lands on the given point.
    const Vec2 local = _parent ? _parent->WorldMatrix().Inverse().TransformPoint(world) : world;
    SetAnchoredPosition(local - AnchorReference());
}

float Node::WorldRotation() const {
    const Matrix2D m = WorldMatrix();
    return std::atan2(m.b, m.a) * RadToDeg;
}

Vec2 Node::LossyScale() const {
    const Matrix2D m = WorldMatrix();
    // The same split as in SetParent: a mirror shows as a negative y scale, never a negative x.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    return {sx, sx > 1e-12f ? m.Determinant() / sx : 0.0f};
}

std::array<Vec2, 4> Node::WorldCorners() const {
    // Must come before _rect is read, because WorldMatrix is what brings the rectangle up to date.
    // The corners then go round the rectangle from (x, y), along the y side first.
    const Matrix2D m = WorldMatrix();
    const Rect r = _rect;
    return {m.TransformPoint({r.x, r.y}), m.TransformPoint({r.x, r.y + r.height}),
            m.TransformPoint({r.x + r.width, r.y + r.height}), m.TransformPoint({r.x + r.width, r.y})};
}

Vec2 Node::LocalToWorld(Vec2 local) const {
    return WorldMatrix().TransformPoint(local);
}
Vec2 Node::WorldToLocal(Vec2 world) const {
    return WorldMatrix().Inverse().TransformPoint(world);
}

// --- Components --------------------------------------------------------------------------------

bool Node::IsComponentPendingDestroy(const Component* c) {
    return c->IsPendingDestroy();
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    if (!c) return nullptr;
    // The node owns the component before it is registered and synced, so callbacks run by Sync
    // find it in place. While the scene is being built, Sync is left out here.
    _components.push_back(std::move(component));
    detail::Lifecycle::Register(*c, *this);
    if (!detail::Lifecycle::IsBuilding(*this)) detail::Lifecycle::Sync(*c);
    return c;
}

} // namespace engine
