// The module's answer caches are shared by the tick and the owned-ship
// prediction, which may run on different threads; this suite runs under
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include <cstdint>
#include <atomic>
#include <memory>
#include <vector>

#include "game/support/panopticon_harness.h"
#include "game/support/threads.h"
#include "pilot/environment/bounds.h"

namespace hv::panopticon {
namespace {

using namespace test;
namespace fx = panopticon_fixture;

// One thread's walk through the shrinking wall and the phases' solid lists;
// what it saw, as radii and list sizes.
std::vector<int64_t> walk(const tick::Module& module, int64_t offset) {
    PanopticonState s = opening(module, 2);
    std::vector<int64_t> seen;
    for (int64_t i = 0; i < 400; ++i) {
        s.wallR = 300 + (i * 7 + offset) % 300;
        const auto bounds = module.bounds(s);
        const auto* circle = dynamic_cast<const CircleBounds*>(bounds.get());
        seen.push_back(circle ? circle->r : -1);
        s.phase = (i + offset) % 8;
        s.wallFill = i % 2;
        s.torn = i % 4 - 1;
        seen.push_back(static_cast<int64_t>(module.fixed_solids(s).size()));
    }
    return seen;
}

TEST(PanopticonCaches, TwoThreadsShareTheCachesSafely) {
    const auto module = build(fx::module());
    const std::vector<int64_t> alone0 = walk(*module, 0);
    const std::vector<int64_t> alone1 = walk(*module, 3);
    const auto fresh = build(fx::module());
    // The two walks overlap in radii and lists, so the threads race on
    // lookups, insertions and evictions of the same entries.
    const auto both = testt::on_threads(2, [&, n = std::make_shared<std::atomic<int>>(0)] {
        const int which = n->fetch_add(1);
        return walk(*fresh, which == 0 ? 0 : 3);
    });
    const bool first_is_0 = both[0] == alone0;
    EXPECT_TRUE(first_is_0 || both[0] == alone1);
    EXPECT_EQ(both[1], first_is_0 ? alone1 : alone0);
}

TEST(PanopticonCaches, ListsStayValidWhileOtherThreadsFill) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 1);
    const std::vector<SolidRecord>& drum = module->fixed_solids(s);
    const SolidRecord* first = drum.data();
    testt::on_threads(4, [&] {
        PanopticonState w = opening(*module, 1);
        w.phase = kWall;
        for (int64_t t = -2; t < 6; ++t) {
            w.torn = t;
            w.wallFill = t % 2;
            (void)module->fixed_solids(w);
        }
        return 0;
    });
    EXPECT_EQ(&module->fixed_solids(s), &drum);
    EXPECT_EQ(drum.data(), first);
    ASSERT_EQ(drum.size(), 1u);
    EXPECT_EQ(drum[0].body.id, -5000002);
}

} // namespace
} // namespace hv::panopticon
