#include "combat/spawner_columns.h"

namespace hv {

SpawnerColumns SpawnerColumns::make(uint64_t n) {
    SpawnerColumns c;
    c.lastTick.assign(n, -1);
    c.liveSince.assign(n, -1);
    c.fired.assign(n, 0);
    c.port.assign(n, 0);
    c.aliveWas.assign(n, 0);
    c.dropTick.assign(n, -1);
    return c;
}

} // namespace hv
