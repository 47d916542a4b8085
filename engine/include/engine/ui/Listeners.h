#pragma once
// A list of callbacks that an event (a button's click, a scroll view's movement) calls in the
// order they were added. Listeners added or removed while the event runs take effect next time.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args> class Listeners {
public:
    using Callback = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Callback callback) {
        _entries.push_back({++_lastId, std::move(callback)});
        return _lastId;
    }
    void RemoveListener(int id) {
        std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _entries.clear(); }
    int ListenerCount() const { return static_cast<int>(_entries.size()); }

    // Calls each listener through `guard` (the engine's callback boundary: one that throws does
    // not stop the others).
    template <typename Guard> void InvokeGuarded(Guard&& guard, Args... args) const {
        const std::vector<Entry> snapshot = _entries;
        for (const auto& e : snapshot)
            if (e.callback) guard([&] { e.callback(args...); });
    }

private:
    struct Entry {
        int id;
        Callback callback;
    };
    std::vector<Entry> _entries;
    int _lastId{0};
};

} // namespace engine
