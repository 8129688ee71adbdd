#pragma once

#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"
#include "core/os/memory.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>

class Variant;

// The engine's one interface to byte files. Concrete classes supply the byte transfers,
// positioning and path queries; this base supplies the path forms, the factory table
// and every typed read and write on top of them.
class FileAccess : public RefCounted {
	QNCLASS(FileAccess, RefCounted);

	// Forward the path attributes to the file they wrap.
	friend class FileAccessCompressed;
	friend class FileAccessEncrypted;

public:
	enum AccessType : int32_t {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_PIPE,
		ACCESS_MAX,
	};

	enum ModeFlags : int32_t {
		READ = 1,
		WRITE = 2,
		READ_WRITE = 3,
		WRITE_READ = 7,
		SKIP_PACK = 16,
	};

	enum UnixPermissionFlags : uint32_t {
		UNIX_EXECUTE_OTHER = 0x001,
		UNIX_WRITE_OTHER = 0x002,
		UNIX_READ_OTHER = 0x004,
		UNIX_EXECUTE_GROUP = 0x008,
		UNIX_WRITE_GROUP = 0x010,
		UNIX_READ_GROUP = 0x020,
		UNIX_EXECUTE_OWNER = 0x040,
		UNIX_WRITE_OWNER = 0x080,
		UNIX_READ_OWNER = 0x100,
		UNIX_RESTRICTED_DELETE = 0x200,
		UNIX_SET_GROUP_ID = 0x400,
		UNIX_SET_USER_ID = 0x800,
	};

	// The modes of the compression facility, for compressed files.
	enum CompressionMode : int32_t {
		COMPRESSION_FASTLZ = 0,
		COMPRESSION_DEFLATE = 1,
		COMPRESSION_ZSTD = 2,
		COMPRESSION_GZIP = 3,
		COMPRESSION_BROTLI = 4,
	};

	typedef Ref<FileAccess> (*CreateFunc)();

private:
	static CreateFunc create_func[ACCESS_MAX];
	static bool save_and_swap_enabled;

	bool big_endian = false;
	bool real_is_double = false;
	AccessType _access_type = ACCESS_FILESYSTEM;
	bool is_temp_file = false;
	bool temp_keep_after_use = false;
	String temp_path;

	static Ref<FileAccess> _open(const String &p_path, int p_mode_flags, Error *r_error);

	// Script glue: enum-typed openers and the statics that keep the calling thread's
	// open error, and the older signatures kept for extensions.
	static Ref<FileAccess> _open_bind(const String &p_path, ModeFlags p_mode_flags);
	static Ref<FileAccess> _open_encrypted_bind(const String &p_path, ModeFlags p_mode_flags,
			const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv);
	static Ref<FileAccess> _open_encrypted_with_pass_bind(const String &p_path, ModeFlags p_mode_flags,
			const String &p_pass);
	static Ref<FileAccess> _open_encrypted_compat(const String &p_path, ModeFlags p_mode_flags,
			const Vector<uint8_t> &p_key);
	static Ref<FileAccess> _open_compressed_bind(const String &p_path, ModeFlags p_mode_flags,
			CompressionMode p_compress_mode);
	static Ref<FileAccess> _create_temp_bind(ModeFlags p_mode_flags, const String &p_prefix,
			const String &p_extension, bool p_keep);
	static Ref<FileAccess> _create_temp_compat(int p_mode_flags, const String &p_prefix, const String &p_extension,
			bool p_keep);
	static Vector<uint8_t> _get_file_as_bytes_bind(const String &p_path);
	static String _get_file_as_string_bind(const String &p_path);
	static UnixPermissionFlags _get_unix_permissions_bind(const String &p_file);
	static Error _set_unix_permissions_bind(const String &p_file, UnixPermissionFlags p_permissions);
	Vector<uint8_t> _get_buffer_bind(int64_t p_length) const { return get_buffer(p_length); }
	bool _store_buffer_bind(const Vector<uint8_t> &p_buffer) { return store_buffer(p_buffer); }
	void _store_8_compat(uint8_t p_dest) { store_8(p_dest); }
	void _store_16_compat(uint16_t p_dest) { store_16(p_dest); }
	void _store_32_compat(uint32_t p_dest) { store_32(p_dest); }
	void _store_64_compat(uint64_t p_dest) { store_64(p_dest); }
	void _store_half_compat(float p_dest) { store_half(p_dest); }
	void _store_float_compat(float p_dest) { store_float(p_dest); }
	void _store_double_compat(double p_dest) { store_double(p_dest); }
	void _store_real_compat(float p_dest) { store_real(p_dest); }
	void _store_buffer_compat(const Vector<uint8_t> &p_buffer);
	void _store_line_compat(const String &p_line) { store_line(p_line); }
	void _store_csv_line_compat(const Vector<String> &p_values, const String &p_delim) {
		store_csv_line(p_values, p_delim);
	}
	void _store_string_compat(const String &p_string) { store_string(p_string); }
	void _store_pascal_string_compat(const String &p_string) { store_pascal_string(p_string); }
	void _store_var_compat(const Variant &p_var, bool p_full_objects) { store_var(p_var, p_full_objects); }
	String _get_as_text_compat(bool p_skip_cr) const;

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();

	AccessType get_access_type() const { return _access_type; }

	virtual uint32_t _get_unix_permissions(const String &p_file) = 0;
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) = 0;
	virtual bool _get_hidden_attribute(const String &p_file) = 0;
	virtual Error _set_hidden_attribute(const String &p_file, bool p_hidden) = 0;
	virtual bool _get_read_only_attribute(const String &p_file) = 0;
	virtual Error _set_read_only_attribute(const String &p_file, bool p_ro) = 0;
	virtual Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name);
	virtual Error _set_extended_attribute(const String &p_file, const String &p_attribute_name,
			const Vector<uint8_t> &p_data);
	virtual Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name);
	virtual Vector<String> _get_extended_attributes_list(const String &p_file);

	// The host form of a path for this object's access kind. An empty result means the
	// path names nothing this kind may reach.
	virtual String fix_path(const String &p_path) const;
	[[nodiscard]] virtual Error open_internal(const String &p_path, int p_mode_flags) = 0;
	virtual uint64_t _get_modified_time(const String &p_file) = 0;
	virtual uint64_t _get_access_time(const String &p_file) = 0;
	virtual int64_t _get_size(const String &p_file) = 0;
	virtual void _set_access_type(AccessType p_access);
	// Creates p_path, which must not exist yet (not even as a link), readable and
	// writable by the owner only, and leaves it open with the mode flags. A name that
	// is already taken gives ERR_ALREADY_EXISTS. Used for temporary files.
	[[nodiscard]] virtual Error _create_exclusive(const String &p_path, int p_mode_flags);

public:
	[[nodiscard]] virtual bool is_open() const = 0;
	virtual String get_path() const { return String(); }
	virtual String get_path_absolute() const { return String(); }

	virtual void seek(uint64_t p_position) = 0;
	virtual void seek_end(int64_t p_position = 0) = 0;
	virtual uint64_t get_position() const = 0;
	virtual uint64_t get_length() const = 0;
	[[nodiscard]] virtual bool eof_reached() const = 0;

	virtual uint8_t get_8() const;
	virtual uint16_t get_16() const;
	virtual uint32_t get_32() const;
	virtual uint64_t get_64() const;
	virtual float get_half() const;
	virtual float get_float() const;
	virtual double get_double() const;
	virtual float get_real() const;

	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const = 0;
	virtual String get_line() const;
	virtual String get_token() const;
	virtual Vector<String> get_csv_line(const String &p_delim = ",") const;
	virtual String get_as_utf8_string() const;

	virtual void set_big_endian(bool p_big_endian) { big_endian = p_big_endian; }
	bool is_big_endian() const { return big_endian; }
	void set_real_is_double(bool p_real_is_double) { real_is_double = p_real_is_double; }

	[[nodiscard]] virtual Error get_error() const = 0;
	virtual Error resize(int64_t p_length) = 0;
	virtual void flush() = 0;

	virtual bool store_8(uint8_t p_dest);
	virtual bool store_16(uint16_t p_dest);
	virtual bool store_32(uint32_t p_dest);
	virtual bool store_64(uint64_t p_dest);
	virtual bool store_half(float p_dest);
	virtual bool store_float(float p_dest);
	virtual bool store_double(double p_dest);
	virtual bool store_real(float p_real);

	virtual bool store_string(const String &p_string);
	virtual bool store_line(const String &p_line);
	virtual bool store_csv_line(const Vector<String> &p_values, const String &p_delim = ",");
	virtual bool store_pascal_string(const String &p_string);
	virtual String get_pascal_string();

	// Length-prefixed records of the binary value encoding.
	bool store_var(const Variant &p_var, bool p_full_objects = false);
	// Nil after a report when the record is cut short or does not decode.
	Variant get_var(bool p_allow_objects = false) const;

	virtual bool store_buffer(const uint8_t *p_src, uint64_t p_length) = 0;

	virtual void close() = 0;
	[[nodiscard]] virtual bool file_exists(const String &p_name) = 0;
	[[nodiscard]] virtual Error reopen(const String &p_path, int p_mode_flags);

	// Byte-vector forms (not virtual).
	Vector<uint8_t> get_buffer(int64_t p_length) const;
	bool store_buffer(const Vector<uint8_t> &p_buffer);
	// The whole file as text, keeping the position.
	String get_as_text() const;

	static Ref<FileAccess> create(AccessType p_access);
	static Ref<FileAccess> create_for_path(const String &p_path);
	static CreateFunc get_create_func(AccessType p_access) { return create_func[p_access]; }
	static void set_create_func(AccessType p_access, CreateFunc p_func);
	template <typename T>
	static void make_default(AccessType p_access) {
		set_create_func(p_access, _create_builtin<T>);
	}

	[[nodiscard]] static bool exists(const String &p_name);
	static Ref<FileAccess> open(const String &p_path, int p_mode_flags, Error *r_error = nullptr);
	// The opener that scripts reach: keeps the code for get_open_error.
	static Ref<FileAccess> _open_scripted(const String &p_path, int p_mode_flags);
	[[nodiscard]] static Error get_open_error();
	// A block-compressed file with the magic "QCPF" and 4096-byte blocks; p_compress_mode
	// is used for writing (readers take the mode from the file). Keeps the code for
	// get_open_error.
	static Ref<FileAccess> open_compressed(const String &p_path, int p_mode_flags,
			CompressionMode p_compress_mode = COMPRESSION_FASTLZ);
	// An AES-256 encrypted file with the magic "QNEC", written when the flags are exactly
	// WRITE and read otherwise. The key is 32 bytes; an empty IV makes a random one. Keep
	// the code for get_open_error.
	static Ref<FileAccess> open_encrypted(const String &p_path, int p_mode_flags, const Vector<uint8_t> &p_key,
			const Vector<uint8_t> &p_iv = Vector<uint8_t>());
	static Ref<FileAccess> open_encrypted_with_pass(const String &p_path, int p_mode_flags, const String &p_pass);

	static Ref<FileAccess> create_temp(int p_mode_flags, const String &p_prefix = String(),
			const String &p_extension = String(), bool p_keep = false, Error *r_error = nullptr);

	static Vector<uint8_t> get_file_as_bytes(const String &p_path, Error *r_error = nullptr);
	static String get_file_as_string(const String &p_path, Error *r_error = nullptr);
	static String get_md5(const String &p_file);
	static String get_sha256(const String &p_file);

	static uint64_t get_modified_time(const String &p_file);
	static uint64_t get_access_time(const String &p_file);
	static int64_t get_size(const String &p_file);
	static uint32_t get_unix_permissions(const String &p_file);
	static Error set_unix_permissions(const String &p_file, uint32_t p_permissions);
	static bool get_hidden_attribute(const String &p_file);
	static Error set_hidden_attribute(const String &p_file, bool p_hidden);
	static bool get_read_only_attribute(const String &p_file);
	static Error set_read_only_attribute(const String &p_file, bool p_ro);
	static Vector<uint8_t> get_extended_attribute(const String &p_file, const String &p_attribute_name);
	static String get_extended_attribute_string(const String &p_file, const String &p_attribute_name);
	static Error set_extended_attribute(const String &p_file, const String &p_attribute_name,
			const Vector<uint8_t> &p_data);
	static Error set_extended_attribute_string(const String &p_file, const String &p_attribute_name,
			const String &p_data);
	static Error remove_extended_attribute(const String &p_file, const String &p_attribute_name);
	static Vector<String> get_extended_attributes_list(const String &p_file);

	// Writes to a temporary next to the target and swaps it in on close; read at open.
	static void set_save_and_swap_enabled(bool p_enabled) { save_and_swap_enabled = p_enabled; }
	static bool is_save_and_swap_enabled() { return save_and_swap_enabled; }

	virtual ~FileAccess();

private:
	template <typename T>
	static Ref<FileAccess> _create_builtin() {
		T *object = memnew(T);
		object_initialize_instance(object);
		return Ref<FileAccess>(object);
	}
};

VARIANT_ENUM_CAST(FileAccess::ModeFlags)
VARIANT_ENUM_CAST(FileAccess::CompressionMode)
VARIANT_BITFIELD_CAST(FileAccess::UnixPermissionFlags)
