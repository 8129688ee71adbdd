#include "core/io/file_access.h"

#include "core/object/class_db.h"

#include "core/config/project_settings.h"
#include "core/io/file_access_compressed.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/resource_uid.h"
#include "core/io/marshalls.h"
#include "core/io/virtual_path.h"
#include "core/os/os.h"
#include "core/variant/variant.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha256.h>

#include <cstdio>
#include <cstring>

FileAccess::CreateFunc FileAccess::create_func[ACCESS_MAX] = {};
bool FileAccess::save_and_swap_enabled = false;

static thread_local Error last_file_open_error = OK;

// Factories and opening.

Ref<FileAccess> FileAccess::create(AccessType p_access) {
	ERR_FAIL_INDEX_V(p_access, ACCESS_MAX, Ref<FileAccess>());
	ERR_FAIL_NULL_V(create_func[p_access], Ref<FileAccess>());

	Ref<FileAccess> ret = create_func[p_access]();
	ret->_set_access_type(p_access);
	return ret;
}

Ref<FileAccess> FileAccess::create_for_path(const String &p_path) {
	if (p_path.begins_with("res://") || p_path.begins_with("uid://")) {
		return create(ACCESS_RESOURCES);
	}
	if (p_path.begins_with("user://")) {
		return create(ACCESS_USERDATA);
	}
	if (p_path.begins_with("pipe://")) {
		return create(ACCESS_PIPE);
	}
	return create(ACCESS_FILESYSTEM);
}

void FileAccess::set_create_func(AccessType p_access, CreateFunc p_func) {
	ERR_FAIL_INDEX(p_access, ACCESS_MAX);
	create_func[p_access] = p_func;
}

void FileAccess::_set_access_type(AccessType p_access) {
	_access_type = p_access;
}

bool FileAccess::exists(const String &p_name) {
	// No pack file system is mounted in this build; only the disk answers.
	Ref<FileAccess> f = create_for_path(p_name);
	if (f.is_null()) {
		return false;
	}
	return f->file_exists(p_name);
}

Ref<FileAccess> FileAccess::_open(const String &p_path, int p_mode_flags, Error *r_error) {
	Ref<FileAccess> ret = create_for_path(p_path);
	if (ret.is_null()) {
		// No factory for the path's kind: nothing can open it.
		if (r_error) {
			*r_error = ERR_UNAVAILABLE;
		}
		return Ref<FileAccess>();
	}
	const Error err = ret->open_internal(p_path, p_mode_flags & ~SKIP_PACK);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		ret.unref();
	}
	return ret;
}

Ref<FileAccess> FileAccess::open(const String &p_path, int p_mode_flags, Error *r_error) {
	return _open(p_path, p_mode_flags, r_error);
}

Ref<FileAccess> FileAccess::_open_scripted(const String &p_path, int p_mode_flags) {
	Error err = OK;
	Ref<FileAccess> f = _open(p_path, p_mode_flags, &err);
	last_file_open_error = err;
	return err == OK ? f : Ref<FileAccess>();
}

Error FileAccess::get_open_error() {
	return last_file_open_error;
}

Ref<FileAccess> FileAccess::open_compressed(const String &p_path, int p_mode_flags, CompressionMode p_compress_mode) {
	Ref<FileAccessCompressed> fac;
	fac.instantiate();
	fac->configure("QCPF", Compression::Mode(p_compress_mode), 4096);
	const Error err = fac->reopen(p_path, p_mode_flags);
	last_file_open_error = err;
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return fac;
}

Ref<FileAccess> FileAccess::open_encrypted(const String &p_path, int p_mode_flags, const Vector<uint8_t> &p_key,
		const Vector<uint8_t> &p_iv) {
	Ref<FileAccess> f = _open_scripted(p_path, p_mode_flags);
	if (f.is_null()) {
		return f;
	}
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	const Error err = fae->open_and_parse(f,
			p_key, p_mode_flags == WRITE ? FileAccessEncrypted::MODE_WRITE_AES256 : FileAccessEncrypted::MODE_READ,
			true, p_iv);
	last_file_open_error = err;
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return fae;
}

Ref<FileAccess> FileAccess::open_encrypted_with_pass(const String &p_path, int p_mode_flags, const String &p_pass) {
	Ref<FileAccess> f = _open_scripted(p_path, p_mode_flags);
	if (f.is_null()) {
		return f;
	}
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	const Error err = fae->open_and_parse_password(f, p_pass,
			p_mode_flags == WRITE ? FileAccessEncrypted::MODE_WRITE_AES256 : FileAccessEncrypted::MODE_READ);
	last_file_open_error = err;
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return fae;
}

Error FileAccess::reopen(const String &p_path, int p_mode_flags) {
	return open_internal(p_path, p_mode_flags);
}

// The path registered for a "uid://" text, or empty text when the id is unknown.
static String _registered_uid_path(const String &p_uid) {
	const ResourceUID *uids = ResourceUID::get_singleton();
	if (!uids) {
		return String();
	}
	const ResourceUID::ID id = uids->text_to_id(p_uid);
	return id != ResourceUID::INVALID_ID && uids->has_id(id) ? uids->get_id_path(id) : String();
}

String FileAccess::fix_path(const String &p_path) const {
	String r_path = p_path.replace("\\", "/");
	String host;

	switch (_access_type) {
		case ACCESS_RESOURCES: {
			const ProjectSettings *settings = ProjectSettings::get_singleton();
			if (!settings) {
				return r_path;
			}
			if (r_path.begins_with("uid://")) {
				// An id names the path registered for it; an unknown id names nothing.
				r_path = _registered_uid_path(r_path);
			}
			if (r_path.begins_with("res://")) {
				const String root = settings->get_project_root_path();
				return virtual_path_globalize(r_path, "res://", root, host) ? host : String();
			}
			return r_path;
		}
		case ACCESS_USERDATA: {
			if (r_path.begins_with("user://")) {
				const String user_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
				return virtual_path_globalize(r_path, "user://", user_dir, host) ? host : String();
			}
			return r_path;
		}
		case ACCESS_FILESYSTEM:
		case ACCESS_PIPE:
		case ACCESS_MAX:
			break;
	}
	return r_path;
}

// Extended attributes: none unless the concrete class keeps them.

Vector<uint8_t> FileAccess::_get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	(void)p_file;
	(void)p_attribute_name;
	return Vector<uint8_t>();
}

Error FileAccess::_set_extended_attribute(const String &p_file, const String &p_attribute_name,
		const Vector<uint8_t> &p_data) {
	(void)p_file;
	(void)p_attribute_name;
	(void)p_data;
	return ERR_UNAVAILABLE;
}

Error FileAccess::_remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	(void)p_file;
	(void)p_attribute_name;
	return ERR_UNAVAILABLE;
}

Vector<String> FileAccess::_get_extended_attributes_list(const String &p_file) {
	(void)p_file;
	return Vector<String>();
}

Error FileAccess::_create_exclusive(const String &p_path, int p_mode_flags) {
	(void)p_path;
	(void)p_mode_flags;
	return ERR_UNAVAILABLE;
}

// Typed reads. Bytes that were not delivered count as 0.

uint8_t FileAccess::get_8() const {
	uint8_t data = 0;
	get_buffer(&data, sizeof(uint8_t));
	return data;
}

uint16_t FileAccess::get_16() const {
	uint8_t b[2] = {};
	get_buffer(b, 2);
	if (big_endian) {
		return uint16_t((uint16_t(b[0]) << 8) | b[1]);
	}
	return uint16_t((uint16_t(b[1]) << 8) | b[0]);
}

uint32_t FileAccess::get_32() const {
	uint8_t b[4] = {};
	get_buffer(b, 4);
	uint32_t v = 0;
	for (int i = 0; i < 4; i++) {
		v |= uint32_t(b[big_endian ? 3 - i : i]) << (8 * i);
	}
	return v;
}

uint64_t FileAccess::get_64() const {
	uint8_t b[8] = {};
	get_buffer(b, 8);
	uint64_t v = 0;
	for (int i = 0; i < 8; i++) {
		v |= uint64_t(b[big_endian ? 7 - i : i]) << (8 * i);
	}
	return v;
}

static float _half_to_float(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half >> 15) << 31;
	int32_t exponent = (p_half >> 10) & 0x1f;
	uint32_t mantissa = p_half & 0x3ff;
	uint32_t bits;
	if (exponent == 31) {
		bits = sign | 0x7f800000u | (mantissa << 13);
	} else if (exponent == 0 && mantissa == 0) {
		bits = sign;
	} else {
		if (exponent == 0) {
			// Subnormal: normalise so that no precision is lost.
			while (!(mantissa & 0x400)) {
				mantissa <<= 1;
				exponent--;
			}
			exponent++;
			mantissa &= 0x3ff;
		}
		bits = sign | (uint32_t(exponent + 112) << 23) | (mantissa << 13);
	}
	float f;
	memcpy(&f, &bits, sizeof(f));
	return f;
}

static uint16_t _float_to_half(float p_value) {
	uint32_t x;
	memcpy(&x, &p_value, sizeof(x));
	const uint32_t sign = (x >> 31) << 15;
	const uint32_t exponent = (x >> 23) & 0xff;
	if (exponent >= 143) {
		// 65536 and up, infinities and NaN.
		const bool nan = exponent == 255 && (x & 0x7fffff) != 0;
		return uint16_t(sign | 0x7c00 | (nan ? 0x3ff : 0));
	}
	if (exponent <= 112) {
		// Below the smallest normal half: flushed to positive zero.
		return 0;
	}
	return uint16_t(sign | ((exponent - 112) << 10) | ((x >> 13) & 0x3ff));
}

float FileAccess::get_half() const {
	return _half_to_float(get_16());
}

float FileAccess::get_float() const {
	const uint32_t bits = get_32();
	float f;
	memcpy(&f, &bits, sizeof(f));
	return f;
}

double FileAccess::get_double() const {
	const uint64_t bits = get_64();
	double d;
	memcpy(&d, &bits, sizeof(d));
	return d;
}

float FileAccess::get_real() const {
	if (real_is_double) {
		return float(get_double());
	}
	return get_float();
}

Vector<uint8_t> FileAccess::get_buffer(int64_t p_length) const {
	Vector<uint8_t> data;
	ERR_FAIL_COND_V_MSG(p_length < 0, data, "Length of buffer cannot be smaller than 0.");
	if (p_length == 0) {
		return data;
	}
	const Error err = data.resize(p_length);
	ERR_FAIL_COND_V_MSG(err != OK, data, "Can't resize data to " + String::itos(p_length) + " elements.");

	const uint64_t len = get_buffer(data.ptrw(), uint64_t(p_length));
	if (len < uint64_t(p_length)) {
		ERR_FAIL_COND_V(data.resize(int64_t(len)) != OK, Vector<uint8_t>());
	}
	return data;
}

bool FileAccess::store_buffer(const Vector<uint8_t> &p_buffer) {
	if (p_buffer.is_empty()) {
		return true;
	}
	return store_buffer(p_buffer.ptr(), uint64_t(p_buffer.size()));
}

// Collects line bytes on the stack; only long lines move to the heap.
class LineBuffer {
	static constexpr uint64_t INLINE_SIZE = 256;
	uint8_t inline_data[INLINE_SIZE];
	Vector<uint8_t> heap;
	uint8_t *data = inline_data;
	uint64_t capacity = INLINE_SIZE;
	uint64_t written = 0;

	bool grow() {
		uint64_t new_capacity = 1;
		while (new_capacity <= written) {
			new_capacity <<= 1;
		}
		if (heap.resize(int64_t(new_capacity)) != OK) {
			return false;
		}
		if (data == inline_data) {
			memcpy(heap.ptrw(), inline_data, written);
		}
		data = heap.ptrw();
		capacity = new_capacity;
		return true;
	}

public:
	void push(uint8_t p_byte) {
		if (written >= capacity) {
			ERR_FAIL_COND(!grow());
		}
		data[written++] = p_byte;
	}
	String decode() const {
		String s;
		// Bad bytes are replaced and reported.
		(void)string_parse_utf8(s, reinterpret_cast<const char *>(data), int64_t(written));
		return s;
	}
};

String FileAccess::get_line() const {
	LineBuffer line;
	uint8_t c = get_8();
	if (eof_reached()) {
		return String();
	}
	while (true) {
		if (c == 0 || c == '\n') {
			break;
		}
		if (c == '\r') {
			const uint64_t after_cr = get_position();
			c = get_8();
			if (c != '\n') {
				// A lone CR ends the line; leave what follows it unread.
				const_cast<FileAccess *>(this)->seek(after_cr - 1);
				get_8();
			}
			break;
		}
		if (get_error() != OK) {
			break;
		}
		line.push(c);
		c = get_8();
		if (eof_reached()) {
			break;
		}
	}
	return line.decode();
}

String FileAccess::get_token() const {
	LineBuffer token;
	bool collecting = false;
	while (true) {
		const uint8_t c = get_8();
		if (eof_reached()) {
			break;
		}
		if (c <= ' ') {
			if (collecting) {
				break;
			}
			continue;
		}
		collecting = true;
		token.push(c);
	}
	return token.decode();
}

String FileAccess::get_as_utf8_string() const {
	const uint64_t len = get_length();
	Vector<uint8_t> buffer;
	if (buffer.resize(int64_t(len) + 1) != OK) {
		ERR_FAIL_V_MSG(String(), "Can't resize data to " + String::num_uint64(len + 1) + " elements.");
	}
	const uint64_t r = get_buffer(buffer.ptrw(), len);
	ERR_FAIL_COND_V(r != len, String());
	buffer.write(int64_t(len)) = 0;

	String s;
	// Bad bytes are replaced and reported.
	(void)string_parse_utf8(s, reinterpret_cast<const char *>(buffer.ptr()), int64_t(len));
	return s;
}

String FileAccess::get_as_text() const {
	const uint64_t original_pos = get_position();
	FileAccess *self = const_cast<FileAccess *>(this);
	self->seek(0);
	const String text = get_as_utf8_string();
	self->seek(original_pos);
	return text;
}

// Typed writes.

bool FileAccess::store_8(uint8_t p_dest) {
	return store_buffer(&p_dest, sizeof(uint8_t));
}

bool FileAccess::store_16(uint16_t p_dest) {
	uint8_t b[2];
	for (int i = 0; i < 2; i++) {
		b[big_endian ? 1 - i : i] = uint8_t(p_dest >> (8 * i));
	}
	return store_buffer(b, 2);
}

bool FileAccess::store_32(uint32_t p_dest) {
	uint8_t b[4];
	for (int i = 0; i < 4; i++) {
		b[big_endian ? 3 - i : i] = uint8_t(p_dest >> (8 * i));
	}
	return store_buffer(b, 4);
}

bool FileAccess::store_64(uint64_t p_dest) {
	uint8_t b[8];
	for (int i = 0; i < 8; i++) {
		b[big_endian ? 7 - i : i] = uint8_t(p_dest >> (8 * i));
	}
	return store_buffer(b, 8);
}

bool FileAccess::store_half(float p_dest) {
	return store_16(_float_to_half(p_dest));
}

bool FileAccess::store_float(float p_dest) {
	uint32_t bits;
	memcpy(&bits, &p_dest, sizeof(bits));
	return store_32(bits);
}

bool FileAccess::store_double(double p_dest) {
	uint64_t bits;
	memcpy(&bits, &p_dest, sizeof(bits));
	return store_64(bits);
}

bool FileAccess::store_real(float p_real) {
	return store_float(p_real);
}

bool FileAccess::store_string(const String &p_string) {
	if (p_string.is_empty()) {
		return true;
	}
	const CharString cs = string_to_utf8(p_string);
	return store_buffer(reinterpret_cast<const uint8_t *>(cs.get_data()), uint64_t(cs.length()));
}

bool FileAccess::store_line(const String &p_line) {
	return store_string(p_line) && store_8('\n');
}

// Records.

Vector<String> FileAccess::get_csv_line(const String &p_delim) const {
	ERR_FAIL_COND_V_MSG(p_delim.length() != 1, Vector<String>(),
			"Only single character delimiters are supported to parse CSV lines.");
	ERR_FAIL_COND_V_MSG(p_delim[0] == '"', Vector<String>(),
			"The double quotation mark character (\") is not supported as a delimiter for CSV lines.");

	String line;
	// A quoted field may hold line ends: read on until the quotes pair up.
	while (!eof_reached()) {
		line += get_line() + "\n";
		int quotes = 0;
		for (int i = 0; i < line.length(); i++) {
			if (line[i] == '"') {
				quotes++;
			}
		}
		if (quotes % 2 == 0) {
			break;
		}
	}
	if (!line.is_empty()) {
		line = line.substr(0, line.length() - 1);
	}

	Vector<String> strings;
	bool in_quote = false;
	String current;
	const char32_t delim = p_delim[0];
	for (int i = 0; i < line.length(); i++) {
		const char32_t c = line[i];
		if (!in_quote && c == delim) {
			strings.push_back(current);
			current = String();
		} else if (c == '"') {
			if (in_quote && line[i + 1] == '"') {
				current += U'"';
				i++;
			} else {
				in_quote = !in_quote;
			}
		} else {
			current += c;
		}
	}
	if (in_quote) {
		WARN_PRINT("Reached end of file before closing '\"' in CSV file '" + get_path() + "'.");
	}
	strings.push_back(current);
	return strings;
}

bool FileAccess::store_csv_line(const Vector<String> &p_values, const String &p_delim) {
	ERR_FAIL_COND_V(p_delim.length() != 1, false);

	String line;
	for (int64_t i = 0; i < p_values.size(); i++) {
		String value = p_values[i];
		if (value.find("\"") != -1 || value.find(p_delim) != -1 || value.find("\n") != -1) {
			value = "\"" + value.replace("\"", "\"\"") + "\"";
		}
		if (i < p_values.size() - 1) {
			value += p_delim;
		}
		line += value;
	}
	return store_line(line);
}

bool FileAccess::store_pascal_string(const String &p_string) {
	const CharString cs = string_to_utf8(p_string);
	return store_32(uint32_t(cs.length())) &&
			store_buffer(reinterpret_cast<const uint8_t *>(cs.get_data()), uint64_t(cs.length()));
}

String FileAccess::get_pascal_string() {
	const uint32_t size = get_32();
	// The count comes from the file: never allocate more than the file still holds.
	const uint64_t length = get_length();
	const uint64_t position = get_position();
	const uint64_t remaining = position < length ? length - position : 0;
	ERR_FAIL_COND_V_MSG(size > remaining, String(),
			"Length-prefixed string of " + String::num_uint64(size) + " bytes, but only " +
					String::num_uint64(remaining) + " remain in the file.");

	Vector<uint8_t> buffer;
	ERR_FAIL_COND_V(buffer.resize(int64_t(size) + 1) != OK, String());
	const uint64_t read = get_buffer(buffer.ptrw(), size);
	String s;
	// Bad bytes are replaced and reported.
	(void)string_parse_utf8(s, reinterpret_cast<const char *>(buffer.ptr()), int64_t(read));
	return s;
}

bool FileAccess::store_var(const Variant &p_var, bool p_full_objects) {
	int len = 0;
	Error err = encode_variant(p_var, nullptr, len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, false, "Error when trying to encode Variant.");

	Vector<uint8_t> buff;
	ERR_FAIL_COND_V(buff.resize(len) != OK, false);
	int written = 0;
	err = encode_variant(p_var, buff.ptrw(), written, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, false, "Error when trying to encode Variant.");

	if (!store_32(uint32_t(len))) {
		return false;
	}
	return len == 0 || store_buffer(buff.ptr(), uint64_t(len));
}

Variant FileAccess::get_var(bool p_allow_objects) const {
	const uint32_t len = get_32();
	// The count comes from the file: a record longer than what remains is refused
	// before anything is allocated for it.
	const uint64_t length = get_length();
	const uint64_t position = get_position();
	const uint64_t remaining = position < length ? length - position : 0;
	Vector<uint8_t> buff;
	if (len <= remaining && len <= uint32_t(INT32_MAX)) {
		buff = get_buffer(int64_t(len));
	}
	if ((uint32_t)buff.size() != len) {
		error_report(__FUNCTION__, __FILE__, __LINE__,
				"Condition \"(uint32_t)buff.size() != len\" is true. Returning: Variant()");
		return Variant();
	}

	Variant v;
	const Error err = decode_variant(v, buff.ptr(), int(len), nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to encode Variant.");
	return v;
}

// Temporary files.

Ref<FileAccess> FileAccess::create_temp(int p_mode_flags, const String &p_prefix, const String &p_extension,
		bool p_keep, Error *r_error) {
	const String error_text = "Error while creating temporary file";
	if (!p_prefix.is_empty() && !p_prefix.is_valid_filename()) {
		if (r_error) {
			*r_error = ERR_FILE_BAD_PATH;
		}
		ERR_FAIL_V_MSG(Ref<FileAccess>(), error_text + ": \"" + p_prefix + "\" is not a valid prefix.");
	}
	if (!p_extension.is_empty() && !p_extension.is_valid_filename()) {
		if (r_error) {
			*r_error = ERR_FILE_BAD_PATH;
		}
		ERR_FAIL_V_MSG(Ref<FileAccess>(), error_text + ": \"" + p_extension + "\" is not a valid extension.");
	}
	const String extension = p_extension.begins_with(".") ? p_extension.substr(1) : p_extension;

	const OS *os = OS::get_singleton();
	String temp_dir = os ? os->get_temp_dir() : String("/tmp");
	const OS::DateTime dt = os ? os->get_datetime() : OS::DateTime();
	char stamp[64];
	snprintf(stamp, sizeof(stamp), "%04lld%02d%02d%02d%02d%02d", (long long)dt.year, int(dt.month), int(dt.day),
			int(dt.hour), int(dt.minute), int(dt.second));
	const String ticks = String::num_uint64(os ? os->get_ticks_usec() : 0);

	// The name is claimed by an exclusive create, so a name taken meanwhile (or planted
	// as a link) only moves on to the next attempt.
	static constexpr int MAX_ATTEMPTS = 1000;
	Error err = ERR_ALREADY_EXISTS;
	String path;
	Ref<FileAccess> f;
	for (int attempt = 0; attempt < MAX_ATTEMPTS && err == ERR_ALREADY_EXISTS; attempt++) {
		String name = p_prefix.is_empty() ? String() : p_prefix + "-";
		name += String(stamp) + ticks;
		if (attempt > 0) {
			name += String::itos(attempt);
		}
		if (!extension.is_empty()) {
			name += "." + extension;
		}
		path = temp_dir.ends_with("/") ? temp_dir + name : temp_dir + "/" + name;
		f = create_for_path(path);
		if (f.is_null()) {
			err = ERR_UNAVAILABLE;
			break;
		}
		err = f->_create_exclusive(path, p_mode_flags);
	}
	if (err != OK) {
		if (r_error) {
			*r_error = err;
		}
		ERR_FAIL_V_MSG(Ref<FileAccess>(), error_text + ": could not create \"" + path + "\".");
	}

	f->is_temp_file = true;
	f->temp_keep_after_use = p_keep;
	f->temp_path = f->get_path_absolute();
	if (r_error) {
		*r_error = OK;
	}
	return f;
}

FileAccess::~FileAccess() {
	if (is_temp_file && !temp_keep_after_use && !temp_path.is_empty()) {
		// The concrete class has closed the file by now.
		std::remove(string_to_utf8(temp_path).get_data());
	}
}

// Whole files and digests.

Vector<uint8_t> FileAccess::get_file_as_bytes(const String &p_path, Error *r_error) {
	Ref<FileAccess> f = FileAccess::open(p_path, READ, r_error);
	if (f.is_null()) {
		if (r_error) {
			return Vector<uint8_t>();
		}
		ERR_FAIL_V_MSG(Vector<uint8_t>(), "Can't open file from path '" + p_path + "'.");
	}
	Vector<uint8_t> data;
	const uint64_t length = f->get_length();
	if (data.resize(int64_t(length)) != OK) {
		if (r_error) {
			*r_error = ERR_OUT_OF_MEMORY;
		}
		ERR_FAIL_V_MSG(Vector<uint8_t>(), "Can't resize data to " + String::num_uint64(length) + " elements.");
	}
	const uint64_t read = f->get_buffer(data.ptrw(), length);
	// A file that shrank meanwhile gives only what was read, not trailing zeros.
	if (read < length) {
		ERR_FAIL_COND_V(data.resize(int64_t(read)) != OK, Vector<uint8_t>());
	}
	return data;
}

String FileAccess::get_file_as_string(const String &p_path, Error *r_error) {
	Error err = OK;
	const Vector<uint8_t> data = get_file_as_bytes(p_path, &err);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		if (r_error) {
			return String();
		}
		ERR_FAIL_V_MSG(String(), "Can't get file as string from path '" + p_path + "'.");
	}
	String s;
	// Bad bytes are replaced and reported.
	(void)string_parse_utf8(s, reinterpret_cast<const char *>(data.ptr()), data.size());
	return s;
}

template <typename Feed>
static void _hash_file(FileAccess *p_file, Feed p_feed) {
	static constexpr uint64_t CHUNK = 32768;
	uint8_t step[CHUNK];
	while (true) {
		const uint64_t br = p_file->get_buffer(step, CHUNK);
		if (br == 0) {
			break;
		}
		p_feed(step, br);
		if (br < 4096) {
			break;
		}
	}
}

String FileAccess::get_md5(const String &p_file) {
	Ref<FileAccess> f = FileAccess::open(p_file, READ);
	if (f.is_null()) {
		return String();
	}
	mbedtls_md5_context ctx;
	mbedtls_md5_init(&ctx);
	mbedtls_md5_starts_ret(&ctx);
	_hash_file(f.ptr(), [&](const uint8_t *p_data, uint64_t p_len) { mbedtls_md5_update_ret(&ctx, p_data, p_len); });
	unsigned char hash[16];
	mbedtls_md5_finish_ret(&ctx, hash);
	mbedtls_md5_free(&ctx);
	return String::hex_encode_buffer(hash, 16);
}

String FileAccess::get_sha256(const String &p_file) {
	Ref<FileAccess> f = FileAccess::open(p_file, READ);
	if (f.is_null()) {
		return String();
	}
	mbedtls_sha256_context ctx;
	mbedtls_sha256_init(&ctx);
	mbedtls_sha256_starts_ret(&ctx, 0);
	_hash_file(f.ptr(),
			[&](const uint8_t *p_data, uint64_t p_len) { mbedtls_sha256_update_ret(&ctx, p_data, p_len); });
	unsigned char hash[32];
	mbedtls_sha256_finish_ret(&ctx, hash);
	mbedtls_sha256_free(&ctx);
	return String::hex_encode_buffer(hash, 32);
}

// Path queries. No pack file system is mounted in this build, so every query goes to
// the object for the path's kind.

#define FA_FOR_PATH_OR_FAIL(m_retval, m_text)                                                                   \
	Ref<FileAccess> fa = create_for_path(p_file);                                                              \
	if (fa.is_null()) {                                                                                        \
		error_report_with_string_message(__FUNCTION__, __FILE__, __LINE__,                                     \
				"Condition \"fa.is_null()\" is true. Returning: " m_text,                                      \
				"Cannot create FileAccess for path '" + p_file + "'.");                                        \
		return m_retval;                                                                                       \
	} else                                                                                                     \
		((void)0)

uint64_t FileAccess::get_modified_time(const String &p_file) {
	FA_FOR_PATH_OR_FAIL(0, "0");
	return fa->_get_modified_time(p_file);
}

uint64_t FileAccess::get_access_time(const String &p_file) {
	FA_FOR_PATH_OR_FAIL(0, "0");
	return fa->_get_access_time(p_file);
}

int64_t FileAccess::get_size(const String &p_file) {
	FA_FOR_PATH_OR_FAIL(-1, "-1");
	return fa->_get_size(p_file);
}

uint32_t FileAccess::get_unix_permissions(const String &p_file) {
	FA_FOR_PATH_OR_FAIL(0, "0");
	return fa->_get_unix_permissions(p_file);
}

Error FileAccess::set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	FA_FOR_PATH_OR_FAIL(ERR_CANT_CREATE, "ERR_CANT_CREATE");
	return fa->_set_unix_permissions(p_file, p_permissions);
}

bool FileAccess::get_hidden_attribute(const String &p_file) {
	FA_FOR_PATH_OR_FAIL(false, "false");
	return fa->_get_hidden_attribute(p_file);
}

Error FileAccess::set_hidden_attribute(const String &p_file, bool p_hidden) {
	FA_FOR_PATH_OR_FAIL(ERR_CANT_CREATE, "ERR_CANT_CREATE");
	return fa->_set_hidden_attribute(p_file, p_hidden);
}

bool FileAccess::get_read_only_attribute(const String &p_file) {
	FA_FOR_PATH_OR_FAIL(false, "false");
	return fa->_get_read_only_attribute(p_file);
}

Error FileAccess::set_read_only_attribute(const String &p_file, bool p_ro) {
	FA_FOR_PATH_OR_FAIL(ERR_CANT_CREATE, "ERR_CANT_CREATE");
	return fa->_set_read_only_attribute(p_file, p_ro);
}

Vector<uint8_t> FileAccess::get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	FA_FOR_PATH_OR_FAIL(Vector<uint8_t>(), "PackedByteArray()");
	return fa->_get_extended_attribute(p_file, p_attribute_name);
}

String FileAccess::get_extended_attribute_string(const String &p_file, const String &p_attribute_name) {
	FA_FOR_PATH_OR_FAIL(String(), "String()");
	const Vector<uint8_t> data = fa->_get_extended_attribute(p_file, p_attribute_name);
	String s;
	if (!data.is_empty()) {
		// Bad bytes are replaced and reported.
		(void)string_parse_utf8(s, reinterpret_cast<const char *>(data.ptr()), data.size());
	}
	return s;
}

Error FileAccess::set_extended_attribute(const String &p_file, const String &p_attribute_name,
		const Vector<uint8_t> &p_data) {
	FA_FOR_PATH_OR_FAIL(ERR_CANT_CREATE, "ERR_CANT_CREATE");
	return fa->_set_extended_attribute(p_file, p_attribute_name, p_data);
}

Error FileAccess::set_extended_attribute_string(const String &p_file, const String &p_attribute_name,
		const String &p_data) {
	FA_FOR_PATH_OR_FAIL(ERR_CANT_CREATE, "ERR_CANT_CREATE");
	const CharString cs = string_to_utf8(p_data);
	Vector<uint8_t> data;
	ERR_FAIL_COND_V(data.resize(cs.length() + 1) != OK, ERR_OUT_OF_MEMORY);
	memcpy(data.ptrw(), cs.get_data(), size_t(cs.length()));
	data.write(cs.length()) = 0;
	return fa->_set_extended_attribute(p_file, p_attribute_name, data);
}

Error FileAccess::remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	FA_FOR_PATH_OR_FAIL(ERR_CANT_CREATE, "ERR_CANT_CREATE");
	return fa->_remove_extended_attribute(p_file, p_attribute_name);
}

Vector<String> FileAccess::get_extended_attributes_list(const String &p_file) {
	FA_FOR_PATH_OR_FAIL(Vector<String>(), "PackedStringArray()");
	return fa->_get_extended_attributes_list(p_file);
}

#undef FA_FOR_PATH_OR_FAIL

// Script interface.

Ref<FileAccess> FileAccess::_open_bind(const String &p_path, ModeFlags p_mode_flags) {
	return _open_scripted(p_path, p_mode_flags);
}

Ref<FileAccess> FileAccess::_open_encrypted_bind(const String &p_path, ModeFlags p_mode_flags,
		const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv) {
	return open_encrypted(p_path, p_mode_flags, p_key, p_iv);
}

Ref<FileAccess> FileAccess::_open_encrypted_with_pass_bind(const String &p_path, ModeFlags p_mode_flags,
		const String &p_pass) {
	return open_encrypted_with_pass(p_path, p_mode_flags, p_pass);
}

Ref<FileAccess> FileAccess::_open_encrypted_compat(const String &p_path, ModeFlags p_mode_flags,
		const Vector<uint8_t> &p_key) {
	return open_encrypted(p_path, p_mode_flags, p_key);
}

Ref<FileAccess> FileAccess::_open_compressed_bind(const String &p_path, ModeFlags p_mode_flags,
		CompressionMode p_compress_mode) {
	return open_compressed(p_path, p_mode_flags, p_compress_mode);
}

Ref<FileAccess> FileAccess::_create_temp_bind(ModeFlags p_mode_flags, const String &p_prefix,
		const String &p_extension, bool p_keep) {
	return create_temp(p_mode_flags, p_prefix, p_extension, p_keep, &last_file_open_error);
}

Ref<FileAccess> FileAccess::_create_temp_compat(int p_mode_flags, const String &p_prefix, const String &p_extension,
		bool p_keep) {
	return create_temp(p_mode_flags, p_prefix, p_extension, p_keep, &last_file_open_error);
}

Vector<uint8_t> FileAccess::_get_file_as_bytes_bind(const String &p_path) {
	return get_file_as_bytes(p_path, &last_file_open_error);
}

String FileAccess::_get_file_as_string_bind(const String &p_path) {
	return get_file_as_string(p_path, &last_file_open_error);
}

FileAccess::UnixPermissionFlags FileAccess::_get_unix_permissions_bind(const String &p_file) {
	return UnixPermissionFlags(get_unix_permissions(p_file));
}

Error FileAccess::_set_unix_permissions_bind(const String &p_file, UnixPermissionFlags p_permissions) {
	return set_unix_permissions(p_file, uint32_t(p_permissions));
}

void FileAccess::_store_buffer_compat(const Vector<uint8_t> &p_buffer) {
	if (!p_buffer.is_empty()) {
		store_buffer(p_buffer);
	}
}

String FileAccess::_get_as_text_compat(bool p_skip_cr) const {
	const String text = get_as_text();
	if (!p_skip_cr) {
		return text;
	}
	String result;
	const char32_t *data = text.get_data();
	for (int64_t i = 0; i < text.length(); i++) {
		if (data[i] != U'\r') {
			result += data[i];
		}
	}
	return result;
}

void FileAccess::_bind_methods() {
	ClassDB::bind_static_method("FileAccess", D_METHOD("open", "path", "flags"), &FileAccess::_open_bind);
	ClassDB::bind_static_method("FileAccess", D_METHOD("open_encrypted", "path", "mode_flags", "key", "iv"),
			&FileAccess::_open_encrypted_bind, DEFVAL(Vector<uint8_t>()));
	ClassDB::bind_static_method("FileAccess", D_METHOD("open_encrypted_with_pass", "path", "mode_flags", "pass"),
			&FileAccess::_open_encrypted_with_pass_bind);
	ClassDB::bind_static_method("FileAccess", D_METHOD("open_compressed", "path", "mode_flags", "compression_mode"),
			&FileAccess::_open_compressed_bind, DEFVAL(0));
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_open_error"), &FileAccess::get_open_error);
	ClassDB::bind_static_method("FileAccess", D_METHOD("create_temp", "mode_flags", "prefix", "extension", "keep"),
			&FileAccess::_create_temp_bind, DEFVAL(""), DEFVAL(""), DEFVAL(false));
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_file_as_bytes", "path"), &FileAccess::_get_file_as_bytes_bind);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_file_as_string", "path"), &FileAccess::_get_file_as_string_bind);

	ClassDB::bind_method(D_METHOD("resize", "length"), &FileAccess::resize);
	ClassDB::bind_method(D_METHOD("flush"), &FileAccess::flush);
	ClassDB::bind_method(D_METHOD("get_path"), &FileAccess::get_path);
	ClassDB::bind_method(D_METHOD("get_path_absolute"), &FileAccess::get_path_absolute);
	ClassDB::bind_method(D_METHOD("is_open"), &FileAccess::is_open);
	ClassDB::bind_method(D_METHOD("seek", "position"), &FileAccess::seek);
	ClassDB::bind_method(D_METHOD("seek_end", "position"), &FileAccess::seek_end, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_position"), &FileAccess::get_position);
	ClassDB::bind_method(D_METHOD("get_length"), &FileAccess::get_length);
	ClassDB::bind_method(D_METHOD("eof_reached"), &FileAccess::eof_reached);
	ClassDB::bind_method(D_METHOD("get_8"), &FileAccess::get_8);
	ClassDB::bind_method(D_METHOD("get_16"), &FileAccess::get_16);
	ClassDB::bind_method(D_METHOD("get_32"), &FileAccess::get_32);
	ClassDB::bind_method(D_METHOD("get_64"), &FileAccess::get_64);
	ClassDB::bind_method(D_METHOD("get_half"), &FileAccess::get_half);
	ClassDB::bind_method(D_METHOD("get_float"), &FileAccess::get_float);
	ClassDB::bind_method(D_METHOD("get_double"), &FileAccess::get_double);
	ClassDB::bind_method(D_METHOD("get_real"), &FileAccess::get_real);
	ClassDB::bind_method(D_METHOD("get_buffer", "length"), &FileAccess::_get_buffer_bind);
	ClassDB::bind_method(D_METHOD("get_line"), &FileAccess::get_line);
	ClassDB::bind_method(D_METHOD("get_csv_line", "delim"), &FileAccess::get_csv_line, DEFVAL(","));
	ClassDB::bind_method(D_METHOD("get_as_text"), &FileAccess::get_as_text);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_md5", "path"), &FileAccess::get_md5);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_sha256", "path"), &FileAccess::get_sha256);
	ClassDB::bind_method(D_METHOD("is_big_endian"), &FileAccess::is_big_endian);
	ClassDB::bind_method(D_METHOD("set_big_endian", "big_endian"), &FileAccess::set_big_endian);
	ClassDB::bind_method(D_METHOD("get_error"), &FileAccess::get_error);
	ClassDB::bind_method(D_METHOD("get_var", "allow_objects"), &FileAccess::get_var, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("store_8", "value"), &FileAccess::store_8);
	ClassDB::bind_method(D_METHOD("store_16", "value"), &FileAccess::store_16);
	ClassDB::bind_method(D_METHOD("store_32", "value"), &FileAccess::store_32);
	ClassDB::bind_method(D_METHOD("store_64", "value"), &FileAccess::store_64);
	ClassDB::bind_method(D_METHOD("store_half", "value"), &FileAccess::store_half);
	ClassDB::bind_method(D_METHOD("store_float", "value"), &FileAccess::store_float);
	ClassDB::bind_method(D_METHOD("store_double", "value"), &FileAccess::store_double);
	ClassDB::bind_method(D_METHOD("store_real", "value"), &FileAccess::store_real);
	ClassDB::bind_method(D_METHOD("store_buffer", "buffer"), &FileAccess::_store_buffer_bind);
	ClassDB::bind_method(D_METHOD("store_line", "line"), &FileAccess::store_line);
	ClassDB::bind_method(D_METHOD("store_csv_line", "values", "delim"), &FileAccess::store_csv_line, DEFVAL(","));
	ClassDB::bind_method(D_METHOD("store_string", "string"), &FileAccess::store_string);
	ClassDB::bind_method(D_METHOD("store_var", "value", "full_objects"), &FileAccess::store_var, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("store_pascal_string", "string"), &FileAccess::store_pascal_string);
	ClassDB::bind_method(D_METHOD("get_pascal_string"), &FileAccess::get_pascal_string);
	ClassDB::bind_method(D_METHOD("close"), &FileAccess::close);
	ClassDB::bind_static_method("FileAccess", D_METHOD("file_exists", "path"), &FileAccess::exists);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_modified_time", "file"), &FileAccess::get_modified_time);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_access_time", "file"), &FileAccess::get_access_time);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_size", "file"), &FileAccess::get_size);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_unix_permissions", "file"),
			&FileAccess::_get_unix_permissions_bind);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_unix_permissions", "file", "permissions"),
			&FileAccess::_set_unix_permissions_bind);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_hidden_attribute", "file"), &FileAccess::get_hidden_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_hidden_attribute", "file", "hidden"),
			&FileAccess::set_hidden_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_read_only_attribute", "file", "ro"),
			&FileAccess::set_read_only_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_read_only_attribute", "file"),
			&FileAccess::get_read_only_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_extended_attribute", "file", "attribute_name"),
			&FileAccess::get_extended_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_extended_attribute_string", "file", "attribute_name"),
			&FileAccess::get_extended_attribute_string);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_extended_attribute", "file", "attribute_name", "data"),
			&FileAccess::set_extended_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("set_extended_attribute_string", "file", "attribute_name", "data"),
			&FileAccess::set_extended_attribute_string);
	ClassDB::bind_static_method("FileAccess", D_METHOD("remove_extended_attribute", "file", "attribute_name"),
			&FileAccess::remove_extended_attribute);
	ClassDB::bind_static_method("FileAccess", D_METHOD("get_extended_attributes_list", "file"),
			&FileAccess::get_extended_attributes_list);

	ADD_PROPERTY(PropertyInfo(Variant::TYPE_BOOL, "big_endian"), "set_big_endian", "is_big_endian");

	BIND_ENUM_CONSTANT(READ);
	BIND_ENUM_CONSTANT(WRITE);
	BIND_ENUM_CONSTANT(READ_WRITE);
	BIND_ENUM_CONSTANT(WRITE_READ);

	BIND_ENUM_CONSTANT(COMPRESSION_FASTLZ);
	BIND_ENUM_CONSTANT(COMPRESSION_DEFLATE);
	BIND_ENUM_CONSTANT(COMPRESSION_ZSTD);
	BIND_ENUM_CONSTANT(COMPRESSION_GZIP);
	BIND_ENUM_CONSTANT(COMPRESSION_BROTLI);

	BIND_BITFIELD_FLAG(UNIX_READ_OWNER);
	BIND_BITFIELD_FLAG(UNIX_WRITE_OWNER);
	BIND_BITFIELD_FLAG(UNIX_EXECUTE_OWNER);
	BIND_BITFIELD_FLAG(UNIX_READ_GROUP);
	BIND_BITFIELD_FLAG(UNIX_WRITE_GROUP);
	BIND_BITFIELD_FLAG(UNIX_EXECUTE_GROUP);
	BIND_BITFIELD_FLAG(UNIX_READ_OTHER);
	BIND_BITFIELD_FLAG(UNIX_WRITE_OTHER);
	BIND_BITFIELD_FLAG(UNIX_EXECUTE_OTHER);
	BIND_BITFIELD_FLAG(UNIX_SET_USER_ID);
	BIND_BITFIELD_FLAG(UNIX_SET_GROUP_ID);
	BIND_BITFIELD_FLAG(UNIX_RESTRICTED_DELETE);
}

void FileAccess::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_static_method("FileAccess", D_METHOD("open_encrypted", "path", "mode_flags", "key"),
			&FileAccess::_open_encrypted_compat);
	ClassDB::bind_compatibility_static_method("FileAccess", D_METHOD("create_temp", "mode_flags", "prefix", "extension", "keep"),
			&FileAccess::_create_temp_compat, DEFVAL(""), DEFVAL(""), DEFVAL(false));
	ClassDB::bind_compatibility_method(D_METHOD("store_8", "value"), &FileAccess::_store_8_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_16", "value"), &FileAccess::_store_16_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_32", "value"), &FileAccess::_store_32_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_64", "value"), &FileAccess::_store_64_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_half", "value"), &FileAccess::_store_half_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_float", "value"), &FileAccess::_store_float_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_double", "value"), &FileAccess::_store_double_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_real", "value"), &FileAccess::_store_real_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_buffer", "buffer"), &FileAccess::_store_buffer_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_line", "line"), &FileAccess::_store_line_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_csv_line", "values", "delim"),
			&FileAccess::_store_csv_line_compat, DEFVAL(","));
	ClassDB::bind_compatibility_method(D_METHOD("store_string", "string"), &FileAccess::_store_string_compat);
	ClassDB::bind_compatibility_method(D_METHOD("store_var", "value", "full_objects"), &FileAccess::_store_var_compat,
			DEFVAL(false));
	ClassDB::bind_compatibility_method(D_METHOD("store_pascal_string", "string"),
			&FileAccess::_store_pascal_string_compat);
	ClassDB::bind_compatibility_method(D_METHOD("get_as_text", "skip_cr"), &FileAccess::_get_as_text_compat, DEFVAL(false));
}
