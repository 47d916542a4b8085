// Scenes: building node trees from scene files, swapping the active scene, the survivors of scene
// loads and the scene-loaded notification.
//
//   Scene · Building from JSON · Loading and unloading · SceneManager

#include "engine/scene/SceneManager.h"

#include "core/Lifecycle.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/ComponentRegistry.h"
#include "scene/SceneBuild.h"
#include "scene/SceneLoading.h"

#include <algorithm>
#include <map>
#include <optional>

namespace engine {

using nlohmann::json;

namespace {
// There is one slot for the queued load, so a later request replaces an earlier one. Both listener
// maps draw ids from the same counter, and being ordered by id they are called in the order of
// registration.
struct SceneState {
    std::optional<std::string> pending;
    std::map<int, SceneManager::SceneLoaded> listeners;
    std::map<int, SceneManager::SceneLoadFailed> failureListeners;
    std::string lastFault;
    int nextListener{0};
};

SceneState& S() {
    static SceneState state;
    return state;
}

void Unload(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // Every component hears OnDisable/OnDestroy while the whole scene still stands.
    for (Node* root : scene->RootNodes())
        detail::Lifecycle::TearDown(*root);
    // Deleted only after every root is torn down, so a callback can still reach nodes in other
    // branches.
    scene.reset();
}

StaticReset s_reset([] {
    // Unloading comes first because its callbacks may still remove listeners or queue a load.
    // Clearing the state afterwards wipes whatever they left.
    detail::UnloadAllScenes();
    S() = SceneState{};
});
} // namespace

// --- Building from JSON ------------------------------------------------------------------------

namespace {
// A key that BuildNode or ReadTransform learns to read must be added here too. Otherwise it is
// reported as unknown, and one error is enough to refuse the whole scene.
constexpr std::string_view NodeKeys[] = {"name",  "active",     "anchorMin",        "anchorMax",
                                         "pivot", "sizeDelta",  "anchoredPosition", "rotation",
                                         "scale", "components", "children"};
constexpr std::string_view ComponentKeys[] = {"type", "enabled", "fields"};

template <size_t N> bool Known(const std::string& key, const std::string_view (&keys)[N]) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Root nodes are at depth 1, so a node at depth 200 is still built and its child is an error.
constexpr int MaxSceneDepth = 200;

// Builds as much as it can and collects the errors instead of stopping at the first, so the
// message can say how many there are. A faulty part is skipped and its neighbours are still
// checked. BuildScene throws the scene away if any error was recorded.
class SceneBuilder {
public:
    explicit SceneBuilder(detail::SceneBuild& build) : _b(build) {}

    void Build(const json& doc) {
        if (!doc.is_object()) return _b.Error("", "expected an object with a \"nodes\" list", "");
        for (auto& [key, value] : doc.items())
            if (key != "nodes" && key != "name")
                _b.Error("/" + detail::PointerSegment(key), "unknown key", "");
        auto nodes = doc.find("nodes");
        if (nodes == doc.end() || !nodes->is_array())
            return _b.Error("/nodes", "expected a list of nodes", "");
        for (size_t i = 0; i < nodes->size(); ++i)
            BuildNode((*nodes)[i], "/nodes/" + std::to_string(i), nullptr, 1);
        // Bound only when all nodes exist, so a field may name a node that comes later in the
        // file.
        ResolveReferences();
    }

private:
    // Creates the node, then reads its transform, active flag, components and children in that
    // order. A node without a name is not created, and everything below it goes unread.
    void BuildNode(const json& j, const std::string& pointer, Node* parent, int depth) {
        const std::string where = parent ? parent->Path() : std::string();
        if (!j.is_object()) return _b.Error(pointer, "expected a node object", where);
        // Every walk of a node tree (waking, layout, drawing, destruction) goes down it by
        // recursion; a bound here keeps a file from exhausting the stack in any of them.
        if (depth > MaxSceneDepth)
            return _b.Error(pointer, "nodes nest deeper than " + std::to_string(MaxSceneDepth) + " levels",
                            where);
        auto name = j.find("name");
        if (name == j.end() || !name->is_string())
            return _b.Error(pointer + "/name", "expected the node's name", where);

        // The scene is not loaded yet, so nothing here calls into a component.
        Node* node = parent ? Node::Create(name->get<std::string>(), parent)
                            : Node::Create(name->get<std::string>(), *_b.scene);
        const std::string path = node->Path();
        // Set before the components are built, since their fields are read under this path. The
        // children overwrite it, which does no harm because they come after the components.
        _b.currentNode = path;
        for (auto& [key, value] : j.items())
            if (!Known(key, NodeKeys))
                _b.Error(pointer + "/" + detail::PointerSegment(key), "unknown key", path);

        ReadTransform(j, pointer, *node);
        if (auto active = j.find("active"); active != j.end()) {
            if (active->is_boolean())
                node->SetActive(active->get<bool>());
            else
                _b.Error(pointer + "/active", "expected true or false", path);
        }

        if (auto components = j.find("components"); components != j.end()) {
            if (!components->is_array())
                _b.Error(pointer + "/components", "expected a list of components", path);
            else
                for (size_t i = 0; i < components->size(); ++i)
                    BuildComponent((*components)[i], pointer + "/components/" + std::to_string(i), *node);
        }
        if (auto children = j.find("children"); children != j.end()) {
            if (!children->is_array())
                return _b.Error(pointer + "/children", "expected a list of nodes", path);
            for (size_t i = 0; i < children->size(); ++i)
                BuildNode((*children)[i], pointer + "/children/" + std::to_string(i), node, depth + 1);
        }
    }

    // A setter runs only when its key was read, so an absent key leaves the node's own default in
    // place.
    void ReadTransform(const json& j, const std::string& pointer, Node& node) {
        SerializedFields f(j, pointer);
        Vec2 v;
        if (f.Read("anchorMin", v)) node.SetAnchorMin(v);
        if (f.Read("anchorMax", v)) node.SetAnchorMax(v);
        if (f.Read("pivot", v)) node.SetPivot(v);
        if (f.Read("sizeDelta", v)) node.SetSizeDelta(v);
        if (f.Read("anchoredPosition", v)) node.SetAnchoredPosition(v);
        float rotation = 0;
        if (f.Read("rotation", rotation)) node.SetLocalRotation(rotation);
        Vec3 scale = node.LocalScale();
        if (f.Read("scale", scale)) node.SetLocalScale(scale);
        // These messages come from SerializedFields, so only the file and the node are added, in
        // the same form that SceneBuild::Error gives them.
        for (auto& e : f.Errors())
            _b.errors.push_back(_b.file + ": " + e + " (node \"" + node.Path() + "\")");
    }

    // Creates the component by its type name, attaches it, sets its enabled flag and then lets it
    // read its fields. Without a known type there is nothing to attach, and the rest of the entry
    // is skipped.
    void BuildComponent(const json& j, const std::string& pointer, Node& node) {
        const std::string path = node.Path();
        if (!j.is_object()) return _b.Error(pointer, "expected a component object", path);
        for (auto& [key, value] : j.items())
            if (!Known(key, ComponentKeys))
                _b.Error(pointer + "/" + detail::PointerSegment(key), "unknown key", path);
        auto type = j.find("type");
        if (type == j.end() || !type->is_string())
            return _b.Error(pointer + "/type", "expected the component's type name", path);
        const std::string typeName = type->get<std::string>();
        std::unique_ptr<Component> created;
        // An exception from a factory becomes one more error of the file instead of leaving the
        // loader.
        try {
            created = ComponentRegistry::Create(typeName);
        } catch (const std::exception& e) {
            return _b.Error(pointer, "creating " + typeName + " failed: " + e.what(), path);
        }
        if (!created) return _b.Error(pointer + "/type", "unknown component type \"" + typeName + "\"", path);
        // Attached before its fields are read, so Deserialize runs on a component that already has
        // its node.
        Component* component = node.AttachComponent(std::move(created));

        if (auto enabled = j.find("enabled"); enabled != j.end()) {
            if (enabled->is_boolean())
                component->SetEnabled(enabled->get<bool>());
            else
                _b.Error(pointer + "/enabled", "expected true or false", path);
        }
        // A component without "fields" still has Deserialize called, on an empty object. The
        // object is static because the reference below must outlive this line.
        static const json NoFields = json::object();
        auto fieldsIt = j.find("fields");
        const json& fields = fieldsIt == j.end() ? NoFields : *fieldsIt;
        if (!fields.is_object()) return _b.Error(pointer + "/fields", "expected an object of fields", path);
        // The build is passed along so that a field naming a node can be queued in its references.
        // ReadTransform has no such fields and leaves it out.
        SerializedFields f(fields, pointer + "/fields", &_b);
        try {
            component->Deserialize(f);
        } catch (const std::exception& e) {
            _b.Error(pointer + "/fields", typeName + " could not read its fields: " + e.what(), path);
        }
        for (auto& e : f.Errors())
            _b.errors.push_back(_b.file + ": " + e + " (node \"" + path + "\")");
    }

    // Looks up each queued path from the scene and hands the node to the field's bind function. A
    // false from bind means that the node lacks the expected component, which gets a message of
    // its own.
    void ResolveReferences() {
        for (auto& ref : _b.references) {
            Node* target = _b.scene->FindPath(ref.path);
            if (!target)
                _b.Error(ref.pointer, "no node \"" + ref.path + "\" in the scene", ref.owner);
            else if (!ref.bind(*target))
                _b.Error(ref.pointer,
                         "node \"" + ref.path + "\" has no " + ComponentRegistry::NameOf(ref.type),
                         ref.owner);
        }
        _b.references.clear();
    }

    detail::SceneBuild& _b;
};

// Wakes a freshly built scene's components: Awake and OnEnable of every component on an active
// node, in creation order (which is file order).
void WakeUp(Node& node) {
    // Awake and OnEnable may destroy or move things, so each entry is checked just before use: it
    // must still exist and still be on this node.
    for (const auto& ref : detail::ComponentsOf(node))
        if (Component* c = ref.Get(); c && c->NodePtr() == &node) detail::Lifecycle::Sync(*c);
    // Children come after the node's own components, so a parent wakes before what is below it. A
    // child that was moved away meanwhile is not woken from here.
    for (const auto& ref : detail::ChildrenOf(node))
        if (Node* child = ref.Get(); child && child->Parent() == &node) WakeUp(*child);
}

// Parses the text and builds a scene that is neither active nor awake. Returns null on any fault,
// with the first message in error when the caller gave one.
std::unique_ptr<Scene> BuildScene(std::string_view name, const std::string& file, std::string_view text,
                                  std::string* error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) { // parse_error, and out_of_range for a number beyond a double
        if (error) *error = file + ": " + e.what();
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(std::string(name));
    detail::SceneBuild build;
    build.file = file;
    build.scene = scene.get();
    SceneBuilder(build).Build(doc);
    if (!build.errors.empty()) {
        if (error) {
            *error = build.errors.front();
            // Only the first error is spelled out: three errors give its text and "(and 2 more)".
            if (build.errors.size() > 1)
                *error += " (and " + std::to_string(build.errors.size() - 1) + " more)";
        }
        return nullptr; // never woke up: its components are deleted without callbacks
    }
    return scene;
}

// Calls every listener still registered when its turn comes (one may remove itself, or another,
// while it runs).
template <typename Listeners, typename... Args> void Notify(Listeners& listeners, Args&... args) {
    // The ids are copied first because a listener may add or remove others, which must not disturb
    // the loop. One added during the round is not called until the next.
    std::vector<int> ids;
    for (auto& [id, listener] : listeners)
        ids.push_back(id);
    for (int id : ids) {
        auto it = listeners.find(id);
        if (it == listeners.end()) continue;
        // Called through a copy, since a listener that removes itself would otherwise destroy the
        // function that is still running.
        auto listener = it->second;
        detail::Guarded([&] { listener(args...); });
    }
}

} // namespace

// Swaps the scene in, takes the old one down, wakes the new one and only then tells the listeners.
// The scene must not be null. Both load paths come here only after a build without errors, so a
// failed load leaves the old scene standing.
bool SceneManager::Activate(std::unique_ptr<Scene> scene) {
    // Taken before the pointer is moved away; the object itself stays where it is.
    Scene& active = *scene;
    // Nodes created while the old scene goes down land in the new one and wake up with it.
    Unload(detail::ReplaceActiveScene(std::move(scene)));
    active.MarkLoaded({});
    for (Node* root : active.RootNodes())
        WakeUp(*root);
    // Cleared before the listeners run, so that they do not see the fault of an earlier load.
    S().lastFault.clear();
    // Notify takes its arguments by reference, so the mode needs a variable to refer to.
    LoadSceneMode mode = LoadSceneMode::Single;
    Notify(S().listeners, active, mode);
    return true;
}

namespace {

// The common end of every failed load; it returns false so that callers can return its result
// directly. The fault is stored before the listeners run, so they can already read it through
// LastLoadFault.
bool Fail(std::string_view name, const std::string& message, std::string* error) {
    Log::Error(message);
    if (error) *error = message;
    S().lastFault = message;
    Notify(S().failureListeners, name, message);
    return false;
}
} // namespace

// --- Loading and unloading ---------------------------------------------------------------------

namespace detail {

bool LoadSceneNow(std::string_view name) {
    return SceneManager::LoadSceneNow(name);
}

void ProcessPendingSceneLoad() {
    auto& s = S();
    if (!s.pending) return;
    // The name is taken out and the slot emptied before loading. A LoadScene called by a component
    // or listener during the load then stays queued for the next time, instead of being cleared
    // here afterwards.
    std::string name = std::move(*s.pending);
    s.pending.reset();
    SceneManager::LoadSceneNow(name);
}

// Drops a queued load, then takes down the active scene and after it the survivors.
void UnloadAllScenes() {
    auto& s = S();
    s.pending.reset();
    Unload(detail::ReplaceActiveScene(nullptr));
    Unload(detail::TakeSurvivorScene());
}

} // namespace detail

// --- SceneManager ------------------------------------------------------------------------------

void SceneManager::LoadScene(std::string_view name) {
    // Only stores the name; ProcessPendingSceneLoad does the work. A name without a file is
    // therefore found out there and not here.
    S().pending = std::string(name);
}

Scene& SceneManager::ActiveScene() {
    return detail::ActiveScene();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    return {&ActiveScene(), &detail::SurvivorScene()};
}

// The first id is 1. As the counter is shared with the failure listeners, an id from one kind
// never matches a listener of the other, and removing it there does nothing.
int SceneManager::AddSceneLoaded(SceneLoaded listener) {
    const int id = ++S().nextListener;
    S().listeners.emplace(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    S().listeners.erase(id);
}

int SceneManager::AddSceneLoadFailed(SceneLoadFailed listener) {
    const int id = ++S().nextListener;
    S().failureListeners.emplace(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoadFailed(int id) {
    S().failureListeners.erase(id);
}

// Empty after a successful load. Otherwise it holds the message of the last failure, and the
// reference shows later changes too.
const std::string& SceneManager::LastLoadFault() {
    return S().lastFault;
}

// Builds a scene without making it active: no component wakes, no listener is told, and a fault
// goes only to error. The file name in messages is made up from the scene's name.
std::unique_ptr<Scene> SceneManager::Parse(std::string_view name, std::string_view json, std::string* error) {
    return BuildScene(name, std::string(name) + ".json", json, error);
}

// Finds the file, reads it, builds the scene and activates it. Each step that fails ends in Fail
// with its own message, before the active scene is touched.
bool SceneManager::LoadSceneNow(std::string_view name, std::string* error) {
    const std::string path = "Scenes/" + std::string(name);
    // Resolved separately from the load below, so that a missing file and an unreadable one give
    // different messages. The full file name is also what build errors begin with.
    const std::string file = Resources::Resolve(path, {".json"});
    if (file.empty())
        return Fail(name,
                    "scene \"" + std::string(name) + "\": no file " + path + ".json under \"" +
                        Resources::Root() + "\"",
                    error);
    auto text = Resources::Load<TextAsset>(path);
    if (!text) return Fail(name, "scene \"" + std::string(name) + "\": cannot read " + file, error);
    std::string fault;
    auto scene = BuildScene(name, file, text->Text(), &fault);
    if (!scene) return Fail(name, fault, error);
    return Activate(std::move(scene));
}

// Like LoadSceneNow but with the text given, so no file is looked up. It takes effect at once and
// is not queued.
bool SceneManager::LoadSceneFromJson(std::string_view name, std::string_view json, std::string* error) {
    std::string fault;
    auto scene = BuildScene(name, std::string(name) + ".json", json, &fault);
    if (!scene) return Fail(name, fault, error);
    return Activate(std::move(scene));
}

} // namespace engine
