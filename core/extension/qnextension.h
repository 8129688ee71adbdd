#pragma once

// The extension object. For now it holds the initialisation levels, which the built-in
// modules share with native extensions: one numbering for both.

class QNExtension {
public:
	// Start-up raises the level one step at a time and shut-down lowers it in reverse.
	enum InitializationLevel : int {
		INITIALIZATION_LEVEL_CORE = 0, // core classes and singletons registered
		INITIALIZATION_LEVEL_SERVERS = 1, // server classes registered
		INITIALIZATION_LEVEL_SCENE = 2, // scene classes and singletons ready
		INITIALIZATION_LEVEL_EDITOR = 3, // never requested by this runtime
	};
};
