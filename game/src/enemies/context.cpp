#include "enemies/context.h"

namespace hv::enemy {

namespace {

template <typename T>
uint64_t room(const std::vector<T>& list) {
    return static_cast<uint64_t>(list.capacity()) * sizeof(T);
}

// Heap storage of a text; a short text lives inside the record.
uint64_t text_room(const std::string& text) {
    const std::string empty;
    return text.capacity() > empty.capacity() ? static_cast<uint64_t>(text.capacity()) + 1 : 0;
}

// A map node holds its value and the tree's links (three pointers and a colour word).
template <typename K, typename V>
uint64_t map_room(const std::map<K, V>& map) {
    return static_cast<uint64_t>(map.size()) * (sizeof(std::pair<const K, V>) + 4 * sizeof(void*));
}

} // namespace

void EnemyContext::clear_keep_storage() {
    tuning = nullptr;
    enemies = nullptr;
    random = nullptr;
    prepared = false;
    nav_kept = false;
    bounds_kind.clear();
    ships.clear();
    ships_visible.clear();
    ships_before.clear();
    zones.clear();
    vent_channellers.clear();
    body_radius.clear();
    telegraphs.clear();
    zone_drains.clear();
}

uint64_t EnemyContext::footprint() const {
    uint64_t bytes = sizeof(EnemyContext);
    bytes += text_room(bounds_kind);
    bytes += room(ships) + room(ships_visible) + room(ships_before);
    bytes += room(zones) + room(telegraphs) + room(zone_drains);
    bytes += map_room(vent_channellers) + map_room(body_radius);
    return bytes;
}

} // namespace hv::enemy
