#include "core/math/color.h"

#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

#include <cmath>

namespace {

struct NamedColor {
	const char *name;
	uint8_t r, g, b, a;
};

// Alphabetical; the row index is public through get_named_color().
const NamedColor named_colors[] = {
	{ "ALICE_BLUE", 240, 248, 255, 255 },
	{ "ANTIQUE_WHITE", 250, 235, 215, 255 },
	{ "AQUA", 0, 255, 255, 255 },
	{ "AQUAMARINE", 127, 255, 212, 255 },
	{ "AZURE", 240, 255, 255, 255 },
	{ "BEIGE", 245, 245, 220, 255 },
	{ "BISQUE", 255, 228, 196, 255 },
	{ "BLACK", 0, 0, 0, 255 },
	{ "BLANCHED_ALMOND", 255, 235, 205, 255 },
	{ "BLUE", 0, 0, 255, 255 },
	{ "BLUE_VIOLET", 138, 43, 226, 255 },
	{ "BROWN", 165, 42, 42, 255 },
	{ "BURLYWOOD", 222, 184, 135, 255 },
	{ "CADET_BLUE", 95, 158, 160, 255 },
	{ "CHARTREUSE", 127, 255, 0, 255 },
	{ "CHOCOLATE", 210, 105, 30, 255 },
	{ "CORAL", 255, 127, 80, 255 },
	{ "CORNFLOWER_BLUE", 100, 149, 237, 255 },
	{ "CORNSILK", 255, 248, 220, 255 },
	{ "CRIMSON", 220, 20, 60, 255 },
	{ "CYAN", 0, 255, 255, 255 },
	{ "DARK_BLUE", 0, 0, 139, 255 },
	{ "DARK_CYAN", 0, 139, 139, 255 },
	{ "DARK_GOLDENROD", 184, 134, 11, 255 },
	{ "DARK_GRAY", 169, 169, 169, 255 },
	{ "DARK_GREEN", 0, 100, 0, 255 },
	{ "DARK_KHAKI", 189, 183, 107, 255 },
	{ "DARK_MAGENTA", 139, 0, 139, 255 },
	{ "DARK_OLIVE_GREEN", 85, 107, 47, 255 },
	{ "DARK_ORANGE", 255, 140, 0, 255 },
	{ "DARK_ORCHID", 153, 50, 204, 255 },
	{ "DARK_RED", 139, 0, 0, 255 },
	{ "DARK_SALMON", 233, 150, 122, 255 },
	{ "DARK_SEA_GREEN", 143, 188, 143, 255 },
	{ "DARK_SLATE_BLUE", 72, 61, 139, 255 },
	{ "DARK_SLATE_GRAY", 47, 79, 79, 255 },
	{ "DARK_TURQUOISE", 0, 206, 209, 255 },
	{ "DARK_VIOLET", 148, 0, 211, 255 },
	{ "DEEP_PINK", 255, 20, 147, 255 },
	{ "DEEP_SKY_BLUE", 0, 191, 255, 255 },
	{ "DIM_GRAY", 105, 105, 105, 255 },
	{ "DODGER_BLUE", 30, 144, 255, 255 },
	{ "FIREBRICK", 178, 34, 34, 255 },
	{ "FLORAL_WHITE", 255, 250, 240, 255 },
	{ "FOREST_GREEN", 34, 139, 34, 255 },
	{ "FUCHSIA", 255, 0, 255, 255 },
	{ "GAINSBORO", 220, 220, 220, 255 },
	{ "GHOST_WHITE", 248, 248, 255, 255 },
	{ "GOLD", 255, 215, 0, 255 },
	{ "GOLDENROD", 218, 165, 32, 255 },
	{ "GRAY", 190, 190, 190, 255 },
	{ "GREEN", 0, 255, 0, 255 },
	{ "GREEN_YELLOW", 173, 255, 47, 255 },
	{ "HONEYDEW", 240, 255, 240, 255 },
	{ "HOT_PINK", 255, 105, 180, 255 },
	{ "INDIAN_RED", 205, 92, 92, 255 },
	{ "INDIGO", 75, 0, 130, 255 },
	{ "IVORY", 255, 255, 240, 255 },
	{ "KHAKI", 240, 230, 140, 255 },
	{ "LAVENDER", 230, 230, 250, 255 },
	{ "LAVENDER_BLUSH", 255, 240, 245, 255 },
	{ "LAWN_GREEN", 124, 252, 0, 255 },
	{ "LEMON_CHIFFON", 255, 250, 205, 255 },
	{ "LIGHT_BLUE", 173, 216, 230, 255 },
	{ "LIGHT_CORAL", 240, 128, 128, 255 },
	{ "LIGHT_CYAN", 224, 255, 255, 255 },
	{ "LIGHT_GOLDENROD", 250, 250, 210, 255 },
	{ "LIGHT_GRAY", 211, 211, 211, 255 },
	{ "LIGHT_GREEN", 144, 238, 144, 255 },
	{ "LIGHT_PINK", 255, 182, 193, 255 },
	{ "LIGHT_SALMON", 255, 160, 122, 255 },
	{ "LIGHT_SEA_GREEN", 32, 178, 170, 255 },
	{ "LIGHT_SKY_BLUE", 135, 206, 250, 255 },
	{ "LIGHT_SLATE_GRAY", 119, 136, 153, 255 },
	{ "LIGHT_STEEL_BLUE", 176, 196, 222, 255 },
	{ "LIGHT_YELLOW", 255, 255, 224, 255 },
	{ "LIME", 0, 255, 0, 255 },
	{ "LIME_GREEN", 50, 205, 50, 255 },
	{ "LINEN", 250, 240, 230, 255 },
	{ "MAGENTA", 255, 0, 255, 255 },
	{ "MAROON", 176, 48, 96, 255 },
	{ "MEDIUM_AQUAMARINE", 102, 205, 170, 255 },
	{ "MEDIUM_BLUE", 0, 0, 205, 255 },
	{ "MEDIUM_ORCHID", 186, 85, 211, 255 },
	{ "MEDIUM_PURPLE", 147, 112, 219, 255 },
	{ "MEDIUM_SEA_GREEN", 60, 179, 113, 255 },
	{ "MEDIUM_SLATE_BLUE", 123, 104, 238, 255 },
	{ "MEDIUM_SPRING_GREEN", 0, 250, 154, 255 },
	{ "MEDIUM_TURQUOISE", 72, 209, 204, 255 },
	{ "MEDIUM_VIOLET_RED", 199, 21, 133, 255 },
	{ "MIDNIGHT_BLUE", 25, 25, 112, 255 },
	{ "MINT_CREAM", 245, 255, 250, 255 },
	{ "MISTY_ROSE", 255, 228, 225, 255 },
	{ "MOCCASIN", 255, 228, 181, 255 },
	{ "NAVAJO_WHITE", 255, 222, 173, 255 },
	{ "NAVY_BLUE", 0, 0, 128, 255 },
	{ "OLD_LACE", 253, 245, 230, 255 },
	{ "OLIVE", 128, 128, 0, 255 },
	{ "OLIVE_DRAB", 107, 142, 35, 255 },
	{ "ORANGE", 255, 165, 0, 255 },
	{ "ORANGE_RED", 255, 69, 0, 255 },
	{ "ORCHID", 218, 112, 214, 255 },
	{ "PALE_GOLDENROD", 238, 232, 170, 255 },
	{ "PALE_GREEN", 152, 251, 152, 255 },
	{ "PALE_TURQUOISE", 175, 238, 238, 255 },
	{ "PALE_VIOLET_RED", 219, 112, 147, 255 },
	{ "PAPAYA_WHIP", 255, 239, 213, 255 },
	{ "PEACH_PUFF", 255, 218, 185, 255 },
	{ "PERU", 205, 133, 63, 255 },
	{ "PINK", 255, 192, 203, 255 },
	{ "PLUM", 221, 160, 221, 255 },
	{ "POWDER_BLUE", 176, 224, 230, 255 },
	{ "PURPLE", 160, 32, 240, 255 },
	{ "REBECCA_PURPLE", 102, 51, 153, 255 },
	{ "RED", 255, 0, 0, 255 },
	{ "ROSY_BROWN", 188, 143, 143, 255 },
	{ "ROYAL_BLUE", 65, 105, 225, 255 },
	{ "SADDLE_BROWN", 139, 69, 19, 255 },
	{ "SALMON", 250, 128, 114, 255 },
	{ "SANDY_BROWN", 244, 164, 96, 255 },
	{ "SEA_GREEN", 46, 139, 87, 255 },
	{ "SEASHELL", 255, 245, 238, 255 },
	{ "SIENNA", 160, 82, 45, 255 },
	{ "SILVER", 192, 192, 192, 255 },
	{ "SKY_BLUE", 135, 206, 235, 255 },
	{ "SLATE_BLUE", 106, 90, 205, 255 },
	{ "SLATE_GRAY", 112, 128, 144, 255 },
	{ "SNOW", 255, 250, 250, 255 },
	{ "SPRING_GREEN", 0, 255, 127, 255 },
	{ "STEEL_BLUE", 70, 130, 180, 255 },
	{ "TAN", 210, 180, 140, 255 },
	{ "TEAL", 0, 128, 128, 255 },
	{ "THISTLE", 216, 191, 216, 255 },
	{ "TOMATO", 255, 99, 71, 255 },
	{ "TRANSPARENT", 255, 255, 255, 0 },
	{ "TURQUOISE", 64, 224, 208, 255 },
	{ "VIOLET", 238, 130, 238, 255 },
	{ "WEB_GRAY", 128, 128, 128, 255 },
	{ "WEB_GREEN", 0, 128, 0, 255 },
	{ "WEB_MAROON", 128, 0, 0, 255 },
	{ "WEB_PURPLE", 128, 0, 128, 255 },
	{ "WHEAT", 245, 222, 179, 255 },
	{ "WHITE", 255, 255, 255, 255 },
	{ "WHITE_SMOKE", 245, 245, 245, 255 },
	{ "YELLOW", 255, 255, 0, 255 },
	{ "YELLOW_GREEN", 154, 205, 50, 255 },
};

constexpr int NAMED_COLOR_COUNT = int(sizeof(named_colors) / sizeof(named_colors[0]));
static_assert(NAMED_COLOR_COUNT == 146);

Color row_color(int p_idx) {
	const NamedColor &c = named_colors[p_idx];
	return Color(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

int hex_digit(char32_t p_c) {
	if (p_c >= '0' && p_c <= '9') {
		return int(p_c - '0');
	}
	if (p_c >= 'a' && p_c <= 'f') {
		return int(p_c - 'a') + 10;
	}
	if (p_c >= 'A' && p_c <= 'F') {
		return int(p_c - 'A') + 10;
	}
	return -1;
}

// One channel of p_width digits at p_ofs, scaled to 0..1; negative for a bad digit.
float parse_channel(const char32_t *p_digits, int p_ofs, int p_width) {
	if (p_width == 1) {
		const int v = hex_digit(p_digits[p_ofs]);
		return v < 0 ? -1.0f : float(v) / 15.0f;
	}
	const int hi = hex_digit(p_digits[p_ofs]);
	const int lo = hex_digit(p_digits[p_ofs + 1]);
	if (hi < 0 || lo < 0) {
		return -1.0f;
	}
	return float(hi * 16 + lo) / 255.0f;
}

} // namespace

bool Color::html_is_valid(const String &p_color) {
	const char32_t *c = p_color.get_data();
	int64_t len = p_color.length();
	if (len > 0 && c[0] == '#') {
		c++;
		len--;
	}
	if (len != 3 && len != 4 && len != 6 && len != 8) {
		return false;
	}
	for (int64_t i = 0; i < len; i++) {
		if (hex_digit(c[i]) < 0) {
			return false;
		}
	}
	return true;
}

Color Color::html(const String &p_rgba) {
	const char32_t *c = p_rgba.get_data();
	int64_t len = p_rgba.length();
	if (len == 0) {
		return Color();
	}
	if (len > 0 && c[0] == '#') {
		c++;
		len--;
	}
	const String msg = "Invalid color code: " + p_rgba + ".";
	int width = 0;
	bool alpha = false;
	switch (len) {
		case 3:
			width = 1;
			break;
		case 4:
			width = 1;
			alpha = true;
			break;
		case 6:
			width = 2;
			break;
		case 8:
			width = 2;
			alpha = true;
			break;
		default:
			ERR_FAIL_V_MSG(Color(), msg);
	}
	const float r = parse_channel(c, 0, width);
	const float g = parse_channel(c, width, width);
	const float b = parse_channel(c, width * 2, width);
	const float a = alpha ? parse_channel(c, width * 3, width) : 1.0f;
	ERR_FAIL_COND_V_MSG(r < 0.0f, Color(), msg);
	ERR_FAIL_COND_V_MSG(g < 0.0f, Color(), msg);
	ERR_FAIL_COND_V_MSG(b < 0.0f, Color(), msg);
	ERR_FAIL_COND_V_MSG(a < 0.0f, Color(), msg);
	return Color(r, g, b, a);
}

String Color::to_html(bool p_alpha) const {
	static const char hex[] = "0123456789abcdef";
	const float channels[4] = { r, g, b, a };
	char text[9];
	const int count = p_alpha ? 4 : 3;
	for (int i = 0; i < count; i++) {
		// Halves round away from zero; out-of-range channels clamp.
		float v = std::round(channels[i] * 255.0f);
		v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
		const int iv = int(v);
		text[i * 2] = hex[iv / 16];
		text[i * 2 + 1] = hex[iv % 16];
	}
	text[count * 2] = 0;
	return String(text);
}

int Color::named_color_index(const String &p_name) {
	// Keys are the row names without "_"; built once, then only read.
	static const HashMap<String, int> *lookup = [] {
		typedef HashMap<String, int> Lookup;
		Lookup *map = memnew(Lookup);
		for (int i = 0; i < NAMED_COLOR_COUNT; i++) {
			String key;
			for (const char *p = named_colors[i].name; *p; p++) {
				if (*p != '_') {
					key += char32_t(*p);
				}
			}
			map->insert(key, i);
		}
		return map;
	}();

	String key;
	const char32_t *c = p_name.get_data();
	for (int64_t i = 0; i < p_name.length(); i++) {
		const char32_t ch = c[i];
		if (ch == ' ' || ch == '-' || ch == '_' || ch == '\'' || ch == '.') {
			continue;
		}
		// Every table name is plain ASCII, so only ASCII letters need folding here.
		key += (ch >= 'a' && ch <= 'z') ? char32_t(ch - 'a' + 'A') : ch;
	}
	const int *idx = lookup->getptr(key);
	return idx ? *idx : -1;
}

Color Color::named(const String &p_name) {
	const int idx = named_color_index(p_name);
	if (idx == -1) {
		ERR_FAIL_V_MSG(Color(), "Invalid color name: " + p_name + ".");
	}
	return row_color(idx);
}

Color Color::from_string(const String &p_string, const Color &p_default) {
	if (html_is_valid(p_string)) {
		return html(p_string);
	}
	const int idx = named_color_index(p_string);
	return idx == -1 ? p_default : row_color(idx);
}

int Color::get_named_color_count() {
	return NAMED_COLOR_COUNT;
}

String Color::get_named_color_name(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, get_named_color_count(), String());
	return String(named_colors[p_idx].name);
}

Color Color::get_named_color(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, get_named_color_count(), Color());
	return row_color(p_idx);
}
