#include "records/gaze_row.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "records/field_readers.h"

namespace hv {

namespace {

constexpr std::array<std::string_view, 13> kGazeKeys = {
    "shape", "state",     "stateFor",  "pos",          "ang",      "angVel",   "len",
    "half",  "speed",     "fillTotal", "liveTotal",    "dormantTotal", "stateTick"};

// The integer members in their read order.
struct IntegerKey {
    std::string_view key;
    int64_t Gaze::*member;
};
constexpr std::array<IntegerKey, 8> kAfterPos = {{{"ang", &Gaze::ang},
                                                  {"angVel", &Gaze::angVel},
                                                  {"len", &Gaze::len},
                                                  {"half", &Gaze::half},
                                                  {"speed", &Gaze::speed},
                                                  {"fillTotal", &Gaze::fillTotal},
                                                  {"liveTotal", &Gaze::liveTotal},
                                                  {"dormantTotal", &Gaze::dormantTotal}}};

} // namespace

ReadResult read_gaze(const NativeValue& value, Gaze& out) {
    if (!value.is(ValueKind::MAP)) return refuse("gaze: not a MAP");
    // Keys first, so a foreign key refuses the row before any field is read.
    for (const NativeField& field : value.fields) {
        if (std::find(kGazeKeys.begin(), kGazeKeys.end(), std::string_view(field.first)) == kGazeKeys.end())
            return refuse("gaze: unknown key ", field.first);
    }
    int64_t counter = 0;
    ReadResult why;
    if (!(why = native_take(value, "shape", out.shape, counter)) ||
        !(why = native_take(value, "state", out.state, counter)) ||
        !(why = native_take(value, "stateFor", out.stateFor, counter)) ||
        !(why = native_take(value, "pos", out.pos, counter)))
        return std::move(why.within("gaze"));
    for (const IntegerKey& k : kAfterPos) {
        if (!(why = native_take(value, k.key, out.*(k.member), counter))) return std::move(why.within("gaze"));
    }
    if (!(why = native_take(value, "stateTick", out.stateTick, counter))) return std::move(why.within("gaze"));
    if (out.shape != "bar" && out.shape != "cone" && out.shape != "front")
        return refuse("gaze: unknown shape ", out.shape);
    if (!native_all_taken(value, counter)) return refuse("gaze: repeated key");
    return {};
}

NativeValue write_gaze(const Gaze& gaze) {
    NativeValue out = NativeValue::map();
    out.append_field("shape", NativeValue::text(gaze.shape));
    out.append_field("state", NativeValue::integer(gaze.state));
    out.append_field("stateFor", NativeValue::integer(gaze.stateFor));
    out.append_field("pos", NativeValue::vector(gaze.pos));
    for (const IntegerKey& k : kAfterPos) out.append_field(std::string(k.key), NativeValue::integer(gaze.*(k.member)));
    if (gaze.stateTick) out.append_field("stateTick", NativeValue::integer(*gaze.stateTick));
    out.sort_fields();
    return out;
}

ReadResult read_gaze_sweep(const NativeValue& value, GazeSweep& out) {
    if (!value.is(ValueKind::MAP)) return refuse("gaze sweep: not a MAP");
    if (value.fields.size() != 3) return refuse("gaze sweep: not exactly three fields");
    int64_t counter = 0;
    ReadResult why;
    if (!(why = native_take(value, "drive", out.drive, counter)) ||
        !(why = native_take(value, "until", out.until, counter)) ||
        !(why = native_take(value, "last", out.last, counter)))
        return std::move(why.within("gaze sweep"));
    return {};
}

NativeValue write_gaze_sweep(const GazeSweep& sweep) {
    NativeValue out = NativeValue::map();
    out.append_field("drive", NativeValue::integer(sweep.drive));
    out.append_field("until", NativeValue::integer(sweep.until));
    out.append_field("last", NativeValue::integer(sweep.last));
    out.sort_fields();
    return out;
}

} // namespace hv
