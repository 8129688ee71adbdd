#include <gtest/gtest.h>

#include <string>

#include "game/support/test_values.h"
#include "records/spawner_columns.h"
#include "value/json.h"

namespace hv {
namespace {

using testv::json;
using testv::text_of;

TEST(SpawnerColumnsTest, EmptyColumnsWriteSixEmptyArraysAndReadBackEqual) {
    SpawnerColumns fresh = SpawnerColumns::make(0);
    NativeValue stored = SpawnerColumns::write(fresh);
    EXPECT_EQ(text_of(stored), R"({"aliveWas":[],"dropTick":[],"fired":[],"lastTick":[],"liveSince":[],"port":[]})");
    SpawnerColumns back = SpawnerColumns::make(5);
    ASSERT_TRUE(SpawnerColumns::read(stored, back));
    EXPECT_EQ(back, fresh);
}

TEST(SpawnerColumnsTest, FreshValuesForThreeSpawners) {
    SpawnerColumns c = SpawnerColumns::make(3);
    EXPECT_EQ(text_of(SpawnerColumns::write(c)),
              R"({"aliveWas":[0,0,0],"dropTick":[-1,-1,-1],"fired":[0,0,0],"lastTick":[-1,-1,-1],)"
              R"("liveSince":[-1,-1,-1],"port":[0,0,0]})");
    EXPECT_TRUE(c.spawnRetryUntil.empty());
}

TEST(SpawnerColumnsTest, RoundTripKeepsRetryListInItsSortedPlace) {
    SpawnerColumns c = SpawnerColumns::make(2);
    c.lastTick = {7, -1};
    c.fired = {3, 0};
    c.spawnRetryUntil = {90, -1};
    NativeValue stored = SpawnerColumns::write(c);
    ASSERT_EQ(stored.fields.size(), 7u);
    EXPECT_EQ(stored.fields.back().first, "spawnRetryUntil");
    SpawnerColumns back;
    ASSERT_TRUE(SpawnerColumns::read(stored, back));
    EXPECT_EQ(back, c);
}

TEST(SpawnerColumnsTest, AcceptedForms) {
    const char* base = R"("aliveWas":[],"dropTick":[],"liveSince":[],"port":[])";
    SpawnerColumns out;
    ASSERT_TRUE(SpawnerColumns::read(json(std::string("{") + base + R"(,"fired":[],"lastTick":[],"spawnRetryUntil":[]})"), out));
    EXPECT_TRUE(out.spawnRetryUntil.empty());
    // Lengths are not compared with each other.
    ASSERT_TRUE(SpawnerColumns::read(json(std::string("{") + base + R"(,"fired":[1,2,3],"lastTick":[4,5]})"), out));
    EXPECT_EQ(out.fired, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(out.lastTick, (std::vector<int64_t>{4, 5}));
}

TEST(SpawnerColumnsTest, Refusals) {
    const char* base = R"("aliveWas":[],"dropTick":[],"liveSince":[],"port":[],"lastTick":[])";
    const std::string cases[] = {
        std::string("{") + base + R"(,"fired":[1,2.5]})",
        std::string("{") + base + R"(,"fired":[],"note":1})",
        std::string("{") + base + "}",
        std::string("{") + base + R"(,"fired":{}})",
        std::string("{") + base + R"(,"fired":[],"spawnRetryUntil":[true]})",
        std::string("{") + base + R"(,"fired":[],"spawnRetryUntil":3})",
        "[]",
        "7",
    };
    for (const std::string& text : cases) {
        SpawnerColumns out;
        EXPECT_FALSE(SpawnerColumns::read(json(text), out)) << text;
    }
}

} // namespace
} // namespace hv
