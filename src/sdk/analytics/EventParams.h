#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tp::analytics {

// A typed value an event carries beside its name. Whole numbers stay whole
// in the file so a query can sum them exactly.
using ParamValue = std::variant<bool, int64_t, double, std::string>;

struct EventParam {
    std::string key;
    ParamValue value;
};

// In the order the file shows them.
class EventParams {
public:
    EventParams& add(std::string key, bool v) { return put(std::move(key), v); }
    EventParams& add(std::string key, int v) { return put(std::move(key), int64_t(v)); }
    EventParams& add(std::string key, int64_t v) { return put(std::move(key), v); }
    EventParams& add(std::string key, double v) { return put(std::move(key), v); }
    EventParams& add(std::string key, std::string v) { return put(std::move(key), std::move(v)); }
    EventParams& add(std::string key, const char* v) { return put(std::move(key), std::string(v)); }

    const std::vector<EventParam>& items() const { return items_; }
    bool empty() const { return items_.empty(); }

private:
    EventParams& put(std::string key, ParamValue v) {
        items_.push_back({std::move(key), std::move(v)});
        return *this;
    }
    std::vector<EventParam> items_;
};

}  // namespace tp::analytics
