#include "ge_string.h"
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

UWORD String::operator[](LONG pos) const {
    if (pos < 0 || size_t(pos) >= text.size()) return 0;
    return UCHAR(text[size_t(pos)]);
}

String String::SubStr(LONG start, LONG count) const {
    if (start < 0 || count <= 0 || size_t(start) >= text.size()) return String();
    return String(text.substr(size_t(start), size_t(count)));
}

LONG String::GetCStringLen(LONG) const { return LONG(text.size()); }

LONG String::GetCString(char* buf, LONG max, LONG) const {
    if (!buf || max <= 0) return 0;
    size_t n = text.size() < size_t(max - 1) ? text.size() : size_t(max - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
    return LONG(n);
}

String LongToString(LONG v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", int(v));
    return String(buf);
}

namespace {
// Digits of |v| with exactly nnk digits after the point, rounded half away from zero. The exact
// decimal expansion of the double is rounded as a digit string, so ties are real ties.
std::string FixedDigits(double magnitude, int nnk) {
    // A double's exact expansion ends within 1075 digits after the point; one more digit decides rounding.
    int exact = nnk < 1100 ? 1100 : nnk + 1;
    std::string s(size_t(exact + 330), '\0');
    int n = std::snprintf(&s[0], s.size(), "%.*f", exact, magnitude);
    s.resize(size_t(n));
    size_t point = s.find('.');
    std::string intPart = s.substr(0, point);
    std::string frac = s.substr(point + 1);
    bool up = frac[size_t(nnk)] >= '5';
    std::string digits = intPart + frac.substr(0, size_t(nnk));
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[size_t(i)];
    }
    size_t intLen = digits.size() - size_t(nnk);
    std::string out = digits.substr(0, intLen);
    if (nnk > 0) out += "." + digits.substr(intLen);
    return out;
}

// The shortest decimal that reads back as the same float, in fixed notation.
std::string ShortestDigits(float value) {
    double magnitude = std::fabs(double(value));
    if (magnitude == 0) return "0";
    char buf[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, magnitude);
        if (float(std::strtod(buf, nullptr)) == float(magnitude)) break;
    }
    // buf is d.ddddde[+-]XX
    std::string mantissa;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    int exponent = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    // value = 0.mantissa * 10^(exponent+1)
    int pointPos = exponent + 1; // digits before the point
    std::string out;
    if (pointPos <= 0) {
        out = "0." + std::string(size_t(-pointPos), '0') + mantissa;
    } else if (size_t(pointPos) >= mantissa.size()) {
        out = mantissa + std::string(size_t(pointPos) - mantissa.size(), '0');
    } else {
        out = mantissa.substr(0, size_t(pointPos)) + "." + mantissa.substr(size_t(pointPos));
    }
    return out;
}
} // namespace

String RealToString(Real v, LONG vvk, LONG nnk, Bool e, UWORD fill) {
    assert(!e && "exponent form is not supported");
    (void)e;
    double value = double(v);
    if (std::isnan(value)) return String("nan");
    if (std::isinf(value)) return String(value < 0 ? "-inf" : "inf");
    std::string digits = nnk >= 0 ? FixedDigits(std::fabs(value), int(nnk)) : ShortestDigits(v);
    bool zero = digits.find_first_not_of("0.") == std::string::npos;
    bool negative = value < 0 && !zero;
    size_t intLen = digits.find('.');
    if (intLen == std::string::npos) intLen = digits.size();
    if (vvk > 0 && intLen < size_t(vvk)) digits.insert(0, size_t(vvk) - intLen, char(fill));
    return String((negative ? "-" : "") + digits);
}
