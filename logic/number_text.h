// Reading a number from text, the one rule of the whole program: leading blanks, an optional
// sign, digits, an optional "." and digits. Whatever follows is ignored ("1e3" reads 1, "12 5"
// reads 12); text without a leading number reads 0. The decimal point is "." in every locale.
// A digit string of any length reads without overflow: beyond the double range it gives +-inf.
#pragma once
#include <QString>
#include <cstdint>

double readNumber(const QString &text);

// To the nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

// The whole number a user size answer stands for: rounded, then clamped to 100..9999.
int32_t userImageSize(const QString &answer);
