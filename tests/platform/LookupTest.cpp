/*
 * Checks how the world finds components by type in a small family: a shared base, two registered
 * derived types, a third that stays unregistered, and an unrelated component. The fixture
 * registers its types once the base set-up has made the runtime. The test then builds objects that
 * are nested, separate and hidden, and queries them by base and by exact type.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/Object.h"
#include "platform/World.h"

namespace {

class Shape2 : public tp::Component {};
class Round : public Shape2 {
public:
    static void describe(tp::TypeBuilder<Round>&) {}
};
class Square : public Shape2 {
public:
    static void describe(tp::TypeBuilder<Square>&) {}
};
class Loose : public Shape2 {};  // never registered
class Other : public tp::Component {
public:
    static void describe(tp::TypeBuilder<Other>&) {}
};

class Lookup : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        auto& reg = tp::TypeRegistry::instance();
        reg.add<Round>("LookupRound");
        reg.add<Square>("LookupSquare");
        reg.add<Other>("LookupOther");
    }
};

// The answer per type is remembered: asking for the base first must not
// spoil the answer for a derived type (and the other way round), and a type
// never registered is still found.
TEST_F(Lookup, FindAllSeesDerivedAndUnregisteredTypesWhateverWasAskedBefore) {
    auto& a = rt->world().createObject("a");
    auto& round = a.attach<Round>();
    a.attach<Other>();
    auto& b = rt->world().createObject("b", &a);
    auto& square = b.attach<Square>();
    auto& loose = b.attach<Loose>();
    auto& hidden = rt->world().createObject("hidden");
    auto& hiddenRound = hidden.attach<Round>();
    hidden.setShown(false);

    // The second pass repeats the queries after both base and derived types have been asked for,
    // so a wrongly remembered answer from the first pass shows up here.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(rt->world().findAll<Shape2>(), (std::vector<Shape2*>{&round, &square, &loose}));
        EXPECT_EQ(rt->world().findAll<Round>(), (std::vector<Round*>{&round}));
        // Passing true adds the component on the hidden object: one Round without it, two with it.
        EXPECT_EQ(rt->world().findAll<Round>(true), (std::vector<Round*>{&round, &hiddenRound}));
        EXPECT_EQ(rt->world().findFirst<Square>(), &square);
        EXPECT_EQ(rt->world().findFirst<Loose>(), &loose);
        EXPECT_EQ(rt->world().findAll<Other>().size(), 1u);
        EXPECT_EQ(tp::World::componentAs<Shape2>(square), &square);
        EXPECT_EQ(tp::World::componentAs<Round>(square), nullptr);
    }
}

}  // namespace
