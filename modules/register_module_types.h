#pragma once

#include "core/extension/qnextension.h"

// The module list: every optional module built into the runtime, initialised and
// uninitialised level by level, with the levels native extensions use. Each module
// acts only at its own levels. Start-up runs core, servers, scene and shut-down scene,
// servers, core, each level once.

void initialize_module_set(QNExtension::InitializationLevel p_level);
// Visits the modules in the same order as initialize_module_set, not reversed.
void deinitialize_module_set(QNExtension::InitializationLevel p_level);
