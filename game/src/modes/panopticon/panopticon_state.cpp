#include "modes/panopticon/panopticon_state.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "records/field_readers.h"

namespace hv::panopticon {

namespace {

struct IntegerKey {
    std::string_view key;
    int64_t PanopticonState::*member;
};

// The integer members that travel under their own key, in read order.
constexpr std::array<IntegerKey, 41> kIntegers = {{
    {"phase", &PanopticonState::phase},
    {"gunner", &PanopticonState::gunner},
    {"gunX", &PanopticonState::gunX},
    {"gunY", &PanopticonState::gunY},
    {"gunCharge", &PanopticonState::gunCharge},
    {"laserTick", &PanopticonState::laserTick},
    {"laserShooter", &PanopticonState::laserShooter},
    {"laserFromX", &PanopticonState::laserFromX},
    {"laserFromY", &PanopticonState::laserFromY},
    {"laserToX", &PanopticonState::laserToX},
    {"laserToY", &PanopticonState::laserToY},
    {"phaseTick", &PanopticonState::phaseTick},
    {"tick", &PanopticonState::tick},
    {"squadSize", &PanopticonState::squadSize},
    {"poolSeats", &PanopticonState::poolSeats},
    {"cycle", &PanopticonState::cycle},
    {"mirrorAng", &PanopticonState::mirrorAng},
    {"emitAng", &PanopticonState::emitAng},
    {"spokeDir", &PanopticonState::spokeDir},
    {"reverseIn", &PanopticonState::reverseIn},
    {"mintIn", &PanopticonState::mintIn},
    {"armour", &PanopticonState::armour},
    {"pupil", &PanopticonState::pupil},
    {"shutter", &PanopticonState::shutter},
    {"shutterTotal", &PanopticonState::shutterTotal},
    {"wallFill", &PanopticonState::wallFill},
    {"torn", &PanopticonState::torn},
    {"relays", &PanopticonState::relays},
    {"latticeStop", &PanopticonState::latticeStop},
    {"shockR", &PanopticonState::shockR},
    {"shockFill", &PanopticonState::shockFill},
    {"shockIn", &PanopticonState::shockIn},
    {"enrageAt", &PanopticonState::enrageAt},
    {"wallR", &PanopticonState::wallR},
    {"hitTick", &PanopticonState::hitTick},
    {"wrongTick", &PanopticonState::wrongTick},
    {"burnTick", &PanopticonState::burnTick},
    {"shatterTick", &PanopticonState::shatterTick},
    {"staggerTick", &PanopticonState::staggerTick},
    {"mintTick", &PanopticonState::mintTick},
    {"killTick", &PanopticonState::killTick},
}};

// id, the integers, gunLive, the four lists, seq, slots, gazes and tolled.
constexpr size_t kFieldCount = 1 + kIntegers.size() + 1 + 4 + 4;
static_assert(kFieldCount == 51);

ReadResult read_slot(const NativeValue& value, GlyphSlot& out) {
    if (!value.is(ValueKind::MAP) || value.fields.size() != 2) return refuse("not a MAP of two fields");
    int64_t counter = 0;
    ReadResult why;
    if (!(why = native_take(value, "glyph", out.glyph, counter)) ||
        !(why = native_take(value, "color", out.color, counter)))
        return why;
    return {};
}

} // namespace

PanopticonState::~PanopticonState() = default;

std::shared_ptr<EncounterState> PanopticonState::clone() const { return std::make_shared<PanopticonState>(*this); }

NativeValue PanopticonState::write() const { return write_panopticon_state(*this); }

bool PanopticonState::operator==(const PanopticonState& o) const {
    for (const IntegerKey& k : kIntegers) {
        if (this->*(k.member) != o.*(k.member)) return false;
    }
    return id == o.id && epoch == o.epoch && gunLive == o.gunLive && seqAt == o.seqAt && mirrorHp == o.mirrorHp &&
           mirrorColor == o.mirrorColor && seqOrder == o.seqOrder && seqSlots == o.seqSlots && ringAng == o.ringAng &&
           tolled == o.tolled && slots == o.slots && gazes == o.gazes;
}

NativeValue write_panopticon_state(const PanopticonState& s) {
    NativeValue out = NativeValue::map();
    out.append_field("id", NativeValue::text(s.id));
    for (const IntegerKey& k : kIntegers) out.append_field(std::string(k.key), NativeValue::integer(s.*(k.member)));
    if (s.epoch) out.append_field("epoch", NativeValue::integer(*s.epoch));
    out.append_field("gunLive", NativeValue::boolean(s.gunLive));
    out.append_field("mirrorHp", write_int_list(s.mirrorHp));
    out.append_field("mirrorColor", write_int_list(s.mirrorColor));
    out.append_field("seqSlots", write_int_list(s.seqSlots));
    out.append_field("ringAng", write_int_list(s.ringAng));
    NativeValue seq = NativeValue::map();
    seq.append_field("at", NativeValue::integer(s.seqAt));
    seq.append_field("order", write_int_list(s.seqOrder));
    seq.sort_fields();
    out.append_field("seq", std::move(seq));
    NativeValue slots = NativeValue::array();
    for (const GlyphSlot& slot : s.slots) {
        NativeValue m = NativeValue::map();
        m.append_field("glyph", NativeValue::integer(slot.glyph));
        m.append_field("color", NativeValue::integer(slot.color));
        m.sort_fields();
        slots.items.push_back(std::move(m));
    }
    out.append_field("slots", std::move(slots));
    NativeValue gazes = NativeValue::array();
    for (const Gaze& g : s.gazes) gazes.items.push_back(write_gaze(g));
    out.append_field("gazes", std::move(gazes));
    NativeValue tolled = NativeValue::array();
    for (const bool b : s.tolled) tolled.items.push_back(NativeValue::boolean(b));
    out.append_field("tolled", std::move(tolled));
    out.sort_fields();
    return out;
}

ReadResult read_panopticon_state(const NativeValue& value, PanopticonState& out) {
    if (!value.is(ValueKind::MAP)) return refuse("panopticon state: not a MAP");
    const NativeValue* id = value.find("id");
    if (!id || !id->is(ValueKind::STRING) || id->str != "panopticon")
        return refuse("panopticon state: id is not \"panopticon\"");
    const bool has_epoch = value.find("epoch") != nullptr;
    if (value.fields.size() != kFieldCount + (has_epoch ? 1 : 0))
        return refuse("panopticon state: ", std::to_string(value.fields.size()), " fields");
    PanopticonState s;
    int64_t counter = 1;  // the id
    ReadResult why;
    for (const IntegerKey& k : kIntegers) {
        if (!(why = native_take(value, k.key, s.*(k.member), counter))) return std::move(why.within("panopticon state"));
    }
    if (!(why = native_take(value, "epoch", s.epoch, counter)) ||
        !(why = native_take(value, "gunLive", s.gunLive, counter)) ||
        !(why = native_take(value, "mirrorHp", s.mirrorHp, counter)) ||
        !(why = native_take(value, "mirrorColor", s.mirrorColor, counter)) ||
        !(why = native_take(value, "seqSlots", s.seqSlots, counter)) ||
        !(why = native_take(value, "ringAng", s.ringAng, counter)))
        return std::move(why.within("panopticon state"));

    const NativeValue* seq = find_map_field(value, "seq");
    if (!seq || seq->fields.size() != 2) return refuse("panopticon state: seq: not a MAP of two fields");
    int64_t seq_counter = 0;
    if (!(why = native_take(*seq, "at", s.seqAt, seq_counter)) ||
        !(why = native_take(*seq, "order", s.seqOrder, seq_counter)))
        return std::move(why.within("panopticon state: seq"));
    const NativeValue* slots = find_array_field(value, "slots");
    const NativeValue* gazes = find_array_field(value, "gazes");
    const NativeValue* tolled = find_array_field(value, "tolled");
    if (!slots || !gazes || !tolled) return refuse("panopticon state: slots, gazes and tolled must be ARRAYs");
    counter += 4;
    for (const NativeValue& item : slots->items) {
        GlyphSlot slot;
        if (!(why = read_slot(item, slot))) return std::move(why.within("panopticon state: slots"));
        s.slots.push_back(slot);
    }
    for (const NativeValue& item : gazes->items) {
        Gaze gaze;
        if (!(why = read_gaze(item, gaze))) return std::move(why.within("panopticon state"));
        s.gazes.push_back(std::move(gaze));
    }
    for (const NativeValue& item : tolled->items) {
        if (!item.is(ValueKind::BOOLEAN)) return refuse("panopticon state: tolled: an item is not a BOOLEAN");
        s.tolled.push_back(item.flag != 0);
    }
    if (!native_all_taken(value, counter)) return refuse("panopticon state: repeated or foreign key");
    out = std::move(s);
    return {};
}

std::shared_ptr<PanopticonState> read_panopticon_state(const NativeValue& value) {
    auto state = std::make_shared<PanopticonState>();
    if (!read_panopticon_state(value, *state)) return nullptr;
    return state;
}

} // namespace hv::panopticon
