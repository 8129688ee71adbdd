#pragma once

// Start-up and shut-down of the core classes and their script singletons, in the
// fixed order the start-up sequence calls them.

// Registers the core classes that exist so far and creates the objects they own
// (the Time singleton, the script-facing OS and Engine services, the resource-id registry
// and the process-wide worker thread pool, not started yet).
void register_core_classes();
// Defines the core project settings (network limits, certificate bundle, worker pool);
// the project settings store must exist.
void define_core_settings();
// Publishes "Engine", "OS" (the script-facing services) and "Time" in the engine's singleton
// registry; the engine object must exist.
void register_early_singletons();
// Publishes "ResourceUID" and "WorkerThreadPool" when they exist.
void register_service_singletons();
// Deletes the objects made by register_core_classes, then frees the class database.
void unregister_core_classes();
