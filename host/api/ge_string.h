// 8-bit strings (one byte per character) and number formatting. Pure and thread-safe.
#pragma once
#include "ge_types.h"
#include <string>

class String {
public:
    String() = default;
    String(const char* s) : text(s ? s : "") {}
    String(const std::string& s) : text(s) {}

    String& operator+=(const String& o) { text += o.text; return *this; }
    LONG GetLength() const { return LONG(text.size()); }
    Bool Content() const { return !text.empty(); }
    // One character; 0 out of range.
    UWORD operator[](LONG pos) const;
    // Out of range parts are cut; nothing left gives an empty string.
    String SubStr(LONG start, LONG count) const;
    // Bytes of the 8-bit form (encoding 0 = the stored bytes).
    LONG GetCStringLen(LONG encoding = 0) const;
    // Copies at most max-1 bytes, NUL-terminates, returns the bytes copied.
    LONG GetCString(char* buf, LONG max, LONG encoding = 0) const;
    const std::string& Std() const { return text; }

private:
    std::string text;
};

inline String operator+(const String& a, const String& b) { return String(a.Std() + b.Std()); }
inline Bool operator==(const String& a, const String& b) { return a.Std() == b.Std(); }
inline Bool operator!=(const String& a, const String& b) { return a.Std() != b.Std(); }

// Decimal, '-' for negatives.
String LongToString(LONG v);

// v is widened to double.
// vvk >= 0: at least vvk digits before the point, left-padded with `fill` (sign first); -1: no padding.
//   There is always at least one digit before the point.
// nnk > 0: exactly nnk digits after the point; 0: no point; both round half away from zero.
// nnk = -1: the shortest decimal that reads back as the same float, fixed notation, no exponent,
//   no trailing zeros or point.
// A result that is zero prints without sign. NaN gives "nan", infinities "inf" and "-inf".
// e = TRUE (exponent form) is not supported (asserted).
String RealToString(Real v, LONG vvk = -1, LONG nnk = -1, Bool e = FALSE, UWORD fill = '0');
