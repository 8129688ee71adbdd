#pragma once

// The engine singleton: the main loop's run-time settings and frame counters, a few
// start-up flags, the registry of named singleton objects, and the version data. It
// is a plain object, not part of the object model.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

#include <cstdint>

class Object;

class Engine {
public:
	struct SingletonEntry {
		StringName name;
		Object *ptr = nullptr;
		StringName class_name;
		bool user_created = false;
		bool editor_only = false;

		SingletonEntry() {}
		SingletonEntry(const StringName &p_name, Object *p_ptr, const StringName &p_class_name = StringName()) :
				name(p_name), ptr(p_ptr), class_name(p_class_name) {}
	};

private:
	static Engine *singleton;

	uint64_t frames_drawn = 0;
	uint32_t _frame_delay = 0; // milliseconds, 0 for none
	uint64_t _frame_ticks = 0;
	double _process_step = 0;
	int ips = 60;
	int _effective_ips = 60;
	double physics_jitter_fix = 0.5;
	double _fps = 1;
	int _max_fps = 0; // 0: no cap
	int _audio_output_latency = 0;
	double _effective_time_scale = 1.0;
	double _time_scale = 1.0;
	uint64_t _physics_frames = 0;
	int max_physics_steps_per_frame = 8;
	int _effective_max_physics_steps_per_frame = 8;
	double _physics_interpolation_fraction = 0.0;
	bool abort_on_gpu_errors = false;
	bool use_validation_layers = false;
	bool generate_spirv_debug_info = false;
	bool extra_gpu_memory_tracking = false;
	int32_t gpu_idx = -1;
	uint64_t _process_frames = 0;
	bool _in_physics = false;
	Vector<SingletonEntry> singletons;
	HashMap<StringName, Object *> singleton_ptrs;
	bool embedded_in_editor = false;
	bool _print_header = true;
	String write_movie_path;

	void _update_effective_values();

public:
	static Engine *get_singleton();

	virtual void set_physics_ticks_per_second(int p_ips);
	virtual int get_physics_ticks_per_second() const { return ips; }
	virtual int get_effective_physics_ticks_per_second() const { return _effective_ips; }
	virtual void set_max_physics_steps_per_frame(int p_max_physics_steps);
	virtual int get_max_physics_steps_per_frame() const { return max_physics_steps_per_frame; }
	virtual int get_effective_max_physics_steps_per_frame() const { return _effective_max_physics_steps_per_frame; }
	virtual void set_max_fps(int p_fps);
	virtual int get_max_fps() const { return _max_fps; }
	virtual void set_audio_output_latency(int p_msec) { _audio_output_latency = p_msec > 1 ? p_msec : 1; }
	virtual int get_audio_output_latency() const { return _audio_output_latency; }
	virtual double get_frames_per_second() const { return _fps; }

	void set_time_scale(double p_scale);
	double get_time_scale() const { return _time_scale; }
	double get_effective_time_scale() const { return _effective_time_scale; }
	void set_physics_jitter_fix(double p_threshold) { physics_jitter_fix = p_threshold < 0 ? 0 : p_threshold; }
	double get_physics_jitter_fix() const { return physics_jitter_fix; }
	void set_frame_delay(uint32_t p_msec) { _frame_delay = p_msec; }
	uint32_t get_frame_delay() const { return _frame_delay; }
	void set_write_movie_path(const String &p_path) { write_movie_path = p_path; }
	String get_write_movie_path() const { return write_movie_path; }
	void set_embedded_in_editor(bool p_enabled) { embedded_in_editor = p_enabled; }
	bool is_embedded_in_editor() const { return embedded_in_editor; }
	void set_print_header(bool p_enabled) { _print_header = p_enabled; }
	bool is_abort_on_gpu_errors_enabled() const { return abort_on_gpu_errors; }
	bool is_validation_layers_enabled() const { return use_validation_layers; }
	void set_validation_layers_enabled(bool p_enabled) { use_validation_layers = p_enabled; }
	bool is_generate_spirv_debug_info_enabled() const { return generate_spirv_debug_info; }
	void set_generate_spirv_debug_info_enabled(bool p_enabled) { generate_spirv_debug_info = p_enabled; }
	bool is_extra_gpu_memory_tracking_enabled() const { return extra_gpu_memory_tracking; }
	int32_t get_gpu_index() const { return gpu_idx; }
	void set_gpu_index(int32_t p_index) { gpu_idx = p_index; }

	// Frame state, written by the main loop.
	uint64_t get_frames_drawn() const { return frames_drawn; }
	void advance_frames_drawn() { frames_drawn++; }
	uint64_t get_physics_frames() const { return _physics_frames; }
	void set_physics_frames(uint64_t p_frames) { _physics_frames = p_frames; }
	uint64_t get_process_frames() const { return _process_frames; }
	void set_process_frames(uint64_t p_frames) { _process_frames = p_frames; }
	bool is_in_physics_frame() const { return _in_physics; }
	void set_in_physics_frame(bool p_in_physics) { _in_physics = p_in_physics; }
	double get_physics_interpolation_fraction() const { return _physics_interpolation_fraction; }
	void set_physics_interpolation_fraction(double p_fraction) { _physics_interpolation_fraction = p_fraction; }
	double get_process_step() const { return _process_step; }
	void set_process_step(double p_step) { _process_step = p_step; }
	uint64_t get_frame_ticks() const { return _frame_ticks; }
	void set_frame_ticks(uint64_t p_ticks) { _frame_ticks = p_ticks; }
	void set_frames_per_second(double p_fps) { _fps = p_fps; }

	// This runtime never runs as an editor.
	bool is_editor_hint() const { return false; }

	void set_print_to_stdout(bool p_enabled);
	bool is_printing_to_stdout() const;
	void set_print_error_messages(bool p_enabled);
	bool is_printing_error_messages() const;
	void print_header_line(const String &p_string) const;
	void print_header_line_rich(const String &p_string) const;

	// Named singletons.
	void add_singleton(const SingletonEntry &p_singleton);
	bool has_singleton(const StringName &p_name) const { return singleton_ptrs.has(p_name); }
	Object *get_singleton_object(const StringName &p_name) const;
	bool is_singleton_user_created(const StringName &p_name) const;
	bool is_singleton_editor_only(const StringName &p_name) const;
	void remove_singleton(const StringName &p_name);
	void list_singletons(Vector<SingletonEntry> &r_singletons) const;

	// Version and credits.
	Dictionary get_version_info() const;
	Dictionary get_author_info() const;
	Dictionary get_donor_info() const;
	Array get_copyright_info() const;
	Dictionary get_license_info() const;
	String get_license_text() const;
	String get_architecture_name() const { return "x86_64"; }

	Engine();
	virtual ~Engine();
	Engine(const Engine &) = delete;
	Engine &operator=(const Engine &) = delete;
};
