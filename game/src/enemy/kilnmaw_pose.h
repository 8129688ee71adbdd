#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"
#include "records/enemy_record.h"
#include "records/shape.h"

namespace hv::enemy {

struct KilnmawTuning;

// The jaw's motion numbers: the enemy tuning and the combat rules each hold a copy.
struct JawMotion {
    int64_t open = 0;         // angle reached at the end of the opening
    int64_t recoil = 0;       // extra angle after a crystal break, decaying over ticks
    int64_t ticks = 0;        // opening and decay time; none (0 or less) opens at once
    int64_t lunge_ticks = 0;  // closing time during the lunge
};

[[nodiscard]] JawMotion jaw_motion(const KilnmawTuning& block);

// The kilnmaw's jaw angle (angle units) from its phase clock.
[[nodiscard]] int64_t kilnmaw_jaw_angle(const EnemyRecord& kilnmaw, const JawMotion& jaw);

struct SocketPose {
    Vec pos;
    Vec facing;
};

// World pose of crystal socket i on the kilnmaw's jaws. False when the
// socket or its jaw pivot is not in the block.
[[nodiscard]] bool kilnmaw_socket_pose(const EnemyRecord& kilnmaw, const KilnmawTuning& block, int64_t socket,
                                       SocketPose& out);

// The block's SHAPES with the two jaws (items 1 and 2) turned by minus and
// plus the jaw angle about their pivots.
[[nodiscard]] std::vector<Shape> kilnmaw_posed_shapes(const EnemyRecord& kilnmaw, const KilnmawTuning& block);

} // namespace hv::enemy
