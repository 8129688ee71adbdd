#include "modules/register_module_types.h"

#include "modules/regex/register_types.h"
#include "modules/shader_compiler/register_types.h"

// The fixed order is bcdec, qnscript, glslang, jpg, mbedtls, ogg, regex, text_server_adv,
// visual_shader, vorbis, webp, websocket; a module joins at its place once it is built.
// The level is passed through untested: each module ignores the levels it does not act at.

void initialize_module_set(QNExtension::InitializationLevel p_level) {
	initialize_glslang_module(p_level);
	initialize_regex_module(p_level);
}

void deinitialize_module_set(QNExtension::InitializationLevel p_level) {
	uninitialize_glslang_module(p_level);
	uninitialize_regex_module(p_level);
}
