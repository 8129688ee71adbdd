#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/enemy_tuning.h"
#include "game/support/prepared_tree_sample.h"

namespace hv {
namespace {

using enemy::EnemyTuning;

// A holdout reader that hands out a marker (the record itself is the holdout
// modes' own; only its passage through the enemy reader is tested here).
struct FakeHoldout {
    std::shared_ptr<int> owner = std::make_shared<int>(7);
    int calls = 0;
    bool accept = true;

    const holdout::HoldoutPrepared* marker() const {
        return reinterpret_cast<const holdout::HoldoutPrepared*>(owner.get());
    }
    enemy::HoldoutReader reader() {
        return [this](const NativeValue&, std::shared_ptr<const holdout::HoldoutPrepared>& out, std::string& label) {
            ++calls;
            if (!accept) {
                label = "holdout::read_prepared: row";
                return false;
            }
            out = std::shared_ptr<const holdout::HoldoutPrepared>(owner, marker());
            return true;
        };
    }
};

TEST(EnemyHoldout, OnlyTheSixHoldoutIdsReadTheHoldoutData) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"slagworks", R"("slagworks")", true},
        {"last beacon", R"("last-beacon")", true},
        {"impound", R"("impound")", true},
        {"crossfire slagworks", R"("crossfire-slagworks")", true},
        {"crossfire last beacon", R"("crossfire-last-beacon")", true},
        {"crossfire impound", R"("crossfire-impound")", true},
        {"drydock", R"("drydock")", false},
        {"case matters", R"("Impound")", false},
        {"id not a text", "3", false},
    };
    for (const auto& [name, id, holdout] : cases) {
        const NativeValue tree = sample::tree_with("module.id", sample::parse(id));
        EXPECT_EQ(enemy::holdout_module_id(tree), holdout) << name;
        FakeHoldout fake;
        EnemyTuning t;
        std::string label;
        ASSERT_TRUE(enemy::read_enemy(tree, t, label, fake.reader())) << name << ": " << label;
        EXPECT_EQ(fake.calls, holdout ? 1 : 0) << name;
        EXPECT_EQ(t.holdout.get(), holdout ? fake.marker() : nullptr) << name;
    }
    EXPECT_FALSE(enemy::holdout_module_id(sample::tree_without("module.id")));
}

TEST(EnemyHoldout, AHoldoutFailureFailsTheReadWithItsLabel) {
    const NativeValue tree = sample::tree_with("module.id", sample::parse(R"("impound")"));
    FakeHoldout fake;
    EnemyTuning t;
    std::string label;
    ASSERT_TRUE(enemy::read_enemy(tree, t, label, fake.reader()));
    fake.accept = false;
    EnemyTuning kept = t;
    EXPECT_FALSE(enemy::read_enemy(tree, kept, label, fake.reader()));
    EXPECT_EQ(label, "holdout::read_prepared: row");
    EXPECT_EQ(kept.holdout, t.holdout);  // untouched
    // Without a reader the holdout data stays null.
    EXPECT_TRUE(enemy::read_enemy(tree, kept, label));
    EXPECT_EQ(kept.holdout, nullptr);
}

} // namespace
} // namespace hv
