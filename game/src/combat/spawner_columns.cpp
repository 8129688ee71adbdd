#include "combat/spawner_columns.h"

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
        !read_int_list_field(value, "spawnRetryUntil", out.spawnRetryUntil, counter)) {
        return false;
    }
    if (value.kind != ValueKind::MAP) return false;
    if (!read_int_list_field(value, "lastTick", out.lastTick, counter)) return false;
    if (!read_int_list_field(value, "liveSince", out.liveSince, counter)) return false;
    if (!read_int_list_field(value, "fired", out.fired, counter)) return false;
    if (!read_int_list_field(value, "port", out.port, counter)) return false;
    if (!read_int_list_field(value, "aliveWas", out.aliveWas, counter)) return false;
    if (!read_int_list_field(value, "dropTick", out.dropTick, counter)) return false;
    return counter == static_cast<int64_t>(value.fields.size());
}

NativeValue SpawnerColumns::write(const SpawnerColumns& columns) {
    NativeValue out = NativeValue::map();
    out.append_field("lastTick", int_list_value(columns.lastTick));
    out.append_field("liveSince", int_list_value(columns.liveSince));
    out.append_field("fired", int_list_value(columns.fired));
    out.append_field("port", int_list_value(columns.port));
    out.append_field("aliveWas", int_list_value(columns.aliveWas));
    out.append_field("dropTick", int_list_value(columns.dropTick));
    if (!columns.spawnRetryUntil.empty()) out.append_field("spawnRetryUntil", int_list_value(columns.spawnRetryUntil));
    out.sort_fields();
    return out;
}

} // namespace hv
