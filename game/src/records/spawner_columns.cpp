#include "records/spawner_columns.h"

#include "records/solid_record.h"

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

bool SpawnerColumns::read(const NativeValue& value, SpawnerColumns& out) {
    out.spawnRetryUntil.clear();
    int64_t counter = 0;
    if (value.find("spawnRetryUntil") &&
        !native_take(value, "spawnRetryUntil", out.spawnRetryUntil, counter)) {
        return false;
    }
    if (value.kind != ValueKind::MAP) return false;
    if (!native_take(value, "lastTick", out.lastTick, counter)) return false;
    if (!native_take(value, "liveSince", out.liveSince, counter)) return false;
    if (!native_take(value, "fired", out.fired, counter)) return false;
    if (!native_take(value, "port", out.port, counter)) return false;
    if (!native_take(value, "aliveWas", out.aliveWas, counter)) return false;
    if (!native_take(value, "dropTick", out.dropTick, counter)) return false;
    return counter == static_cast<int64_t>(value.fields.size());
}

NativeValue SpawnerColumns::write(const SpawnerColumns& columns) {
    NativeValue out = NativeValue::map();
    out.append_field("lastTick", write_int_list(columns.lastTick));
    out.append_field("liveSince", write_int_list(columns.liveSince));
    out.append_field("fired", write_int_list(columns.fired));
    out.append_field("port", write_int_list(columns.port));
    out.append_field("aliveWas", write_int_list(columns.aliveWas));
    out.append_field("dropTick", write_int_list(columns.dropTick));
    if (!columns.spawnRetryUntil.empty()) out.append_field("spawnRetryUntil", write_int_list(columns.spawnRetryUntil));
    out.sort_fields();
    return out;
}

} // namespace hv
