#pragma once
// The one reader of numbers written as text: settings, XML attributes,
// property tables, scene sources, scripts, saves, file names and the tools'
// command lines all read their numbers here. Reading never depends on the
// user's locale ("." is always the decimal point); every function is a pure
// function of its arguments, safe on any thread, and the integer readers are
// safe inside a signal handler as well.
//
// Two behaviours, chosen by what the caller must do with bad text:
//
// ParseWholeNumber is strict. The whole text is one number and nothing else:
// no blanks before or after, no '+' sign, no unsigned '-'. Integers must fit
// the target type; floats are decimal (".5", "5.", "1e-3" are fine) and must
// be finite within the target's range ("inf", "nan", hexadecimal floats and
// "1e99" into a float are refused). A hexadecimal integer is bare digits of
// either case; a "0x" prefix is a format's own syntax and is its reader's to
// strip. Answers false and leaves the value as it was when the text is
// refused, so a caller can keep its default.
//
// ReadLeading... is lenient: what atoi and atof give. It skips leading
// white space (" \t\n\v\f\r"), takes one optional '+' or '-', reads decimal
// digits (and for floats a point and an exponent) and stops at the first
// character that does not continue the number; no number reads as 0. Two
// choices differ from the C library on purpose, so no text can make a value
// unusable: a number beyond the type's range saturates at its largest or
// smallest value (atoi's result is undefined there, atof's is infinite; an
// underflowing float reads as 0, as in atof), and "inf", "nan" and
// hexadecimal floats are not numbers (atof reads them): "0x10" reads as 0.
// The optional length receives how many characters the read used, leading
// white space included, or 0 when there was no number.
//
// ReadLeadingFloats reads up to `count` such numbers one after another, as
// scanf's "%f %f ..." does: it stops at the first one missing and leaves that
// and the rest of `out` as they were. It answers how many it read; the length
// covers them all.

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class eNumberBase { Decimal, Hexadecimal };

bool ParseWholeNumber(std::string_view text, int& value);
bool ParseWholeNumber(std::string_view text, long& value);
bool ParseWholeNumber(std::string_view text, long long& value);
bool ParseWholeNumber(std::string_view text, unsigned& value, eNumberBase base = eNumberBase::Decimal);
bool ParseWholeNumber(std::string_view text, unsigned long& value, eNumberBase base = eNumberBase::Decimal);
bool ParseWholeNumber(std::string_view text, unsigned long long& value,
                      eNumberBase base = eNumberBase::Decimal);
bool ParseWholeNumber(std::string_view text, float& value);
bool ParseWholeNumber(std::string_view text, double& value);

int ReadLeadingInt(std::string_view text, size_t* length = nullptr);
int64_t ReadLeadingInt64(std::string_view text, size_t* length = nullptr);
float ReadLeadingFloat(std::string_view text, size_t* length = nullptr);
int ReadLeadingFloats(std::string_view text, float* out, int count, size_t* length = nullptr);
