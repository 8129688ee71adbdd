#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "records/gaze_row.h"

namespace hv {
namespace {

using namespace testv;

Gaze sample_gaze() {
    Gaze g;
    g.shape = "cone";
    g.state = 1;
    g.stateFor = 7;
    g.pos = {3 * kOne, -2 * kOne};
    g.ang = 4096;
    g.angVel = -12;
    g.len = 40 * kOne;
    g.half = 5 * kOne;
    g.speed = 0;
    g.fillTotal = 30;
    g.liveTotal = 90;
    g.dormantTotal = -4;  // negative totals are kept as they are
    g.stateTick = 120;
    return g;
}

TEST(GazeRow, RoundTripInCanonicalOrder) {
    for (const bool with_tick : {true, false}) {
        Gaze g = sample_gaze();
        if (!with_tick) g.stateTick.reset();
        const NativeValue v = write_gaze(g);
        std::vector<std::string> want = {"ang",  "angVel",    "dormantTotal", "fillTotal", "half",
                                         "len",  "liveTotal", "pos",          "shape",     "speed",
                                         "state", "stateFor"};
        if (with_tick) want.push_back("stateTick");
        EXPECT_EQ(keys(v), want);
        Gaze back;
        ASSERT_TRUE(read_gaze(v, back)) << read_gaze(v, back).reason();
        EXPECT_EQ(back, g);
    }
}

TEST(GazeRow, RefusesMalformedRows) {
    const NativeValue good = write_gaze(sample_gaze());
    NativeValue repeated = good;
    repeated.append_field("ang", I(1));
    const struct {
        const char* name;
        NativeValue value;
    } cases[] = {
        {"not a map", A({})},
        {"unknown shape", with(good, "shape", S("ring"))},
        {"fourteenth key", with(good, "extra", I(0))},
        {"missing key", without(good, "half")},
        {"wrong kind", with(good, "pos", I(0))},
        {"stateTick not an integer", with(good, "stateTick", B(true))},
        {"repeated key", repeated},
    };
    for (const auto& c : cases) {
        Gaze out;
        EXPECT_FALSE(read_gaze(c.value, out)) << c.name;
    }
}

TEST(GazeRow, ForeignKeyRefusedBeforeAnyFieldIsRead) {
    Gaze out;
    out.shape = "untouched";
    const ReadResult r = read_gaze(with(write_gaze(sample_gaze()), "zzz", I(1)), out);
    EXPECT_FALSE(r);
    EXPECT_EQ(out.shape, "untouched");
    EXPECT_NE(r.reason().find("zzz"), std::string::npos);
}

TEST(GazeSweepRow, RoundTripAndStrictKeys) {
    const GazeSweep sweep{-2, 400, 1};
    const NativeValue v = write_gaze_sweep(sweep);
    EXPECT_EQ(keys(v), (std::vector<std::string>{"drive", "last", "until"}));
    GazeSweep back;
    ASSERT_TRUE(read_gaze_sweep(v, back));
    EXPECT_EQ(back, sweep);

    const NativeValue refused[] = {
        with(v, "more", I(0)),
        without(v, "last"),
        with(without(v, "last"), "lost", I(3)),
        with(v, "until", S("soon")),
        I(3),
    };
    for (const NativeValue& r : refused) {
        GazeSweep out;
        EXPECT_FALSE(read_gaze_sweep(r, out)) << text_of(r);
    }
}

} // namespace
} // namespace hv
