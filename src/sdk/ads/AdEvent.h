#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tp::ads {

// An SDK event: a list of listeners, added with add() or +=. Listeners added
// while the event is being raised are called from the next raise on.
template <class... Args>
class AdEvent {
public:
    using Listener = std::function<void(Args...)>;

    void add(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    AdEvent& operator+=(Listener listener) {
        add(std::move(listener));
        return *this;
    }
    void clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    std::size_t size() const { return listeners_.size(); }

    void invoke(Args... args) const {
        const auto listeners = listeners_;  // a listener may add or clear listeners
        for (const auto& l : listeners) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace tp::ads
