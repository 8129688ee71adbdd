#include "modules/regex/register_types.h"

#include "core/object/class_db.h"
#include "modules/regex/regex.h"

namespace {

// The extension interface's INITIALIZATION_LEVEL_SCENE.
constexpr int INITIALIZATION_LEVEL_SCENE = 2;

} // namespace

void initialize_regex_module(int p_level) {
	if (p_level != INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ClassDB::register_class<RegExMatch>();
	ClassDB::register_class<RegEx>();
}

void uninitialize_regex_module(int p_level) {
	// The classes stay registered until the class database is torn down.
	(void)p_level;
}
