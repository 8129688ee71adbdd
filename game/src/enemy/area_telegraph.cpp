#include "enemy/area_telegraph.h"

#include "enemy/context.h"
#include "math/fixed.h"

namespace hv::enemy {

TelegraphRecord make_area_telegraph(int64_t r, int64_t fill_for, int64_t fill_total, int64_t dmg, int64_t flash_for,
                                    int64_t id, Vec pos) {
    TelegraphRecord telegraph;
    telegraph.body.id = id;
    telegraph.body.pos = pos;
    telegraph.body.r = r;
    telegraph.fillFor = fill_for;
    telegraph.fillTotal = fill_total;
    telegraph.dmg = dmg;
    telegraph.flashFor = flash_for;
    return telegraph;
}

bool telegraph_room(const EnemyContext& context) {
    const auto queued = static_cast<int64_t>(context.telegraphs.size());
    return wrap_add(queued, context.world_telegraphs) < context.max_telegraphs;
}

} // namespace hv::enemy
