#include <gtest/gtest.h>

#include "app/client/SaveNotice.h"
#include "platform/MemoryPreferences.h"
#include "platform/Runtime.h"

namespace tp::client {
namespace {

// A store whose last writes are not on disk yet, as after a full disk.
class UnsavedStore : public MemoryPreferences {
public:
    bool unsaved = true;
    bool hasUnsavedWrites() const override { return unsaved; }
};

TEST(SaveNotice, ShowsOnlyWhileTheStoreHoldsUnsavedWrites) {
    Runtime::Config cfg;
    auto store = std::make_unique<UnsavedStore>();
    UnsavedStore* s = store.get();
    cfg.prefs = std::move(store);
    Runtime rt(std::move(cfg));
    auto text = SaveNotice::text(rt);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Progress could not be saved"), std::string::npos);
    s->unsaved = false;
    EXPECT_FALSE(SaveNotice::text(rt));
}

}  // namespace
}  // namespace tp::client
