#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/TypeRegistry.h"

namespace tp {

// A code-side event with typed arguments. Listeners are keyed by their owner
// (usually the subscribing component) so they can be removed again when it
// is hidden; adding twice for one owner replaces the first callback. The owner
// key is compared only, never dereferenced.
template <class... Args>
class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    void addCall(const void* owner, Callback fn) {
        for (auto& e : entries_)
            if (e.owner == owner) {
                e.fn = std::move(fn);
                return;
            }
        entries_.push_back({owner, std::move(fn)});
    }
    void RemoveListener(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    bool hasListener(const void* owner) const {
        return std::any_of(entries_.begin(), entries_.end(), [owner](const Entry& e) { return e.owner == owner; });
    }
    size_t listenerCount() const { return entries_.size(); }

    // Walks a copy, so a callback may add or remove listeners; one removed
    // during the walk still runs this time.
    void fire(Args... args) const {
        auto copy = entries_;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        const void* owner;
        Callback fn;
    };
    std::vector<Entry> entries_;
};

// A run-time field: scenarios read it as its number of listeners.
template <class... Args>
struct FieldTypeOf<ListenerList<Args...>> {
    struct Type : FieldType {
        Type() : FieldType(FieldKind::Event, "listener list") {}
        bool load(void*, const nlohmann::json&, LoadContext&) const override { return false; }
        std::optional<Value> get(const void* f) const override {
            return Value(int(static_cast<const ListenerList<Args...>*>(f)->listenerCount()));
        }
    };
    static const FieldType* get() {
        static Type t;
        return &t;
    }
};

}  // namespace tp
