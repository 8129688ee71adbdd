#include <gtest/gtest.h>

#include <string>

#include "game/support/test_values.h"
#include "records/tally_state.h"
#include "value/json.h"

namespace hv::tally {
namespace {

using testv::json;
using testv::text_of;

const std::string kRow =
    R"({"capTick":-1,"charge":0,"dealt":4,"deaths":0,"hits":2,"kills":1,"marks":[0,0,0,0,0],"mult":1,)"
    R"("multTick":-1,"revives":0,"score":100,"shots":3,"taken":0,"touchTick":5})";

std::string state_with(const std::string& rows, const std::string& rest) {
    return R"({"legs":[],"over":false,"show":false,"ships":[)" + rows + "]" + rest + "}";
}

TEST(TallyStateTest, MakeGivesSixteenDefaultRows) {
    TallyState s = TallyState::make();
    ASSERT_EQ(s.ships.size(), 16u);
    const SeatTally& r = s.ships[15];
    EXPECT_EQ(r.mult, 1);
    EXPECT_EQ(r.touchTick, -1);
    EXPECT_EQ(r.multTick, -1);
    EXPECT_EQ(r.capTick, -1);
    EXPECT_EQ(r.marks, (std::vector<int64_t>(5, 0)));
    EXPECT_FALSE(s.show);
    EXPECT_FALSE(s.over);
    EXPECT_FALSE(s.settleFrom);
    EXPECT_TRUE(s.legs.empty());
    s.ships[1].kills = 9;
    s.resize_ships(2);
    ASSERT_EQ(s.ships.size(), 2u);
    EXPECT_EQ(s.ships[1].kills, 9);
    s.resize_ships(4);
    EXPECT_EQ(s.ships[3].mult, 1);
}

TEST(TallyStateTest, RoundTripIsByteExact) {
    const std::string stored =
        R"({"legs":[{"id":"leg-a","ships":[)" + kRow + R"(]}],"over":true,"settleFrom":40,"ships":[)" +
        kRow + "," + kRow + R"(],"show":false})";
    TallyState s;
    ASSERT_TRUE(TallyState::read(json(stored), s));
    ASSERT_EQ(s.ships.size(), 2u);
    EXPECT_EQ(s.ships[0].score, 100);
    EXPECT_EQ(s.ships[0].touchTick, 5);
    ASSERT_EQ(s.legs.size(), 1u);
    EXPECT_EQ(s.legs[0].id, "leg-a");
    EXPECT_EQ(s.settleFrom, 40);
    EXPECT_EQ(text_of(TallyState::write(s)), stored);
}

TEST(TallyStateTest, UnknownKeysAreCarriedAtEveryLevel) {
    std::string row = kRow;
    row.insert(1, R"("bonus":12,)");
    const std::string stored = R"({"aaa":"x","legs":[{"id":"l","note":[1],"ships":[]}],"over":false,"ships":[)" +
                               row + R"(],"show":true,"zzz":{"k":1}})";
    TallyState s;
    ASSERT_TRUE(TallyState::read(json(stored), s));
    ASSERT_EQ(s.ships[0].extras.size(), 1u);
    EXPECT_EQ(s.ships[0].extras[0].first, "bonus");
    EXPECT_EQ(s.legs[0].extras.size(), 1u);
    EXPECT_EQ(s.extras.size(), 2u);
    EXPECT_EQ(text_of(TallyState::write(s)), stored);
}

TEST(TallyStateTest, MarksOfAnyLengthAndEmptyLegs) {
    std::string row = kRow;
    row.replace(row.find("[0,0,0,0,0]"), 11, "[1,2,3,4,5,6,7]");
    TallyState s;
    ASSERT_TRUE(TallyState::read(json(state_with(row, "")), s));
    EXPECT_EQ(s.ships[0].marks.size(), 7u);
    const std::string out = text_of(TallyState::write(s));
    EXPECT_NE(out.find(R"("marks":[1,2,3,4,5,6,7])"), std::string::npos);
    EXPECT_NE(out.find(R"("legs":[])"), std::string::npos);
    EXPECT_EQ(out.find("settleFrom"), std::string::npos);
}

TEST(TallyStateTest, Refusals) {
    std::string no_cap = kRow;
    no_cap.erase(no_cap.find(R"("capTick":-1,)"), 13);
    std::string text_mark = kRow;
    text_mark.replace(text_mark.find("[0,0,0,0,0]"), 11, R"([0,"a"])");
    const std::string cases[] = {
        state_with(kRow, R"(,"settleFrom":null)"),
        state_with(kRow, R"(,"settleFrom":1.5)"),
        state_with(no_cap, ""),
        state_with(text_mark, ""),
        state_with("7", ""),
        R"({"legs":[{"id":"l"}],"over":false,"show":false,"ships":[]})",
        R"({"legs":[{"ships":[]}],"over":false,"show":false,"ships":[]})",
        R"({"legs":[{"id":3,"ships":[]}],"over":false,"show":false,"ships":[]})",
        R"({"legs":[5],"over":false,"show":false,"ships":[]})",
        R"({"legs":{},"over":false,"show":false,"ships":[]})",
        R"({"over":false,"show":false,"ships":[]})",
        R"({"legs":[],"over":0,"show":false,"ships":[]})",
        R"({"legs":[],"over":false,"ships":[]})",
        R"({"legs":[],"over":false,"show":false})",
        R"({"legs":[],"over":false,"show":false,"ships":{}})",
        "[]",
    };
    for (const std::string& text : cases) {
        TallyState s;
        EXPECT_FALSE(TallyState::read(json(text), s)) << text;
    }
}

TEST(TallyStateTest, CopiesAreDeep) {
    TallyState a = TallyState::make();
    a.legs.push_back(LegTally{"x", {SeatTally{}}, {}});
    TallyState b = a;
    b.ships[0].marks[2] = 4;
    b.legs[0].ships[0].kills = 3;
    EXPECT_EQ(a.ships[0].marks[2], 0);
    EXPECT_EQ(a.legs[0].ships[0].kills, 0);
}

} // namespace
} // namespace hv::tally
