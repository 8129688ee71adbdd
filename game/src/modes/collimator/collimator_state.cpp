#include "modes/collimator/collimator_state.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "records/field_readers.h"

namespace hv::collimator {

namespace {

constexpr std::array<std::string_view, 12> kKeys = {"id",        "phase",     "epoch",      "phaseTick",
                                                    "passed",    "runTicks",  "parMargin",  "exitDwell",
                                                    "clearDwell", "awakePockets", "waveSeen", "openedAt"};

NativeValue bool_array(const std::vector<bool>& list) {
    NativeValue a = NativeValue::array();
    for (const bool b : list) a.items.push_back(NativeValue::boolean(b));
    return a;
}

[[nodiscard]] bool read_bools(const NativeValue* value, std::vector<bool>& out) {
    if (!value || !value->is(ValueKind::ARRAY)) return false;
    for (const NativeValue& item : value->items) {
        if (!item.is(ValueKind::BOOLEAN)) return false;
        out.push_back(item.flag != 0);
    }
    return true;
}

} // namespace

CollimatorState::~CollimatorState() = default;

std::shared_ptr<EncounterState> CollimatorState::clone() const { return std::make_shared<CollimatorState>(*this); }

bool CollimatorState::operator==(const CollimatorState& o) const {
    return id == o.id && phase == o.phase && epoch == o.epoch && phaseTick == o.phaseTick && passed == o.passed &&
           runTicks == o.runTicks && parMargin == o.parMargin && exitDwell == o.exitDwell &&
           clearDwell == o.clearDwell && awakePockets == o.awakePockets && waveSeen == o.waveSeen &&
           openedAt == o.openedAt;
}

NativeValue CollimatorState::write() const {
    NativeValue out = NativeValue::map();
    out.append_field("id", NativeValue::text(id));
    out.append_field("phase", NativeValue::integer(phase));
    out.append_field("phaseTick", NativeValue::integer(phaseTick));
    out.append_field("passed", NativeValue::integer(passed));
    out.append_field("runTicks", NativeValue::integer(runTicks));
    out.append_field("parMargin", NativeValue::integer(parMargin));
    out.append_field("exitDwell", NativeValue::integer(exitDwell));
    out.append_field("clearDwell", NativeValue::integer(clearDwell));
    out.append_field("awakePockets", bool_array(awakePockets));
    out.append_field("waveSeen", bool_array(waveSeen));
    out.append_field("openedAt", write_int_list(openedAt));
    if (epoch) out.append_field("epoch", NativeValue::integer(*epoch));
    out.sort_fields();
    return out;
}

std::shared_ptr<CollimatorState> read_collimator_state(const NativeValue& value) {
    if (!value.is(ValueKind::MAP)) return nullptr;
    const NativeValue* id = value.find("id");
    if (!id || !id->is(ValueKind::STRING) || id->str != "collimator") return nullptr;
    // Keys first: a foreign key, or one given twice, refuses the value.
    std::array<bool, kKeys.size()> seen{};
    for (const NativeField& field : value.fields) {
        const auto it = std::find(kKeys.begin(), kKeys.end(), std::string_view(field.first));
        if (it == kKeys.end()) return nullptr;
        bool& once = seen[static_cast<size_t>(it - kKeys.begin())];
        if (once) return nullptr;
        once = true;
    }
    auto state = std::make_shared<CollimatorState>();
    if (!read_integer(value, "phase", state->phase) ||
        !read_integer(value, "phaseTick", state->phaseTick) ||
        !read_integer(value, "passed", state->passed) ||
        !read_integer(value, "runTicks", state->runTicks) ||
        !read_integer(value, "parMargin", state->parMargin) ||
        !read_integer(value, "exitDwell", state->exitDwell) ||
        !read_integer(value, "clearDwell", state->clearDwell))
        return nullptr;
    if (const NativeValue* epoch = value.find("epoch")) {
        if (!epoch->is(ValueKind::INTEGER)) return nullptr;
        state->epoch = epoch->num;
    }
    if (!read_bools(value.find("awakePockets"), state->awakePockets) ||
        !read_bools(value.find("waveSeen"), state->waveSeen) ||
        !read_int_list(value, "openedAt", state->openedAt))
        return nullptr;
    return state;
}

} // namespace hv::collimator
