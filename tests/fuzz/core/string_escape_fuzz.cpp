// Escape decoding of any text (decoded from the input as UTF-8): C escapes, XML entities
// and percent-encoding. The escapers' output decodes back to the text escaped (for C
// escapes: text without backslashes).

#include "core/string/ustring.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv::get();
	String s;
	(void)string_parse_utf8(s, reinterpret_cast<const char *>(p_data), int64_t(p_size));

	(void)s.c_unescape();
	// C unescaping replaces one kind of sequence after another over the whole text, so a
	// backslash before an escape letter does not come back; only text without backslashes does.
	if (s.find("\\") == -1) {
		FUZZ_CHECK(s.c_escape().c_unescape() == s);
	}
	(void)s.c_escape_multiline();
	(void)s.json_escape();

	(void)s.xml_unescape();
	FUZZ_CHECK(s.xml_escape(false).xml_unescape() == s);
	FUZZ_CHECK(s.xml_escape(true).xml_unescape() == s);

	(void)s.uri_decode();
	(void)s.uri_file_decode();
	FUZZ_CHECK(s.uri_encode().uri_decode() == s);

	FUZZ_CHECK(s.quote().unquote() == s);
	(void)s.unquote();
	(void)s.dedent();
	(void)s.validate_filename();
	(void)s.validate_node_name();
	(void)s.validate_unicode_identifier();
	return 0;
}
