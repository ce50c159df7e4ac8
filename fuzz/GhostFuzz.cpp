// A ghost file sits in the data directory, where any bytes may stand. A file
// is read whole or refused with a reason; whatever is read writes back to a
// file that reads as the same run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "extras/GhostTrack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    auto read = trailpark::GhostTrack::decode(bytes);
    if (!read.track) {
        if (read.error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const trailpark::GhostTrack& t = *read.track;
    (void)t.at(int(size % 4000));
    auto again = trailpark::GhostTrack::decode(t.encode());
    bool same = again.track && again.track->level == t.level && again.track->milliseconds == t.milliseconds &&
                again.track->poses.size() == t.poses.size();
    for (size_t i = 0; same && i < t.poses.size(); ++i) same = again.track->poses[i].position == t.poses[i].position;
    if (!same) {
        std::fprintf(stderr, "a ghost file read and written again reads differently: %s\n", again.error.c_str());
        std::abort();
    }
    return 0;
}
