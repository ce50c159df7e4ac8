#include <gtest/gtest.h>

#include "app/client/FontLocator.h"

namespace tp::client {
namespace {

TEST(FontLocatorTest, TheUiFontIsFoundByFamilyAndMustDrawEveryCharacterAsked) {
    // DejaVu comes with the game's dependencies.
    auto dejaVu = FontLocator::find(FontLocator::uiFamilies(), U"äßçñãЖя");
    ASSERT_TRUE(dejaVu);
    EXPECT_NE(dejaVu->find("DejaVuSans-Bold"), std::string::npos) << *dejaVu;
    // No installed font draws a private-use character: nothing is better than a font that shows boxes.
    EXPECT_FALSE(FontLocator::find({"DejaVu Sans", "sans-serif"}, U"\U0010FFFD"));
}

}  // namespace
}  // namespace tp::client
