/*
 * Named values for the character properties CharPosture, CharWeight, CharUnderline and
 * CharStrikeout: an enum for the slant and constant groups for the rest. Each group is typed like
 * its property's value, float for weight and short for underline and strikeout. Only FontSlant is
 * registered as a type below; the other constants are plain numbers placed in an Any.
 */
#pragma once
// Font values of character properties (module com.qam.vexo.awt).

#include <zel/uno/Type.hxx>

namespace com::qam::vexo::awt {

// "CharPosture".
enum FontSlant {
    FontSlant_NONE,
    FontSlant_OBLIQUE,
    FontSlant_ITALIC,
    FontSlant_DONTKNOW,
    FontSlant_REVERSE_OBLIQUE,
    FontSlant_REVERSE_ITALIC
};

// "CharWeight" (float).
namespace FontWeight {
constexpr float DONTKNOW = 0.0f;
constexpr float THIN = 50.0f;
constexpr float ULTRALIGHT = 60.0f;
constexpr float LIGHT = 75.0f;
constexpr float SEMILIGHT = 90.0f;
constexpr float NORMAL = 100.0f;
constexpr float SEMIBOLD = 110.0f;
// The value the examples test puts in CharWeight to make a run bold.
constexpr float BOLD = 150.0f;
constexpr float ULTRABOLD = 175.0f;
constexpr float BLACK = 200.0f;
} // namespace FontWeight

// "CharUnderline" (short).
namespace FontUnderline {
constexpr std::int16_t NONE = 0;
constexpr std::int16_t SINGLE = 1;
constexpr std::int16_t DOUBLE = 2;
constexpr std::int16_t DOTTED = 3;
constexpr std::int16_t DONTKNOW = 4;
constexpr std::int16_t DASH = 5;
constexpr std::int16_t WAVE = 10;
} // namespace FontUnderline

// "CharStrikeout" (short).
namespace FontStrikeout {
constexpr std::int16_t NONE = 0;
constexpr std::int16_t SINGLE = 1;
constexpr std::int16_t DOUBLE = 2;
constexpr std::int16_t DONTKNOW = 3;
constexpr std::int16_t BOLD = 4;
constexpr std::int16_t SLASH = 5;
constexpr std::int16_t X = 6;
} // namespace FontStrikeout

} // namespace com::qam::vexo::awt

// Registration lets a FontSlant travel in an Any as an enum.
ZEL_UNO_DECLARE_TYPE(::com::qam::vexo::awt::FontSlant, ENUM, "com.qam.vexo.awt.FontSlant")
