/*
 * Parses the input as JSON, makes a random change to its structure and writes the text back into
 * the same buffer. mutate refuses unparsable or deep documents, then mutateDoc lists the nodes and
 * strings with Walk, picks a target and edits it. All choices come from one generator seeded by
 * the caller, so the same input and seed give the same choices. The buffer is written only once
 * the result is known to fit, so a return of 0 leaves the input whole for the fallback.
 */
#include "JsonMutator.h"

#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

struct Walk {
    // Pointers into the document itself, good only until the first edit; mutateDoc therefore makes
    // a new Walk on each call and returns right after its edit.
    std::vector<json*> nodes;
    std::vector<std::string> strings;  // keys and string values, to reuse

    void visit(json& j) {
        nodes.push_back(&j);
        if (j.is_string()) strings.push_back(j.get<std::string>());
        if (j.is_object()) {
            for (auto& [k, v] : j.items()) {
                strings.push_back(k);
                visit(v);
            }
        } else if (j.is_array()) {
            for (auto& v : j) visit(v);
        }
    }
};

// The numbers sit just past common limits: 2147483648 is one more than a 32-bit int holds, -1e308
// is beyond float, and the largest uint64_t is beyond int64_t. The default case puts a string or
// key of the document where another type may be expected.
json replacement(std::minstd_rand& rng, const Walk& w) {
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    switch (pick(12)) {
        case 0: return nullptr;
        case 1: return bool(pick(2));
        case 2: return -1;
        case 3: return 0;
        case 4: return 2147483648LL;
        case 5: return -1e308;
        case 6: return std::numeric_limits<uint64_t>::max();
        case 7: return json::array();
        case 8: return json::object();
        case 9: return "";
        case 10: return json::array({1, 2, 3});
        default: return w.strings.empty() ? json("x") : json(w.strings[pick(w.strings.size())]);
    }
}

bool mutateDoc(json& doc, std::minstd_rand& rng) {
    Walk w;
    w.visit(doc);
    if (w.nodes.empty()) return false;
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    json& target = *w.nodes[pick(w.nodes.size())];
    switch (pick(5)) {
        case 0:
        case 1: target = replacement(rng, w); return true;
        case 2:  // drop an entry
            if (target.is_object() && !target.empty()) {
                auto it = target.begin();
                std::advance(it, long(pick(target.size())));
                target.erase(it);
                return true;
            }
            if (target.is_array() && !target.empty()) {
                target.erase(target.begin() + long(pick(target.size())));
                return true;
            }
            return false;
        case 3: {  // copy a subtree into a container
            // Copied first, because the source may be the target itself or a node that contains
            // it.
            json copy = *w.nodes[pick(w.nodes.size())];
            if (target.is_array()) {
                target.push_back(std::move(copy));
                return true;
            }
            if (target.is_object() && !w.strings.empty()) {
                target[w.strings[pick(w.strings.size())]] = std::move(copy);
                return true;
            }
            return false;
        }
        default:  // rename a key
            if (target.is_object() && !target.empty() && !w.strings.empty()) {
                auto it = target.begin();
                std::advance(it, long(pick(target.size())));
                // Taken out before the erase, which ends the iterator. If the drawn key already
                // exists, its value is replaced.
                json value = it.value();
                target.erase(it);
                target[w.strings[pick(w.strings.size())]] = std::move(value);
                return true;
            }
            return false;
    }
}

// The walk, copies and dump here recurse: a document nested deeper (such as
// the loader's 20,000-level regression) is left to libFuzzer's own mutations.
bool shallow(const json& doc, size_t limit) {
    // An explicit stack keeps this check from recursing on the very input it has to refuse. The
    // root has depth 1 and plain values count too, so with a limit of 256 a number inside 256
    // nested arrays is at depth 257 and is refused.
    std::vector<std::pair<const json*, size_t>> todo{{&doc, 1}};
    while (!todo.empty()) {
        auto [j, depth] = todo.back();
        todo.pop_back();
        if (depth > limit) return false;
        if (j->is_structured())
            for (auto& v : *j) todo.push_back({&v, depth + 1});
    }
    return true;
}

}  // namespace

size_t JsonMutator::mutate(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    json doc = json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || !shallow(doc, 256)) return 0;
    std::minstd_rand rng(seed);
    // An edit that doesn't suit its target changes nothing and returns false, such as dropping an
    // entry from a number. After four misses the document is still written back, merely
    // reformatted.
    for (int tries = 0; tries < 4; ++tries)
        if (mutateDoc(doc, rng)) break;
    std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > maxSize) return 0;
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
