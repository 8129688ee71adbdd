// The binary value decoder on any bytes, built twice: objects refused (an object record must
// fail, not create anything) and objects allowed (records name classes of the class database,
// which the decoder creates and fills; HV_FUZZ_ALLOW_OBJECTS).
// A decoded value must encode, and decode back to the same value.

#include "core/io/marshalls.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/variant_fuzz.h"

#include <climits>

namespace {
#ifdef HV_FUZZ_ALLOW_OBJECTS
constexpr bool ALLOW_OBJECTS = true;
#else
constexpr bool ALLOW_OBJECTS = false;
#endif
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv &env = FuzzEngineEnv::get();
	if (ALLOW_OBJECTS) {
		env.register_core_classes_once();
	}
	if (p_size > size_t(INT_MAX)) {
		return 0;
	}
	const int objects_before = ObjectDB::get_object_count();
	Variant value;
	int used = -1;
	if (decode_variant(value, p_data, int(p_size), &used, ALLOW_OBJECTS) == OK) {
		// A byte array at the very end may lack its (up to 3) padding bytes, which the
		// count still includes.
		FUZZ_CHECK(used >= 0 && size_t(used) <= p_size + 3);
		fuzz_check_value_round_trip(value, ALLOW_OBJECTS);
	} else {
		FUZZ_CHECK(value.get_type() == Variant::TYPE_NIL);
	}
	fuzz_release(value);
	// Nothing the decoder made outlives the value.
	FUZZ_CHECK(ObjectDB::get_object_count() == objects_before);
	return 0;
}
