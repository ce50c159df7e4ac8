#pragma once
#include <cstddef>
#include <cstdint>

// Mutates JSON text as JSON: a value changes type, an entry is dropped, a
// subtree is copied elsewhere, a key is renamed to another key of the file.
// Byte mutations alone rarely turn "Text" into 5 or an object into a list,
// which is what a loader's type checks must survive. Text that does not parse
// is left to libFuzzer's own mutations.
class JsonMutator {
public:
    // libFuzzer's custom mutator contract: returns the new size, 0 to fall back.
    static size_t mutate(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
};
