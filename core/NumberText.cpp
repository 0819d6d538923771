#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// White space as isspace sees it in the C locale, which is what atoi skips.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class T>
bool ParseWholeInteger(std::string_view text, T& value, eNumberBase base) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    T parsed = 0;
    auto [stop, error] =
        std::from_chars(text.data(), end, parsed, base == eNumberBase::Hexadecimal ? 16 : 10);
    if (error != std::errc() || stop != end)
        return false;
    value = parsed;
    return true;
}

template <class T>
bool ParseWholeFloat(std::string_view text, T& value) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    T parsed = 0;
    auto [stop, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || stop != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Where a lenient read starts: past the blanks and the sign. `number` is
// where the conversion begins (at a '-', never at a '+', which from_chars
// does not take).
struct sLeadingSign {
    const char* number;
    const char* digits;
    bool negative;
};

sLeadingSign SkipBlanksAndSign(const char* at, const char* end) {
    while (at < end && IsBlank(*at))
        ++at;
    sLeadingSign sign{at, at, false};
    if (at < end && (*at == '+' || *at == '-')) {
        sign.negative = *at == '-';
        sign.digits = at + 1;
        if (*at == '+')
            sign.number = sign.digits;
    }
    return sign;
}

template <class T>
T ReadLeadingInteger(std::string_view text, size_t* length) {
    const char* end = text.data() + text.size();
    const sLeadingSign sign = SkipBlanksAndSign(text.data(), end);
    if (length)
        *length = 0;
    if (sign.digits == end || !IsDigit(*sign.digits))
        return 0;
    T value = 0;
    auto [stop, error] = std::from_chars(sign.number, end, value);
    if (error == std::errc::result_out_of_range)
        value = sign.negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    if (length)
        *length = static_cast<size_t>(stop - text.data());
    return value;
}

// For a decimal number from_chars found out of range (digits, an optional
// point, an optional exponent; no sign): true when it is too large, false
// when too small. The decimal position of its first non-zero digit decides.
bool IsBeyondLargest(const char* at, const char* end) {
    long long position = 0;
    bool afterPoint = false, significant = false;
    for (; at < end && *at != 'e' && *at != 'E'; ++at) {
        if (*at == '.') {
            afterPoint = true;
            if (significant)
                break;
        } else if (!significant && *at != '0') {
            significant = true;
            if (afterPoint)
                break;
            ++position;
        } else if (significant) {
            ++position;
        } else if (afterPoint) {
            --position;
        }
    }
    while (at < end && *at != 'e' && *at != 'E')
        ++at;
    long long exponent =
        at < end ? ReadLeadingInteger<long long>(std::string_view(at + 1, size_t(end - at - 1)), nullptr) : 0;
    // Saturated exponents stay far from overflowing the sum.
    constexpr long long kFar = 1LL << 40;
    exponent = exponent > kFar ? kFar : exponent < -kFar ? -kFar : exponent;
    return position + exponent > 0;
}

}  // namespace

bool ParseWholeNumber(std::string_view text, int& value) {
    return ParseWholeInteger(text, value, eNumberBase::Decimal);
}

bool ParseWholeNumber(std::string_view text, long& value) {
    return ParseWholeInteger(text, value, eNumberBase::Decimal);
}

bool ParseWholeNumber(std::string_view text, long long& value) {
    return ParseWholeInteger(text, value, eNumberBase::Decimal);
}

bool ParseWholeNumber(std::string_view text, unsigned& value, eNumberBase base) {
    return ParseWholeInteger(text, value, base);
}

bool ParseWholeNumber(std::string_view text, unsigned long& value, eNumberBase base) {
    return ParseWholeInteger(text, value, base);
}

bool ParseWholeNumber(std::string_view text, unsigned long long& value, eNumberBase base) {
    return ParseWholeInteger(text, value, base);
}

bool ParseWholeNumber(std::string_view text, float& value) {
    return ParseWholeFloat(text, value);
}

bool ParseWholeNumber(std::string_view text, double& value) {
    return ParseWholeFloat(text, value);
}

int ReadLeadingInt(std::string_view text, size_t* length) {
    return ReadLeadingInteger<int>(text, length);
}

int64_t ReadLeadingInt64(std::string_view text, size_t* length) {
    return ReadLeadingInteger<int64_t>(text, length);
}

float ReadLeadingFloat(std::string_view text, size_t* length) {
    const char* end = text.data() + text.size();
    const sLeadingSign sign = SkipBlanksAndSign(text.data(), end);
    if (length)
        *length = 0;
    // Only digits or a point before a digit start a number: this is what
    // keeps "inf", "nan" and a second sign out.
    const char* at = sign.digits;
    if (at == end || !(IsDigit(*at) || (*at == '.' && at + 1 < end && IsDigit(at[1]))))
        return 0.0f;
    float value = 0.0f;
    auto [stop, error] = std::from_chars(sign.number, end, value);
    if (error == std::errc::result_out_of_range) {
        const float magnitude = IsBeyondLargest(at, stop) ? std::numeric_limits<float>::max() : 0.0f;
        value = sign.negative ? -magnitude : magnitude;
    }
    if (length)
        *length = static_cast<size_t>(stop - text.data());
    return value;
}

int ReadLeadingFloats(std::string_view text, float* out, int count, size_t* length) {
    size_t used = 0;
    int read = 0;
    for (; read < count; ++read) {
        size_t one = 0;
        const float value = ReadLeadingFloat(text.substr(used), &one);
        if (one == 0)
            break;
        out[read] = value;
        used += one;
    }
    if (length)
        *length = used;
    return read;
}
