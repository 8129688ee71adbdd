#pragma once

// Okhsl and Okhsv on the Oklab colour space, with the published reference
// approximations, in single precision. Inputs and outputs are gamma-encoded sRGB.

struct OkColorRGB {
	float r;
	float g;
	float b;
};

struct OkColorHSL {
	float h;
	float s;
	float l;
};

OkColorRGB ok_color_okhsl_to_srgb(const OkColorHSL &p_hsl);
// Grey input (no chroma) gives a NaN saturation and hue; callers decide what that means.
OkColorHSL ok_color_srgb_to_okhsl(const OkColorRGB &p_rgb);
OkColorRGB ok_color_okhsv_to_srgb(float p_h, float p_s, float p_v);
