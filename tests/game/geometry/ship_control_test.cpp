#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "geometry/ship_control.h"
#include "math/fixed.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;

TEST(ControlAxes, ClampsAndSplitsTheThrustAxis) {
    struct Case {
        int64_t thrust, reverse, strafe;
        int64_t forward, backward, lateral;
    };
    const Case cases[] = {
        {kOne, kOne, 0, 0, 0, 0},
        {100000, 0, -100000, kOne, 0, -kOne},
        {-5, 0, 0, 0, 0, 0},  // negative thrust counts as none
        {0, 40000, 70000, 0, 40000, kOne},
        {30000, 10000, -12, 20000, 0, -12},
        {10000, 30000, 0, 0, 20000, 0},
        {INT64_MIN, INT64_MAX, INT64_MIN, 0, kOne, -kOne},
    };
    for (const Case& c : cases) {
        const ControlAxes a = control_axes(c.thrust, c.reverse, c.strafe);
        EXPECT_EQ(a.forward, c.forward) << c.thrust << " " << c.reverse;
        EXPECT_EQ(a.backward, c.backward) << c.thrust << " " << c.reverse;
        EXPECT_EQ(a.lateral, c.lateral) << c.strafe;
    }
}

TEST(AimDirection, LengthAndReachBounds) {
    EXPECT_FALSE(aim_direction({16383, 0}).has_value());
    EXPECT_EQ(aim_direction({16384, 0}), (Vec{kOne, 0}));
    EXPECT_FALSE(aim_direction({262145, 0}).has_value());
    EXPECT_EQ(aim_direction({0, -262144}), (Vec{0, -kOne}));
    EXPECT_FALSE(aim_direction({0, 0}).has_value());
    EXPECT_FALSE(aim_direction({INT64_MIN, 0}).has_value());
    const std::optional<Vec> d = aim_direction({3 * kOne, 4 * kOne});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, (Vec{39322, 52429}));  // (0.6, 0.8)
}

TEST(TurnHeading, ManualTurn) {
    const TrigTable& table = trig_table();
    const Vec east{kOne, 0};
    const std::optional<Vec> no_aim;
    // round_div(1 * 1, 65536) is 0: no turn at all.
    EXPECT_EQ(turn_heading(east, 1, no_aim, 1, table), east);
    const int64_t quarter = int64_t{1} << 18;
    EXPECT_EQ(turn_heading(east, kOne, no_aim, quarter, table), (Vec{0, kOne}));
    EXPECT_EQ(turn_heading(east, -kOne, no_aim, quarter, table), (Vec{0, -kOne}));
    // Deflection beyond full counts as full; half deflection turns half as far.
    EXPECT_EQ(turn_heading(east, 5 * kOne, no_aim, quarter, table), (Vec{0, kOne}));
    EXPECT_EQ(turn_heading(east, kOne / 2, no_aim, 2 * quarter, table), (Vec{0, kOne}));
    // Manual turning overrides the aim.
    EXPECT_EQ(turn_heading(east, kOne, Vec{0, -kOne}, quarter, table), (Vec{0, kOne}));
}

TEST(TurnHeading, AimTurnsOneStepOrSnaps) {
    const TrigTable& table = trig_table();
    const Vec east{kOne, 0};
    const int64_t step = 1 << 14;  // 1/64 turn
    const Vec north{0, kOne};
    const Vec stepped = turn_heading(east, 0, north, step, table);
    EXPECT_EQ(stepped, limit_turn(east, north, unit_vector_at(table, step)));
    EXPECT_GT(stepped.y, 0);
    EXPECT_LT(stepped.x, kOne);
    // An aim within one step ahead is taken as it is.
    const Vec near = vec_direction({kOne, 100});
    EXPECT_EQ(turn_heading(east, 0, near, step, table), near);
    // No turn and no aim: unchanged.
    EXPECT_EQ(turn_heading(east, 0, std::nullopt, step, table), east);
}

TEST(TurnHeadingSteps, RepeatsTheStep) {
    const Vec east{kOne, 0};
    const int64_t quarter = int64_t{1} << 18;
    EXPECT_EQ(turn_heading_steps(east, kOne, std::nullopt, quarter, 0), east);
    EXPECT_EQ(turn_heading_steps(east, kOne, std::nullopt, quarter, -3), east);
    EXPECT_EQ(turn_heading_steps(east, kOne, std::nullopt, quarter, 2), (Vec{-kOne, 0}));
    EXPECT_EQ(turn_heading_steps(east, kOne, std::nullopt, quarter, 4), east);
    // A turn ignores the aim.
    EXPECT_EQ(turn_heading_steps(east, kOne, Vec{0, -kOne}, quarter, 1), (Vec{0, kOne}));
    const TrigTable& table = trig_table();
    Vec h = east;
    for (int i = 0; i < 5; ++i) h = turn_heading(h, kOne / 3, std::nullopt, 1000, table);
    EXPECT_EQ(turn_heading_steps(east, kOne / 3, std::nullopt, 1000, 5), h);
}

TEST(TurnHeadingSteps, RawAimIsCheckedAndNormalised) {
    const Vec east{kOne, 0};
    const int64_t step = 1 << 14;
    // An aim of length 3 is normalised; enough steps reach it exactly.
    EXPECT_EQ(turn_heading_steps(east, 0, Vec{0, 3 * kOne}, step, 100), (Vec{0, kOne}));
    // A huge tick count settles without running every step.
    EXPECT_EQ(turn_heading_steps(east, 0, Vec{0, 3 * kOne}, step, INT64_MAX), (Vec{0, kOne}));
    // Too short or too far an aim means no aim.
    EXPECT_EQ(turn_heading_steps(east, 0, Vec{0, 16383}, step, 10), east);
    EXPECT_EQ(turn_heading_steps(east, 0, Vec{0, 5 * kOne}, step, 10), east);
}

TEST(TurnHeadingSteps, LongManualTurnsAreExact) {
    // A manual turn never settles; past kMaxHeadingSteps the count is reduced
    // by the cycle the headings run into, and must match the plain loop.
    const TrigTable& table = trig_table();
    const Vec start{46341, -46341};
    struct Case {
        int64_t turn;
        int64_t turn_step;
    };
    for (const Case c : {Case{kOne, 977}, Case{-kOne / 3, 5003}, Case{kOne, int64_t{1} << 18}, Case{kOne / 2, 1}}) {
        std::vector<int64_t> counts{kMaxHeadingSteps + 1, kMaxHeadingSteps + 12345, 3 * kMaxHeadingSteps + 7,
                                    (int64_t{1} << 19) + 3};
        Vec h = start;
        int64_t done = 0;
        for (const int64_t n : counts) {
            for (; done < n; ++done) h = turn_heading(h, c.turn, std::nullopt, c.turn_step, table);
            EXPECT_EQ(turn_heading_steps(start, c.turn, std::nullopt, c.turn_step, n), h)
                << c.turn << " " << c.turn_step << " " << n;
        }
        // The largest counts stay one step apart.
        const Vec before = turn_heading_steps(start, c.turn, std::nullopt, c.turn_step, INT64_MAX - 1);
        EXPECT_EQ(turn_heading(before, c.turn, std::nullopt, c.turn_step, table),
                  turn_heading_steps(start, c.turn, std::nullopt, c.turn_step, INT64_MAX))
            << c.turn << " " << c.turn_step;
    }
}

TEST(TurnHeading, HugeTurnStepDoesNotOverflow) {
    const TrigTable& table = trig_table();
    const Vec h = turn_heading({kOne, 0}, kOne, std::nullopt, INT64_MAX, table);
    // INT64_MAX units wrap to one unit short of a full turn.
    EXPECT_EQ(h, turn_heading({kOne, 0}, kOne, std::nullopt, (int64_t{1} << 20) - 1, table));
    const Vec g = turn_heading({kOne, 0}, -kOne, std::nullopt, INT64_MIN, table);
    EXPECT_GT(vec_length(g), kOne - 4);
}

TEST(ThrustVelocity, SingleAxes) {
    const Vec v{100, -100};
    const Vec east{kOne, 0};
    const Vec north{0, kOne};
    EXPECT_EQ(thrust_velocity(v, east, control_axes(0, 0, 0), 1000, 1000, kOne, kOne), v);
    EXPECT_EQ(thrust_velocity(v, east, control_axes(kOne, 0, 0), 1000, 7, kOne, kOne), (Vec{1100, -100}));
    // Reverse uses accel scaled by reverse_scale: 2000 * 0.5 * 0.5.
    EXPECT_EQ(thrust_velocity(v, east, control_axes(0, kOne / 2, 0), 9999, 2000, kOne, kOne / 2), (Vec{-400, -100}));
    // Strafe pushes along the heading turned a quarter turn left.
    EXPECT_EQ(thrust_velocity(v, east, control_axes(0, 0, kOne), 0, 1000, kOne, kOne), (Vec{100, 900}));
    EXPECT_EQ(thrust_velocity(v, north, control_axes(0, 0, kOne), 0, 1000, kOne, kOne), (Vec{-900, -100}));
    EXPECT_EQ(thrust_velocity(v, north, control_axes(0, 0, -kOne), 0, 1000, kOne / 4, kOne), (Vec{350, -100}));
}

TEST(ThrustVelocity, DiagonalIsCappedAtTheStrongerPart) {
    const Vec east{kOne, 0};
    const int64_t accel = 1000, strafe_scale = kOne;
    const int64_t forward_accel = accel;  // accel * strafe scale 1.0
    const Vec dv = thrust_velocity({0, 0}, east, control_axes(kOne, 0, kOne), forward_accel, accel, strafe_scale, kOne);
    // length 1414 > 1000: k = floor(1000*65536/1414) = 46347, each part floor(1000*46347/65536) = 707.
    EXPECT_EQ(dv, (Vec{707, 707}));
    EXPECT_NEAR(static_cast<double>(vec_length(dv)), static_cast<double>(accel), 2.0);

    // Unequal parts: the cap is the larger one.
    const Vec big = thrust_velocity({0, 0}, east, control_axes(kOne, 0, kOne / 4), 40 * kOne, 40 * kOne, kOne, kOne);
    EXPECT_LE(vec_length(big), 40 * kOne);
    EXPECT_GT(vec_length(big), 40 * kOne - 32);  // floors lose a few units
    EXPECT_GT(big.y, 0);
}

TEST(ThrustVelocity, ExtremeSettingsWrapWithoutOverflow) {
    // Two's-complement wrapping, the same on every build (and no undefined behaviour under the sanitizers).
    const Vec v = thrust_velocity({INT64_MAX, INT64_MIN}, {kOne, 0}, control_axes(kOne, 0, kOne), INT64_MIN,
                                  INT64_MAX, INT64_MAX, INT64_MIN);
    EXPECT_EQ(v, (Vec{-1, 0}));
    const Vec w = thrust_velocity({0, 0}, {INT64_MIN, INT64_MAX}, control_axes(0, kOne, -kOne), 5, INT64_MIN, 3,
                                  INT64_MAX);
    EXPECT_EQ(w, (Vec{6442450944, 2147483648}));
}

} // namespace
} // namespace hv
