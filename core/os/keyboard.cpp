#include "core/os/keyboard.h"

#include "core/string/char_utils.h"
#include "core/templates/vector.h"

struct _KeyCodeText {
	Key code;
	const char *text;
};

// Searched from the front in both directions: the first match wins.
static const _KeyCodeText _keycodes[] = {
	{ KEY_ESCAPE, "Escape" },
	{ KEY_TAB, "Tab" },
	{ KEY_BACKTAB, "Backtab" },
	{ KEY_BACKSPACE, "Backspace" },
	{ KEY_ENTER, "Enter" },
	{ KEY_KP_ENTER, "Kp Enter" },
	{ KEY_INSERT, "Insert" },
	{ KEY_DELETE, "Delete" },
	{ KEY_PAUSE, "Pause" },
	{ KEY_PRINT, "Print" },
	{ KEY_SYSREQ, "SysReq" },
	{ KEY_CLEAR, "Clear" },
	{ KEY_HOME, "Home" },
	{ KEY_END, "End" },
	{ KEY_LEFT, "Left" },
	{ KEY_UP, "Up" },
	{ KEY_RIGHT, "Right" },
	{ KEY_DOWN, "Down" },
	{ KEY_PAGEUP, "PageUp" },
	{ KEY_PAGEDOWN, "PageDown" },
	{ KEY_SHIFT, "Shift" },
	{ KEY_CTRL, "Ctrl" },
	{ KEY_META, "Windows" },
	{ KEY_CTRL, "Ctrl" }, // a second entry: found after the first, it changes no result
	{ KEY_ALT, "Alt" },
	{ KEY_CAPSLOCK, "CapsLock" },
	{ KEY_NUMLOCK, "NumLock" },
	{ KEY_SCROLLLOCK, "ScrollLock" },
	{ KEY_F1, "F1" },
	{ KEY_F2, "F2" },
	{ KEY_F3, "F3" },
	{ KEY_F4, "F4" },
	{ KEY_F5, "F5" },
	{ KEY_F6, "F6" },
	{ KEY_F7, "F7" },
	{ KEY_F8, "F8" },
	{ KEY_F9, "F9" },
	{ KEY_F10, "F10" },
	{ KEY_F11, "F11" },
	{ KEY_F12, "F12" },
	{ KEY_F13, "F13" },
	{ KEY_F14, "F14" },
	{ KEY_F15, "F15" },
	{ KEY_F16, "F16" },
	{ KEY_F17, "F17" },
	{ KEY_F18, "F18" },
	{ KEY_F19, "F19" },
	{ KEY_F20, "F20" },
	{ KEY_F21, "F21" },
	{ KEY_F22, "F22" },
	{ KEY_F23, "F23" },
	{ KEY_F24, "F24" },
	{ KEY_F25, "F25" },
	{ KEY_F26, "F26" },
	{ KEY_F27, "F27" },
	{ KEY_F28, "F28" },
	{ KEY_F29, "F29" },
	{ KEY_F30, "F30" },
	{ KEY_F31, "F31" },
	{ KEY_F32, "F32" },
	{ KEY_F33, "F33" },
	{ KEY_F34, "F34" },
	{ KEY_F35, "F35" },
	{ KEY_KP_MULTIPLY, "Kp Multiply" },
	{ KEY_KP_DIVIDE, "Kp Divide" },
	{ KEY_KP_SUBTRACT, "Kp Subtract" },
	{ KEY_KP_PERIOD, "Kp Period" },
	{ KEY_KP_ADD, "Kp Add" },
	{ KEY_KP_0, "Kp 0" },
	{ KEY_KP_1, "Kp 1" },
	{ KEY_KP_2, "Kp 2" },
	{ KEY_KP_3, "Kp 3" },
	{ KEY_KP_4, "Kp 4" },
	{ KEY_KP_5, "Kp 5" },
	{ KEY_KP_6, "Kp 6" },
	{ KEY_KP_7, "Kp 7" },
	{ KEY_KP_8, "Kp 8" },
	{ KEY_KP_9, "Kp 9" },
	{ KEY_MENU, "Menu" },
	{ KEY_HYPER, "Hyper" },
	{ KEY_HELP, "Help" },
	{ KEY_BACK, "Back" },
	{ KEY_FORWARD, "Forward" },
	{ KEY_STOP, "Stop" },
	{ KEY_REFRESH, "Refresh" },
	{ KEY_VOLUMEDOWN, "VolumeDown" },
	{ KEY_VOLUMEMUTE, "VolumeMute" },
	{ KEY_VOLUMEUP, "VolumeUp" },
	{ KEY_MEDIAPLAY, "MediaPlay" },
	{ KEY_MEDIASTOP, "MediaStop" },
	{ KEY_MEDIAPREVIOUS, "MediaPrevious" },
	{ KEY_MEDIANEXT, "MediaNext" },
	{ KEY_MEDIARECORD, "MediaRecord" },
	{ KEY_HOMEPAGE, "HomePage" },
	{ KEY_FAVORITES, "Favorites" },
	{ KEY_SEARCH, "Search" },
	{ KEY_STANDBY, "StandBy" },
	{ KEY_OPENURL, "OpenURL" },
	{ KEY_LAUNCHMAIL, "LaunchMail" },
	{ KEY_LAUNCHMEDIA, "LaunchMedia" },
	{ KEY_LAUNCH0, "Launch0" },
	{ KEY_LAUNCH1, "Launch1" },
	{ KEY_LAUNCH2, "Launch2" },
	{ KEY_LAUNCH3, "Launch3" },
	{ KEY_LAUNCH4, "Launch4" },
	{ KEY_LAUNCH5, "Launch5" },
	{ KEY_LAUNCH6, "Launch6" },
	{ KEY_LAUNCH7, "Launch7" },
	{ KEY_LAUNCH8, "Launch8" },
	{ KEY_LAUNCH9, "Launch9" },
	{ KEY_LAUNCHA, "LaunchA" },
	{ KEY_LAUNCHB, "LaunchB" },
	{ KEY_LAUNCHC, "LaunchC" },
	{ KEY_LAUNCHD, "LaunchD" },
	{ KEY_LAUNCHE, "LaunchE" },
	{ KEY_LAUNCHF, "LaunchF" },
	{ KEY_GLOBE, "Globe" },
	{ KEY_KEYBOARD, "On-screen keyboard" },
	{ KEY_JIS_EISU, "JIS Eisu" },
	{ KEY_JIS_KANA, "JIS Kana" },
	{ KEY_UNKNOWN, "Unknown" },
	{ Key(32), "Space" },
	{ Key(33), "Exclam" },
	{ Key(34), "QuoteDbl" },
	{ Key(35), "NumberSign" },
	{ Key(36), "Dollar" },
	{ Key(37), "Percent" },
	{ Key(38), "Ampersand" },
	{ Key(39), "Apostrophe" },
	{ Key(40), "ParenLeft" },
	{ Key(41), "ParenRight" },
	{ Key(42), "Asterisk" },
	{ Key(43), "Plus" },
	{ Key(44), "Comma" },
	{ Key(45), "Minus" },
	{ Key(46), "Period" },
	{ Key(47), "Slash" },
	{ Key(48), "0" },
	{ Key(49), "1" },
	{ Key(50), "2" },
	{ Key(51), "3" },
	{ Key(52), "4" },
	{ Key(53), "5" },
	{ Key(54), "6" },
	{ Key(55), "7" },
	{ Key(56), "8" },
	{ Key(57), "9" },
	{ Key(58), "Colon" },
	{ Key(59), "Semicolon" },
	{ Key(60), "Less" },
	{ Key(61), "Equal" },
	{ Key(62), "Greater" },
	{ Key(63), "Question" },
	{ Key(64), "At" },
	{ Key(65), "A" },
	{ Key(66), "B" },
	{ Key(67), "C" },
	{ Key(68), "D" },
	{ Key(69), "E" },
	{ Key(70), "F" },
	{ Key(71), "G" },
	{ Key(72), "H" },
	{ Key(73), "I" },
	{ Key(74), "J" },
	{ Key(75), "K" },
	{ Key(76), "L" },
	{ Key(77), "M" },
	{ Key(78), "N" },
	{ Key(79), "O" },
	{ Key(80), "P" },
	{ Key(81), "Q" },
	{ Key(82), "R" },
	{ Key(83), "S" },
	{ Key(84), "T" },
	{ Key(85), "U" },
	{ Key(86), "V" },
	{ Key(87), "W" },
	{ Key(88), "X" },
	{ Key(89), "Y" },
	{ Key(90), "Z" },
	{ Key(91), "BracketLeft" },
	{ Key(92), "BackSlash" },
	{ Key(93), "BracketRight" },
	{ Key(94), "AsciiCircum" },
	{ Key(95), "UnderScore" },
	{ Key(96), "QuoteLeft" },
	{ Key(123), "BraceLeft" },
	{ Key(124), "Bar" },
	{ Key(125), "BraceRight" },
	{ Key(126), "AsciiTilde" },
	{ Key(165), "Yen" },
	{ Key(167), "Section" },
};

const char *key_code_name(Key p_keycode) {
	for (const _KeyCodeText &kct : _keycodes) {
		if (kct.code == p_keycode) {
			return kct.text;
		}
	}
	return "";
}

String key_code_to_string(Key p_code) {
	Vector<String> keycode_string;
	if ((p_code & KEY_MASK_CMD_OR_CTRL) != KEY_NONE) {
		keycode_string.push_back(key_code_name(KEY_CTRL));
	}
	if ((p_code & KEY_MASK_CTRL) != KEY_NONE) {
		keycode_string.push_back(key_code_name(KEY_CTRL));
	}
	if ((p_code & KEY_MASK_ALT) != KEY_NONE) {
		keycode_string.push_back(key_code_name(KEY_ALT));
	}
	if ((p_code & KEY_MASK_SHIFT) != KEY_NONE) {
		keycode_string.push_back(key_code_name(KEY_SHIFT));
	}
	if ((p_code & KEY_MASK_META) != KEY_NONE) {
		keycode_string.push_back(key_code_name(KEY_META));
	}

	const Key key = p_code & KEY_CODE_MASK;
	if (key != KEY_NONE) {
		const char *name = key_code_name(key);
		if (name[0]) {
			keycode_string.push_back(name);
		} else {
			keycode_string.push_back(String() + char32_t(key));
		}
	}

	String joined;
	for (int64_t i = 0; i < keycode_string.size(); i++) {
		if (i > 0) {
			joined += "+";
		}
		joined += keycode_string[i];
	}
	return joined;
}

Key key_code_from_string(const String &p_code) {
	const Vector<String> code_parts = p_code.split("+", true);
	if (code_parts.size() < 1) {
		return KEY_NONE;
	}

	// The last part names the key.
	const String &key_name = code_parts[code_parts.size() - 1];
	Key keycode = KEY_NONE;
	for (const _KeyCodeText &kct : _keycodes) {
		if (key_name.nocasecmp_to(kct.text) == 0) {
			keycode = kct.code;
			break;
		}
	}

	for (int64_t part = 0; part < code_parts.size() - 1; part++) {
		const String &code_part = code_parts[part];
		if (code_part.nocasecmp_to(key_code_name(KEY_SHIFT)) == 0) {
			keycode = keycode | KEY_MASK_SHIFT;
		} else if (code_part.nocasecmp_to(key_code_name(KEY_CTRL)) == 0) {
			keycode = keycode | KEY_MASK_CTRL;
		} else if (code_part.nocasecmp_to(key_code_name(KEY_META)) == 0) {
			keycode = keycode | KEY_MASK_META;
		} else if (code_part.nocasecmp_to(key_code_name(KEY_ALT)) == 0) {
			keycode = keycode | KEY_MASK_ALT;
		}
	}
	return keycode;
}

bool key_code_has_unicode(Key p_keycode) {
	const uint32_t code = p_keycode;
	// Escape to F35, Menu and Hyper, Help, Back to VolumeUp, MediaPlay to JIS Kana.
	if ((code >= KEY_ESCAPE && code <= KEY_F35) || (code >= KEY_MENU && code <= KEY_HYPER) || code == KEY_HELP ||
			(code >= KEY_BACK && code <= KEY_VOLUMEUP) || (code >= KEY_MEDIAPLAY && code <= KEY_JIS_KANA)) {
		return false;
	}
	return true;
}

char32_t printable_character(char32_t p_char) {
	if (p_char < 32 || p_char == 127) {
		return 0;
	}
	return p_char;
}

Key key_from_character(char32_t p_char, Key p_fallback) {
	if (p_char >= 32 && p_char <= 126) {
		return Key(char_to_upper(p_char));
	}
	return p_fallback;
}

Key key_label_from_character(char32_t p_char, Key p_fallback) {
	if (p_char >= 32 && p_char != 127) {
		return Key(char_to_upper(p_char));
	}
	return p_fallback;
}
