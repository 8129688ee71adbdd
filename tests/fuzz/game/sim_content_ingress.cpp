// Content ingress: a JSON content document with integers spelled {"$int": "<digits>"}
// and points spelled {"x": .., "y": ..}. The strict pass may refuse; the lenient
// decoder never does, and on a document without a schema the two agree
// wherever the strict pass accepts.
#include <string>

#include "content/prepared_source.h"
#include "fuzz/game/sim_fuzz.h"
#include "value/json.h"

namespace {

bool has_schema(const hv::NativeValue& document) {
    const hv::NativeValue* schema = document.is(hv::ValueKind::MAP) ? document.find("schema") : nullptr;
    if (schema == nullptr || !schema->is(hv::ValueKind::STRING)) return false;
    return schema->str == hv::kPreparedFlightSchema || schema->str == hv::kPreparedUnitsSchema ||
           schema->str == hv::kPreparedEnemiesSchema;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(hv::fuzz::bytes(data, size));
    hv::NativeValue document;
    std::string error;
    if (!hv::parse_json(text, document, error)) return 0;

    hv::NativeValue untouched = document;
    FUZZ_CHECK(hv::content_ingress(untouched, false));
    FUZZ_CHECK(untouched.equals(document));

    hv::NativeValue strict = document;
    const bool accepted = hv::content_ingress(strict, true);
    const hv::NativeValue lenient = hv::decode_prepared_value(document);
    if (accepted && !has_schema(document)) FUZZ_CHECK(lenient.equals(strict));
    return 0;
}
