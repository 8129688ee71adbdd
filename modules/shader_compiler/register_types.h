#pragma once

#include "core/extension/qnextension.h"

// The glslang module: glslang's process-wide state lives from the core level's
// initialisation to its uninitialisation. Other levels do nothing.

void initialize_glslang_module(QNExtension::InitializationLevel p_level);
void uninitialize_glslang_module(QNExtension::InitializationLevel p_level);
