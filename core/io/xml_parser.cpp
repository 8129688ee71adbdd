#include "core/io/xml_parser.h"

#include "core/io/file_access.h"
#include "core/os/memory.h"
#include "core/reporting/error_macros.h"

#include <cstring>

namespace {

String xml_decode(const char *p_begin, const char *p_end) {
	String out;
	if (p_end > p_begin) {
		(void)string_parse_utf8(out, p_begin, p_end - p_begin); // bad bytes are replaced and reported
	}
	return out;
}

bool is_xml_blank(char p_char) {
	return p_char == ' ' || p_char == '\t' || p_char == '\n' || p_char == '\r';
}

} // namespace

XMLParser::~XMLParser() {
	_free_copy();
}

void XMLParser::_free_copy() {
	if (data_copy) {
		memdelete_arr(data_copy);
		data_copy = nullptr;
	}
}

void XMLParser::_adopt_copy(char *p_copy, uint64_t p_length) {
	_free_copy();
	data_copy = p_copy;
	data = p_copy;
	cursor = p_copy;
	length = p_length;
	current_line = 0;
}

Error XMLParser::open(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Cannot open file '" + p_path + "'.");
	if (file.is_null()) {
		return ERR_FILE_CANT_OPEN;
	}

	length = file->get_length();
	ERR_FAIL_COND_V(length < 1, ERR_FILE_CORRUPT);

	char *copy = length < UINT64_MAX ? memnew_arr(char, length + 1) : nullptr;
	if (copy == nullptr) {
		// The previous text stays loaded but reads as ended, as after an empty file.
		length = 0;
		return ERR_OUT_OF_MEMORY;
	}
	uint64_t got = file->get_buffer(reinterpret_cast<uint8_t *>(copy), length);
	if (got > length) {
		got = length;
	}
	// A file that delivers less than it announced ends at what arrived.
	memset(copy + got, 0, length + 1 - got);
	_adopt_copy(copy, length);
	return OK;
}

Error XMLParser::open_buffer(const Vector<uint8_t> &p_buffer) {
	ERR_FAIL_COND_V(p_buffer.is_empty(), ERR_INVALID_DATA);
	const uint64_t size = uint64_t(p_buffer.size());
	// Allocated before the old copy goes, so a failure leaves the previous text usable.
	char *copy = memnew_arr(char, size + 1);
	if (copy == nullptr) {
		return ERR_OUT_OF_MEMORY;
	}
	memcpy(copy, p_buffer.ptr(), size);
	copy[size] = '\0';
	_adopt_copy(copy, size);
	return OK;
}

Error XMLParser::_open_buffer(const uint8_t *p_buffer, uint64_t p_size) {
	ERR_FAIL_COND_V(p_size == 0, ERR_INVALID_DATA);
	ERR_FAIL_NULL_V(p_buffer, ERR_INVALID_DATA);
	_free_copy();
	data = reinterpret_cast<const char *>(p_buffer);
	cursor = data;
	length = p_size;
	current_line = 0;
	return OK;
}

Error XMLParser::read() {
	if (cursor == nullptr) {
		return ERR_FILE_EOF;
	}
	// The last byte of the text never starts a node.
	if (int64_t(cursor - data) >= int64_t(length) - 1) {
		return ERR_FILE_EOF;
	}
	if (_byte(cursor) == '\0') {
		return ERR_FILE_EOF;
	}
	_parse_current_node();
	return OK;
}

void XMLParser::_parse_current_node() {
	const char *start = cursor;
	node_offset = uint64_t(cursor - data);

	while (_byte(cursor) != '<' && _byte(cursor) != '\0') {
		if (*cursor == '\n') {
			current_line++;
		}
		cursor++;
	}
	if (cursor > start && _set_text(start, cursor)) {
		return;
	}
	if (_byte(cursor) == '\0') {
		return;
	}

	cursor++;
	switch (_byte(cursor)) {
		case '/':
			_parse_end_tag();
			break;
		case '?':
			_parse_question();
			break;
		case '!':
			if (_byte(cursor + 1) == '[') {
				_parse_cdata();
			} else {
				_parse_comment();
			}
			break;
		default:
			_parse_opening_tag();
			break;
	}
}

bool XMLParser::_set_text(const char *p_start, const char *p_end) {
	// A line break and a little indentation between tags is not worth a node.
	if (p_end - p_start <= 2) {
		bool blank = true;
		for (const char *p = p_start; p < p_end; p++) {
			if (!is_xml_blank(*p)) {
				blank = false;
				break;
			}
		}
		if (blank) {
			return false;
		}
	}
	node_name = xml_decode(p_start, p_end).xml_unescape();
	node_type = NODE_TEXT;
	return true;
}

void XMLParser::_parse_end_tag() {
	node_type = NODE_ELEMENT_END;
	node_empty = false;
	attributes.clear();

	cursor++; // the "/"
	const char *begin = cursor;
	while (_byte(cursor) != '>' && _byte(cursor) != '\0') {
		if (*cursor == '\n') {
			current_line++;
		}
		cursor++;
	}
	node_name = xml_decode(begin, cursor);
	if (_byte(cursor) == '>') {
		cursor++;
	}
}

void XMLParser::_parse_question() {
	node_type = NODE_UNKNOWN;
	const char *begin = cursor; // the "?" belongs to the name
	while (_byte(cursor) != '>' && _byte(cursor) != '\0') {
		if (*cursor == '\n') {
			current_line++;
		}
		cursor++;
	}
	node_name = xml_decode(begin, cursor);
	if (_byte(cursor) == '>') {
		cursor++;
	}
}

void XMLParser::_parse_cdata() {
	node_type = NODE_CDATA;
	// "![CDATA[" is stepped over without being compared.
	for (int i = 0; i < 8; i++) {
		if (_byte(cursor) == '\0') {
			node_name = String();
			return;
		}
		cursor++;
	}
	const char *begin = cursor;
	const char *content_end = nullptr;
	while (_byte(cursor) != '\0') {
		const char c = *cursor;
		if (c == '\n') {
			current_line++;
		} else if (c == '>' && cursor[-1] == ']' && cursor[-2] == ']') {
			// The closing brackets may reach back into the opener: the content is then empty.
			content_end = cursor - 2 < begin ? begin : cursor - 2;
			cursor++;
			break;
		}
		cursor++;
	}
	node_name = xml_decode(begin, content_end ? content_end : cursor);
}

void XMLParser::_parse_comment() {
	node_type = NODE_COMMENT;
	const char *text_end = data + length;

	if (_byte(cursor + 1) == '-' && _byte(cursor + 2) == '-') {
		const char *begin = cursor + 3;
		const char *content_end = text_end;
		const char *next = text_end;
		for (const char *p = begin; p + 3 <= text_end; p++) {
			if (p[0] == '-' && p[1] == '-' && p[2] == '>') {
				content_end = p;
				next = p + 3;
				break;
			}
		}
		node_name = xml_decode(begin, content_end);
		cursor = next;
		return;
	}

	// A document type or other declaration: nested angle brackets balance out.
	cursor++; // the "!"
	const char *begin = cursor;
	int64_t depth = 1;
	while (_byte(cursor) != '\0') {
		const char c = *cursor;
		if (c == '\n') {
			current_line++;
		} else if (c == '<') {
			depth++;
		} else if (c == '>') {
			depth--;
			if (depth == 0) {
				break;
			}
		}
		cursor++;
	}
	node_name = xml_decode(begin, cursor);
	if (_byte(cursor) == '>') {
		cursor++;
	}
}

void XMLParser::_parse_opening_tag() {
	node_type = NODE_ELEMENT;
	node_empty = false;
	attributes.clear();

	const char *name_begin = cursor;
	while (true) {
		const char c = _byte(cursor);
		if (c == '\0' || is_xml_blank(c) || c == '>') {
			break;
		}
		cursor++;
	}
	const char *name_end = cursor;

	while (true) {
		const char c = _byte(cursor);
		if (c == ' ' || c == '\t' || c == '\r') {
			cursor++;
			continue;
		}
		if (c == '\n') {
			current_line++;
			cursor++;
			continue;
		}
		if (c == '/') {
			node_empty = true;
			cursor++;
			break;
		}
		if (c == '>' || c == '\0') {
			break;
		}

		const char *attr_name_begin = cursor;
		while (true) {
			const char n = _byte(cursor);
			if (n == '\0' || is_xml_blank(n) || n == '=') {
				break;
			}
			cursor++;
		}
		if (_byte(cursor) == '\0') {
			break;
		}
		const char *attr_name_end = cursor;

		// Everything up to the opening quote is skipped, "=" and stray bytes alike.
		while (_byte(cursor) != '"' && _byte(cursor) != '\'' && _byte(cursor) != '\0') {
			if (*cursor == '\n') {
				current_line++;
			}
			cursor++;
		}
		if (_byte(cursor) == '\0') {
			break;
		}
		const char quote = *cursor;
		cursor++;
		const char *value_begin = cursor;
		while (_byte(cursor) != quote && _byte(cursor) != '\0') {
			if (*cursor == '\n') {
				current_line++;
			}
			cursor++;
		}
		const char *value_end = cursor;
		if (_byte(cursor) == quote) {
			cursor++;
		}

		Attribute attr;
		attr.name = xml_decode(attr_name_begin, attr_name_end);
		attr.value = xml_decode(value_begin, value_end).xml_unescape();
		attributes.push_back(attr);
	}

	// "<a/>" leaves the slash on the name.
	if (name_end > name_begin && name_end[-1] == '/') {
		name_end--;
		node_empty = true;
	}
	node_name = xml_decode(name_begin, name_end);
	if (_byte(cursor) != '\0') {
		cursor++;
	}
}

String XMLParser::get_node_name() const {
	ERR_FAIL_COND_V(node_type == NODE_TEXT, "");
	return node_name;
}

String XMLParser::get_node_data() const {
	ERR_FAIL_COND_V(node_type != NODE_TEXT, "");
	return node_name;
}

String XMLParser::get_attribute_name(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, attributes.size(), "");
	return attributes[p_idx].name;
}

String XMLParser::get_attribute_value(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, attributes.size(), "");
	return attributes[p_idx].value;
}

bool XMLParser::has_attribute(const String &p_name) const {
	for (int64_t i = 0; i < attributes.size(); i++) {
		if (attributes[i].name == p_name) {
			return true;
		}
	}
	return false;
}

String XMLParser::get_named_attribute_value(const String &p_name) const {
	int64_t idx = -1;
	for (int64_t i = 0; i < attributes.size(); i++) {
		if (attributes[i].name == p_name) {
			idx = i;
			break;
		}
	}
	ERR_FAIL_COND_V_MSG(idx < 0, "", "Attribute not found: '" + p_name + "'.");
	return attributes[idx].value;
}

String XMLParser::get_named_attribute_value_safe(const String &p_name) const {
	for (int64_t i = 0; i < attributes.size(); i++) {
		if (attributes[i].name == p_name) {
			return attributes[i].value;
		}
	}
	return String();
}

void XMLParser::skip_section() {
	if (node_empty) {
		return;
	}
	// End-tag names are not compared: only the nesting counts.
	int64_t depth = 1;
	while (depth > 0 && read() == OK) {
		if (node_type == NODE_ELEMENT && !node_empty) {
			depth++;
		} else if (node_type == NODE_ELEMENT_END) {
			depth--;
		}
	}
}

Error XMLParser::seek(uint64_t p_pos) {
	ERR_FAIL_NULL_V(data, ERR_FILE_EOF);
	ERR_FAIL_COND_V(p_pos >= length, ERR_FILE_EOF);
	cursor = data + p_pos;
	return read();
}
