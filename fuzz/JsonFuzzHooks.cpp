// libFuzzer's custom mutator for the targets that read JSON: every other
// mutation is made on the parsed document, the rest on the bytes, so text
// that no longer parses is explored too.
#include <cstddef>
#include <cstdint>

#include "JsonMutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    if (seed % 2 == 0)
        if (size_t n = JsonMutator::mutate(data, size, maxSize, seed)) return n;
    return LLVMFuzzerMutate(data, size, maxSize);
}
