// The regular expression module with a pattern, a replacement and a subject from the
// input (each decoded as UTF-8): compiling any pattern is refused or works, and a compiled
// one searches and substitutes within the bounds it is given.
//
// Input: pattern and replacement as short runs (length byte, bytes), offset and end
// bytes, then the subject.

#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"
#include "modules/regex/regex.h"

#include <string>

namespace {

String text(const std::string &p_utf8) {
	String s;
	(void)string_parse_utf8(s, p_utf8.data(), int64_t(p_utf8.size()));
	return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv::get();
	FuzzInput in(p_data, p_size);
	const String pattern = text(in.take_short_string());
	const String replacement = text(in.take_short_string());
	const int offset = int(in.take_u8()) - 8;
	const int end = int(in.take_u8()) - 8;
	const std::vector<uint8_t> rest = in.take_rest();
	const String subject = text(std::string(rest.begin(), rest.end()));

	Ref<RegEx> re;
	re.instantiate();
	if (re->compile(pattern, false) != OK) {
		FUZZ_CHECK(!re->is_valid());
		return 0;
	}
	FUZZ_CHECK(re->is_valid());
	const int groups = re->get_group_count();
	FUZZ_CHECK(groups >= 0);
	for (const int from : { 0, offset }) {
		for (const int to : { -1, end }) {
			Ref<RegExMatch> match = re->search(subject, from, to);
			if (match.is_null()) {
				continue;
			}
			FUZZ_CHECK(match->get_group_count() == groups);
			const int start = match->get_start(0);
			const int stop = match->get_end(0);
			FUZZ_CHECK(0 <= start && start <= stop && stop <= subject.length());
			FUZZ_CHECK(match->get_strings().size() == groups + 1);
			FUZZ_CHECK(match->get_string(0) == subject.substr(start, stop - start));
		}
	}
	(void)re->sub(subject, replacement, false, 0, -1);
	(void)re->sub(subject, replacement, true, offset, end);
	return 0;
}
