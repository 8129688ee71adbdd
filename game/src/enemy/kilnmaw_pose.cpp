#include "enemy/kilnmaw_pose.h"

#include <algorithm>

#include "content/push_tuning.h"
#include "enemy/posed_shapes.h"
#include "geometry/placed_shape.h"
#include "enemy/siege_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

const KilnmawState& kilnmaw_state(const EnemyRecord& kilnmaw) {
    const auto* state = kilnmaw.state.get_if<KilnmawState>();
    if (kilnmaw.kind != EnemyKind::KILNMAW || !state) enemy_state_kind_error(EnemyKind::KILNMAW, kilnmaw.kind);
    return *state;
}

} // namespace

JawMotion jaw_motion(const KilnmawTuning& block) {
    return JawMotion{block.JAW_OPEN, block.JAW_RECOIL, block.JAW_TICKS, block.LUNGE_TICKS};
}

int64_t kilnmaw_jaw_angle(const EnemyRecord& kilnmaw, const JawMotion& jaw) {
    const KilnmawState& state = kilnmaw_state(kilnmaw);
    const int64_t e = std::max<int64_t>(0, wrap_sub(state.clockTick, kilnmaw.phaseTick));
    if (denied_recovery(kilnmaw)) return wrap_add(jaw.open, jaw.recoil);
    if (kilnmaw.phase == 81) {
        // Without opening ticks the jaws are open at once and a break leaves no recoil.
        if (jaw.ticks <= 0) return jaw.open;
        int64_t angle = round_div(wrap_mul(std::min(jaw.ticks, e), jaw.open), jaw.ticks);
        if (state.breakTick >= kilnmaw.phaseTick) {
            const int64_t since = std::max<int64_t>(0, wrap_sub(state.clockTick, state.breakTick));
            const int64_t left = std::max<int64_t>(0, wrap_sub(jaw.ticks, since));
            angle = wrap_add(angle, round_div(wrap_mul(left, jaw.recoil), jaw.ticks));
        }
        return angle;
    }
    if (kilnmaw.phase == 82) {
        if (jaw.lunge_ticks <= 0) return 0;
        return round_div(wrap_mul(std::max<int64_t>(0, wrap_sub(jaw.lunge_ticks, e)), jaw.open), jaw.lunge_ticks);
    }
    return 0;
}

bool kilnmaw_socket_pose(const EnemyRecord& kilnmaw, const KilnmawTuning& block, int64_t socket, SocketPose& out) {
    if (socket < 0 || static_cast<uint64_t>(socket) >= block.CRYSTAL_SOCKETS.size()) return false;
    const CrystalSocket& s = block.CRYSTAL_SOCKETS[static_cast<std::size_t>(socket)];
    if (s.jaw < 0 || static_cast<uint64_t>(s.jaw) >= block.JAW_PIVOTS.size()) return false;
    const Vec pivot = block.JAW_PIVOTS[static_cast<std::size_t>(s.jaw)];
    const int64_t jaw = kilnmaw_jaw_angle(kilnmaw, jaw_motion(block));
    const Vec a = unit_vector_at(trig_table(), angle_wrap(wrap_mul(s.side, jaw)));
    const Vec body_point = vec_add(pivot, rotate_by_facing(vec_sub(s.at, pivot), a));
    const Vec body_facing{wrap_mul(s.side, wrap_neg(a.y)), wrap_mul(s.side, a.x)};
    const Vec h = kilnmaw.facing;
    // The facing turned by v: the same products as v turned by the facing.
    auto to_world = [h](Vec v) { return rotate_by_facing(h, v); };
    out.pos = vec_add(kilnmaw.pos, to_world(body_point));
    out.facing = to_world(body_facing);
    return true;
}

std::vector<Shape> kilnmaw_posed_shapes(const EnemyRecord& kilnmaw, const KilnmawTuning& block) {
    std::vector<Shape> shapes = block.SHAPES;
    const int64_t angle = kilnmaw_jaw_angle(kilnmaw, jaw_motion(block));
    for (std::size_t jaw = 0; jaw < 2; ++jaw) {
        if (jaw + 1 >= shapes.size() || jaw >= block.JAW_PIVOTS.size()) break;
        const int64_t turn = jaw == 0 ? wrap_neg(angle) : angle;
        shapes[jaw + 1] = turn_shape_about(shapes[jaw + 1], block.JAW_PIVOTS[jaw], unit_vector_at(trig_table(), angle_wrap(turn)));
    }
    return shapes;
}

} // namespace hv::enemy
