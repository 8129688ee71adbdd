// The parsers of small values written as text (decoded from the input as UTF-8): IP
// addresses, colour codes and names, node paths, key names and resource ids. What a
// parser accepts prints as text that parses back to the same value.

#include "core/io/ip_address.h"
#include "core/io/resource_uid.h"
#include "core/math/color.h"
#include "core/os/keyboard.h"
#include "core/string/node_path.h"
#include "core/string/ustring.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv &env = FuzzEngineEnv::get();
	env.register_core_classes_once();
	String s;
	(void)string_parse_utf8(s, reinterpret_cast<const char *>(p_data), int64_t(p_size));

	const IPAddress ip(s);
	FUZZ_CHECK(IPAddress::is_valid_address_string(s) == (ip.is_valid() && !ip.is_wildcard()));
	if (ip.is_valid() && !ip.is_wildcard()) {
		FUZZ_CHECK(IPAddress(String(ip)) == ip);
	}

	if (Color::html_is_valid(s)) {
		const String code = Color::html(s).to_html(true);
		FUZZ_CHECK(Color::html(code).to_html(true) == code);
	}
	const int named = Color::named_color_index(s);
	if (named >= 0) {
		FUZZ_CHECK(Color::named_color_index(Color::get_named_color_name(named)) == named);
	}
	(void)Color::from_string(s, Color());

	const NodePath path(s);
	FUZZ_CHECK(NodePath(String(path)) == path);
	(void)path.get_concatenated_names();
	(void)path.get_concatenated_subnames();

	// Modifiers without a key print as their names alone, which read back as modifier keys.
	const Key key = key_code_from_string(s);
	if ((key & KEY_CODE_MASK) != 0 || key == KEY_NONE) {
		FUZZ_CHECK(key_code_from_string(key_code_to_string(key)) == key);
	}

	const ResourceUID *uids = ResourceUID::get_singleton();
	FUZZ_CHECK(uids != nullptr);
	const ResourceUID::ID id = uids->text_to_id(s);
	if (id != ResourceUID::INVALID_ID) {
		FUZZ_CHECK(uids->text_to_id(uids->id_to_text(id)) == id);
	}
	(void)ResourceUID::uid_to_path(s);
	(void)ResourceUID::ensure_path(s);
	return 0;
}
