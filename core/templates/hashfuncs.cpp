#include "core/templates/hashfuncs.h"

#include "core/string/ustring.h"

uint32_t HashMapHasherDefault::hash(const CharString &p_cstr) {
	return hash_djb2(p_cstr.get_data());
}
