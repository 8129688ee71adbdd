#pragma once

// The module list: every optional module built into the runtime, initialised and
// uninitialised level by level. Levels are numbered as the extension interface numbers
// them (0 core, 1 servers, 2 scene, 3 editor); each module acts only at its own levels.
// Start-up runs levels 0, 1, 2 and shut-down 2, 1, 0, each level once.

void initialize_module_set(int p_level);
// Visits the modules in the same order as initialize_module_set, not reversed.
void deinitialize_module_set(int p_level);
