// Okhsl and Okhsv (Björn Ottosson's definitions on Oklab). Every step is in floats and
// in the order of the published reference code, so results match it bit for bit on
// an IEEE machine without contraction.

#include "core/math/ok_color.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr float OK_PI = 3.14159265358979323846f;

struct Lab {
	float L;
	float a;
	float b;
};

struct LC {
	float L;
	float C;
};

struct ST {
	float S;
	float T;
};

struct Cs {
	float C_0;
	float C_mid;
	float C_max;
};

float srgb_transfer_function(float p_a) {
	return .0031308f >= p_a ? 12.92f * p_a : 1.055f * powf(p_a, .4166666666666667f) - .055f;
}

float srgb_transfer_function_inv(float p_a) {
	return .04045f < p_a ? powf((p_a + .055f) / 1.055f, 2.4f) : p_a / 12.92f;
}

Lab linear_srgb_to_oklab(const OkColorRGB &p_c) {
	const float l = 0.4122214708f * p_c.r + 0.5363325363f * p_c.g + 0.0514459929f * p_c.b;
	const float m = 0.2119034982f * p_c.r + 0.6806995451f * p_c.g + 0.1073969566f * p_c.b;
	const float s = 0.0883024619f * p_c.r + 0.2817188376f * p_c.g + 0.6299787005f * p_c.b;

	const float l_ = cbrtf(l);
	const float m_ = cbrtf(m);
	const float s_ = cbrtf(s);

	return {
		0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
		1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
		0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_,
	};
}

OkColorRGB oklab_to_linear_srgb(const Lab &p_c) {
	const float l_ = p_c.L + 0.3963377774f * p_c.a + 0.2158037573f * p_c.b;
	const float m_ = p_c.L - 0.1055613458f * p_c.a - 0.0638541728f * p_c.b;
	const float s_ = p_c.L - 0.0894841775f * p_c.a - 1.2914855480f * p_c.b;

	const float l = l_ * l_ * l_;
	const float m = m_ * m_ * m_;
	const float s = s_ * s_ * s_;

	return {
		+4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
		-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
		-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s,
	};
}

// Largest saturation S = C / L that stays in sRGB for the hue (a, b), a² + b² = 1:
// a polynomial fit, refined by one Halley step.
float compute_max_saturation(float a, float b) {
	// The limit is where one of r, g, b drops below zero; each has its own fit.
	float k0, k1, k2, k3, k4, wl, wm, ws;
	if (-1.88170328f * a - 0.80936493f * b > 1) {
		k0 = +1.19086277f;
		k1 = +1.76576728f;
		k2 = +0.59662641f;
		k3 = +0.75515197f;
		k4 = +0.56771245f;
		wl = +4.0767416621f;
		wm = -3.3077115913f;
		ws = +0.2309699292f;
	} else if (1.81444104f * a - 1.19445276f * b > 1) {
		k0 = +0.73956515f;
		k1 = -0.45954404f;
		k2 = +0.08285427f;
		k3 = +0.12541070f;
		k4 = +0.14503204f;
		wl = -1.2684380046f;
		wm = +2.6097574011f;
		ws = -0.3413193965f;
	} else {
		k0 = +1.35733652f;
		k1 = -0.00915799f;
		k2 = -1.15130210f;
		k3 = -0.50559606f;
		k4 = +0.00692167f;
		wl = -0.0041960863f;
		wm = -0.7034186147f;
		ws = +1.7076147010f;
	}

	float S = k0 + k1 * a + k2 * b + k3 * a * a + k4 * a * b;

	const float k_l = +0.3963377774f * a + 0.2158037573f * b;
	const float k_m = -0.1055613458f * a - 0.0638541728f * b;
	const float k_s = -0.0894841775f * a - 1.2914855480f * b;

	{
		const float l_ = 1.f + S * k_l;
		const float m_ = 1.f + S * k_m;
		const float s_ = 1.f + S * k_s;

		const float l = l_ * l_ * l_;
		const float m = m_ * m_ * m_;
		const float s = s_ * s_ * s_;

		const float l_dS = 3.f * k_l * l_ * l_;
		const float m_dS = 3.f * k_m * m_ * m_;
		const float s_dS = 3.f * k_s * s_ * s_;

		const float l_dS2 = 6.f * k_l * k_l * l_;
		const float m_dS2 = 6.f * k_m * k_m * m_;
		const float s_dS2 = 6.f * k_s * k_s * s_;

		const float f = wl * l + wm * m + ws * s;
		const float f1 = wl * l_dS + wm * m_dS + ws * s_dS;
		const float f2 = wl * l_dS2 + wm * m_dS2 + ws * s_dS2;

		S = S - f * f1 / (f1 * f1 - 0.5f * f * f2);
	}
	return S;
}

// Lightness and chroma of the most saturated colour of the hue.
LC find_cusp(float a, float b) {
	const float S_cusp = compute_max_saturation(a, b);
	const OkColorRGB rgb_at_max = oklab_to_linear_srgb({ 1, S_cusp * a, S_cusp * b });
	const float L_cusp = cbrtf(1.f / fmaxf(fmaxf(rgb_at_max.r, rgb_at_max.g), rgb_at_max.b));
	const float C_cusp = L_cusp * S_cusp;
	return { L_cusp, C_cusp };
}

// Where the line L = L0 (1 - t) + t L1, C = t C1 leaves the gamut.
float find_gamut_intersection(float a, float b, float L1, float C1, float L0, LC cusp) {
	float t;
	if (((L1 - L0) * cusp.C - (cusp.L - L0) * C1) <= 0.f) {
		// Lower half: the gamut edge is a straight line there.
		t = cusp.C * L0 / (C1 * cusp.L + cusp.C * (L0 - L1));
	} else {
		// Upper half: intersect the triangle, then one Halley step on the curved edge.
		t = cusp.C * (L0 - 1.f) / (C1 * (cusp.L - 1.f) + cusp.C * (L0 - L1));
		{
			const float dL = L1 - L0;
			const float dC = C1;

			const float k_l = +0.3963377774f * a + 0.2158037573f * b;
			const float k_m = -0.1055613458f * a - 0.0638541728f * b;
			const float k_s = -0.0894841775f * a - 1.2914855480f * b;

			const float l_dt = dL + dC * k_l;
			const float m_dt = dL + dC * k_m;
			const float s_dt = dL + dC * k_s;

			{
				const float L = L0 * (1.f - t) + t * L1;
				const float C = t * C1;

				const float l_ = L + C * k_l;
				const float m_ = L + C * k_m;
				const float s_ = L + C * k_s;

				const float l = l_ * l_ * l_;
				const float m = m_ * m_ * m_;
				const float s = s_ * s_ * s_;

				const float ldt = 3 * l_dt * l_ * l_;
				const float mdt = 3 * m_dt * m_ * m_;
				const float sdt = 3 * s_dt * s_ * s_;

				const float ldt2 = 6 * l_dt * l_dt * l_;
				const float mdt2 = 6 * m_dt * m_dt * m_;
				const float sdt2 = 6 * s_dt * s_dt * s_;

				const float r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s - 1;
				const float r1 = 4.0767416621f * ldt - 3.3077115913f * mdt + 0.2309699292f * sdt;
				const float r2 = 4.0767416621f * ldt2 - 3.3077115913f * mdt2 + 0.2309699292f * sdt2;

				const float u_r = r1 / (r1 * r1 - 0.5f * r * r2);
				float t_r = -r * u_r;

				const float g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s - 1;
				const float g1 = -1.2684380046f * ldt + 2.6097574011f * mdt - 0.3413193965f * sdt;
				const float g2 = -1.2684380046f * ldt2 + 2.6097574011f * mdt2 - 0.3413193965f * sdt2;

				const float u_g = g1 / (g1 * g1 - 0.5f * g * g2);
				float t_g = -g * u_g;

				const float bb = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s - 1;
				const float b1 = -0.0041960863f * ldt - 0.7034186147f * mdt + 1.7076147010f * sdt;
				const float b2 = -0.0041960863f * ldt2 - 0.7034186147f * mdt2 + 1.7076147010f * sdt2;

				const float u_b = b1 / (b1 * b1 - 0.5f * bb * b2);
				float t_b = -bb * u_b;

				t_r = u_r >= 0.f ? t_r : FLT_MAX;
				t_g = u_g >= 0.f ? t_g : FLT_MAX;
				t_b = u_b >= 0.f ? t_b : FLT_MAX;

				t += fminf(t_r, fminf(t_g, t_b));
			}
		}
	}
	return t;
}

constexpr float TOE_K1 = 0.206f;
constexpr float TOE_K2 = 0.03f;
constexpr float TOE_K3 = (1.f + TOE_K1) / (1.f + TOE_K2);

// Lightness estimate closer to the perceived one near black.
float toe(float x) {
	return 0.5f * (TOE_K3 * x - TOE_K1 + sqrtf((TOE_K3 * x - TOE_K1) * (TOE_K3 * x - TOE_K1) + 4 * TOE_K2 * TOE_K3 * x));
}

float toe_inv(float x) {
	return (x * x + TOE_K1 * x) / (TOE_K3 * (x + TOE_K2));
}

ST to_ST(LC cusp) {
	const float L = cusp.L;
	const float C = cusp.C;
	return { C / L, C / (1 - L) };
}

// A smooth fit of the cusp, kept below the true one.
ST get_ST_mid(float a_, float b_) {
	const float S = 0.11516993f +
			1.f / (+7.44778970f + 4.15901240f * b_ +
						  a_ * (-2.19557347f + 1.75198401f * b_ +
										 a_ * (-2.13704948f - 10.02301043f * b_ +
													  a_ * (-4.24894561f + 5.38770819f * b_ + 4.69891013f * a_))));

	const float T = 0.11239642f +
			1.f / (+1.61320320f - 0.68124379f * b_ +
						  a_ * (+0.40370612f + 0.90148123f * b_ +
										 a_ * (-0.27087943f + 0.61223990f * b_ +
													  a_ * (+0.00299215f - 0.45399568f * b_ - 0.14661872f * a_))));
	return { S, T };
}

Cs get_Cs(float L, float a_, float b_) {
	const LC cusp = find_cusp(a_, b_);

	const float C_max = find_gamut_intersection(a_, b_, L, 1, L, cusp);
	const ST ST_max = to_ST(cusp);

	// Compensates the curved part of the gamut.
	const float k = C_max / fminf((L * ST_max.S), (1 - L) * ST_max.T);

	float C_mid;
	{
		const ST ST_mid = get_ST_mid(a_, b_);
		// Soft minimum instead of the sharp triangle, for a smooth chroma.
		const float C_a = L * ST_mid.S;
		const float C_b = (1.f - L) * ST_mid.T;
		C_mid = 0.9f * k * sqrtf(sqrtf(1.f / (1.f / (C_a * C_a * C_a * C_a) + 1.f / (C_b * C_b * C_b * C_b))));
	}

	float C_0;
	{
		// Hue-independent: fixed bounds near the average shape.
		const float C_a = L * 0.4f;
		const float C_b = (1.f - L) * 0.8f;
		C_0 = sqrtf(1.f / (1.f / (C_a * C_a) + 1.f / (C_b * C_b)));
	}
	return { C_0, C_mid, C_max };
}

} // namespace

OkColorRGB ok_color_okhsl_to_srgb(const OkColorHSL &p_hsl) {
	const float h = p_hsl.h;
	const float s = p_hsl.s;
	const float l = p_hsl.l;

	if (l == 1.0f) {
		return { 1.f, 1.f, 1.f };
	} else if (l == 0.f) {
		return { 0.f, 0.f, 0.f };
	}

	const float a_ = cosf(2.f * OK_PI * h);
	const float b_ = sinf(2.f * OK_PI * h);
	const float L = toe_inv(l);

	const Cs cs = get_Cs(L, a_, b_);
	const float C_0 = cs.C_0;
	const float C_mid = cs.C_mid;
	const float C_max = cs.C_max;

	const float mid = 0.8f;
	const float mid_inv = 1.25f;

	float C, t, k_0, k_1, k_2;
	if (s < mid) {
		t = mid_inv * s;
		k_1 = mid * C_0;
		k_2 = (1.f - k_1 / C_mid);
		C = t * k_1 / (1.f - k_2 * t);
	} else {
		t = (s - mid) / (1 - mid);
		k_0 = C_mid;
		k_1 = (1.f - mid) * C_mid * C_mid * mid_inv * mid_inv / C_0;
		k_2 = (1.f - (k_1) / (C_max - C_mid));
		C = k_0 + t * k_1 / (1.f - k_2 * t);
	}

	const OkColorRGB rgb = oklab_to_linear_srgb({ L, C * a_, C * b_ });
	return {
		srgb_transfer_function(rgb.r),
		srgb_transfer_function(rgb.g),
		srgb_transfer_function(rgb.b),
	};
}

OkColorHSL ok_color_srgb_to_okhsl(const OkColorRGB &p_rgb) {
	const Lab lab = linear_srgb_to_oklab({
			srgb_transfer_function_inv(p_rgb.r),
			srgb_transfer_function_inv(p_rgb.g),
			srgb_transfer_function_inv(p_rgb.b),
	});

	const float C = sqrtf(lab.a * lab.a + lab.b * lab.b);
	const float a_ = lab.a / C;
	const float b_ = lab.b / C;

	const float L = lab.L;
	const float h = 0.5f + 0.5f * atan2f(-lab.b, -lab.a) / OK_PI;

	const Cs cs = get_Cs(L, a_, b_);
	const float C_0 = cs.C_0;
	const float C_mid = cs.C_mid;
	const float C_max = cs.C_max;

	// The inverse of the two interpolation segments of the forward conversion.
	const float mid = 0.8f;
	const float mid_inv = 1.25f;

	float s;
	if (C < C_mid) {
		const float k_1 = mid * C_0;
		const float k_2 = (1.f - k_1 / C_mid);
		const float t = C / (k_1 + k_2 * C);
		s = t * mid;
	} else {
		const float k_0 = C_mid;
		const float k_1 = (1.f - mid) * C_mid * C_mid * mid_inv * mid_inv / C_0;
		const float k_2 = (1.f - (k_1) / (C_max - C_mid));
		const float t = (C - k_0) / (k_1 + k_2 * (C - k_0));
		s = mid + (1.f - mid) * t;
	}

	const float l = toe(L);
	return { h, s, l };
}

OkColorRGB ok_color_okhsv_to_srgb(float p_h, float p_s, float p_v) {
	const float h = p_h;
	const float s = p_s;
	const float v = p_v;

	const float a_ = cosf(2.f * OK_PI * h);
	const float b_ = sinf(2.f * OK_PI * h);

	const LC cusp = find_cusp(a_, b_);
	const ST ST_max = to_ST(cusp);
	const float S_max = ST_max.S;
	const float T_max = ST_max.T;
	const float S_0 = 0.5f;
	const float k = 1 - S_0 / S_max;

	// L and C as if the gamut were a perfect triangle, first at v = 1.
	const float L_v = 1 - s * S_0 / (S_0 + T_max - T_max * k * s);
	const float C_v = s * T_max * S_0 / (S_0 + T_max - T_max * k * s);

	float L = v * L_v;
	float C = v * C_v;

	// Then the toe and the curved top of the triangle.
	const float L_vt = toe_inv(L_v);
	const float C_vt = C_v * L_vt / L_v;

	const float L_new = toe_inv(L);
	C = C * L_new / L;
	L = L_new;

	const OkColorRGB rgb_scale = oklab_to_linear_srgb({ L_vt, a_ * C_vt, b_ * C_vt });
	const float scale_L = cbrtf(1.f / fmaxf(fmaxf(rgb_scale.r, rgb_scale.g), fmaxf(rgb_scale.b, 0.f)));

	L = L * scale_L;
	C = C * scale_L;

	const OkColorRGB rgb = oklab_to_linear_srgb({ L, C * a_, C * b_ });
	return {
		srgb_transfer_function(rgb.r),
		srgb_transfer_function(rgb.g),
		srgb_transfer_function(rgb.b),
	};
}
