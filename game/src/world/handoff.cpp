#include "world/handoff.h"

#include <utility>

namespace hv::tick {

std::shared_ptr<const Handoff> make_handoff(WorldState&& world, std::vector<EnemyRecord>&& enemies,
                                            std::vector<TelegraphRecord>&& telegraphs) {
    auto handoff = std::make_shared<Handoff>();
    handoff->world = std::move(world);
    handoff->enemies = std::move(enemies);
    handoff->telegraphs = std::move(telegraphs);
    return handoff;
}

} // namespace hv::tick
