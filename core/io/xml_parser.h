#pragma once

// A small, forgiving pull parser over an XML text held in memory. Each read moves to
// the next node; nothing is validated, no tree is built and end tags are not matched.
// Malformed text is never an error: every scan stops at a NUL or at the end of the text.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>

class XMLParser : public RefCounted {
	QNCLASS(XMLParser, RefCounted);

public:
	enum NodeType : int32_t {
		NODE_NONE,
		NODE_ELEMENT,
		NODE_ELEMENT_END,
		NODE_TEXT,
		NODE_COMMENT,
		NODE_CDATA,
		NODE_UNKNOWN,
	};

	struct Attribute {
		String name;
		String value;
	};

private:
	char *data_copy = nullptr;
	const char *data = nullptr;
	const char *cursor = nullptr;
	uint64_t length = 0;
	uint64_t current_line = 0;
	String node_name;
	bool node_empty = false;
	NodeType node_type = NODE_NONE;
	uint64_t node_offset = 0;
	Vector<Attribute> attributes;

	// The byte at p_pos; the end of the text reads as NUL, so a caller's buffer that
	// lacks its terminator is never read past.
	char _byte(const char *p_pos) const { return p_pos < data + length ? *p_pos : '\0'; }
	void _free_copy();
	void _adopt_copy(char *p_copy, uint64_t p_length);

	[[nodiscard]] bool _set_text(const char *p_start, const char *p_end);
	void _parse_end_tag();
	void _parse_question();
	void _parse_cdata();
	void _parse_comment();
	void _parse_opening_tag();
	void _parse_current_node();

public:
	// Reads the whole file into a copy; the file is closed before this returns.
	Error open(const String &p_path);
	Error open_buffer(const Vector<uint8_t> &p_buffer);
	// Parses the caller's bytes in place; they must outlive the parsing.
	Error _open_buffer(const uint8_t *p_buffer, uint64_t p_size);

	// OK after a node was parsed, ERR_FILE_EOF at the end.
	Error read();

	NodeType get_node_type() const { return node_type; }
	String get_node_name() const;
	String get_node_data() const;
	uint64_t get_node_offset() const { return node_offset; }
	int get_current_line() const { return int(current_line); }
	bool is_empty() const { return node_empty; }

	int get_attribute_count() const { return int(attributes.size()); }
	String get_attribute_name(int p_idx) const;
	String get_attribute_value(int p_idx) const;
	bool has_attribute(const String &p_name) const;
	String get_named_attribute_value(const String &p_name) const;
	String get_named_attribute_value_safe(const String &p_name) const;

	void skip_section();
	Error seek(uint64_t p_pos);

	XMLParser() {}
	~XMLParser() override;
};
