#include "enemy/support_ops.h"

namespace hv::enemy {

const SolidBody* usable_body(const EnemyContext& context, int64_t id) {
    if (id == -1) return nullptr;
    for (const SolidBody& body : context.solid_bodies) {
        if (body.id == id && !body.struck && body.r >= 1) return &body;
    }
    return nullptr;
}

} // namespace hv::enemy
