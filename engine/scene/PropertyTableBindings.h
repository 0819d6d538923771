#pragma once
// What an attribute slot holds: a plain text, or a binding that turns the
// attribute's text into a typed member or a getter/setter pair of the owner,
// so "prob" written as text lands in an int.

#include "core/Matrix.h"

#include <cstdint>
#include <cstring>
#include <string>

// Text rules shared by everything that reads or writes attribute text. The
// numbers are read as the C library's atoi and atof read them (leading sign
// and digits; 0 when none), through core's NumberText, so they never
// depend on the user's locale.
bool ParseFlagText(const std::string& text);    // exactly "1" or "true"
int ParseIntText(const std::string& text);      // as atoi, saturated to int's range
float ParseFloatText(const std::string& text);  // as atof, saturated to float's range
std::string FormatFlagText(bool value);         // "true" / "false"
std::string FormatIntText(int value);           // "%i"
std::string FormatFloatText(float value);       // "%f"
// Twelve numbers, rows 0 to 3 and columns 0 to 2 (the fourth column is
// always 0, 0, 0, 1). Numbers missing at the end leave their elements as
// they were in out, as scanf leaves its targets.
void ParseMatrix12Text(const std::string& text, cMatrix& out);
std::string FormatMatrix12Text(const cMatrix& value);  // twelve "%f"
// As scanf's "%x": blanks, an optional "0x", hex digits; none reads as 0.
// Too many digits saturate at 0xffffffff instead of wrapping.
uint32_t ParseHexText(const std::string& text);
std::string FormatHexText(uint32_t value);  // "%x"

class cPropertyBinding {
public:
    virtual ~cPropertyBinding() = default;
    // Typed access through the value's binary form: one byte for a bool, an
    // int, a float. Text-only bindings ignore both.
    virtual void SetValue(const void* value) = 0;
    virtual void SetFromText(const std::string& text) = 0;
    virtual void GetValue(void* out) const = 0;
    // Leaves out as it was when there is nothing to read.
    virtual void GetAsText(std::string& out) const = 0;
};

// The default: the text itself.
class cStringBinding : public cPropertyBinding {
public:
    void SetValue(const void*) override {}
    void SetFromText(const std::string& text) override { m_text = text; }
    void GetValue(void*) const override {}
    void GetAsText(std::string& out) const override { out = m_text; }

private:
    std::string m_text;
};

class cBoolBinding : public cPropertyBinding {
public:
    explicit cBoolBinding(bool* target) : m_target(target) {}
    void SetValue(const void* value) override { std::memcpy(m_target, value, sizeof(bool)); }
    void SetFromText(const std::string& text) override { *m_target = ParseFlagText(text); }
    void GetValue(void* out) const override { std::memcpy(out, m_target, sizeof(bool)); }
    void GetAsText(std::string& out) const override { out = FormatFlagText(*m_target); }

private:
    bool* m_target;
};

class cIntBinding : public cPropertyBinding {
public:
    explicit cIntBinding(int* target) : m_target(target) {}
    void SetValue(const void* value) override { std::memcpy(m_target, value, sizeof(int)); }
    void SetFromText(const std::string& text) override { *m_target = ParseIntText(text); }
    void GetValue(void* out) const override { std::memcpy(out, m_target, sizeof(int)); }
    void GetAsText(std::string& out) const override { out = FormatIntText(*m_target); }

private:
    int* m_target;
};

class cFloatBinding : public cPropertyBinding {
public:
    explicit cFloatBinding(float* target) : m_target(target) {}
    void SetValue(const void* value) override { std::memcpy(m_target, value, sizeof(float)); }
    void SetFromText(const std::string& text) override { *m_target = ParseFloatText(text); }
    void GetValue(void* out) const override { std::memcpy(out, m_target, sizeof(float)); }
    void GetAsText(std::string& out) const override { out = FormatFloatText(*m_target); }

private:
    float* m_target;
};

// A getter/setter pair of the owner for a value of type V (int, float or
// bool), read and written as text by Parse and Format. A null getter or
// setter makes its side do nothing. Member-function pointers carry their own
// adjustment of the owner address, so the same class serves members of
// base classes (the settings store's users bind through it as well).
template <class T, class V, V (*Parse)(const std::string&), std::string (*Format)(V)>
class cCallbackBinding : public cPropertyBinding {
public:
    using Getter = V (T::*)() const;
    using Setter = void (T::*)(V);
    cCallbackBinding(T* owner, Getter getter, Setter setter)
        : m_owner(owner), m_getter(getter), m_setter(setter) {}

    void SetValue(const void* value) override {
        if (!m_setter)
            return;
        V v;
        std::memcpy(&v, value, sizeof(V));
        (m_owner->*m_setter)(v);
    }
    void SetFromText(const std::string& text) override {
        if (m_setter)
            (m_owner->*m_setter)(Parse(text));
    }
    void GetValue(void* out) const override {
        if (!m_getter)
            return;
        V v = (m_owner->*m_getter)();
        std::memcpy(out, &v, sizeof(V));
    }
    void GetAsText(std::string& out) const override {
        if (m_getter)
            out = Format((m_owner->*m_getter)());
    }

private:
    T* m_owner;
    Getter m_getter;
    Setter m_setter;
};

template <class T>
using cIntCallbackBinding = cCallbackBinding<T, int, ParseIntText, FormatIntText>;
template <class T>
using cFloatCallbackBinding = cCallbackBinding<T, float, ParseFloatText, FormatFloatText>;
template <class T>
using cBoolCallbackBinding = cCallbackBinding<T, bool, ParseFlagText, FormatFlagText>;

// A text getter that fills the caller's string and a text setter.
template <class T>
class cStringCallbackBinding : public cPropertyBinding {
public:
    using Getter = void (T::*)(std::string&) const;
    using Setter = void (T::*)(const std::string&);
    cStringCallbackBinding(T* owner, Getter getter, Setter setter)
        : m_owner(owner), m_getter(getter), m_setter(setter) {}

    void SetValue(const void*) override {}
    void SetFromText(const std::string& text) override {
        if (m_setter)
            (m_owner->*m_setter)(text);
    }
    void GetValue(void*) const override {}
    void GetAsText(std::string& out) const override {
        if (m_getter)
            (m_owner->*m_getter)(out);
    }

private:
    T* m_owner;
    Getter m_getter;
    Setter m_setter;
};

// A 4 x 4 matrix member written and read as its twelve affine numbers.
class cMatrixBinding : public cPropertyBinding {
public:
    explicit cMatrixBinding(cMatrix* target) : m_target(target) {}
    void SetValue(const void* value) override { std::memcpy(m_target, value, sizeof(cMatrix)); }
    void SetFromText(const std::string& text) override { ParseMatrix12Text(text, *m_target); }
    void GetValue(void* out) const override { std::memcpy(out, m_target, sizeof(cMatrix)); }
    void GetAsText(std::string& out) const override { out = FormatMatrix12Text(*m_target); }

private:
    cMatrix* m_target;
};

// A packed 32-bit colour member written and read as hexadecimal text.
class cHexColourBinding : public cPropertyBinding {
public:
    explicit cHexColourBinding(uint32_t* target) : m_target(target) {}
    void SetValue(const void* value) override { std::memcpy(m_target, value, sizeof(uint32_t)); }
    void SetFromText(const std::string& text) override { *m_target = ParseHexText(text); }
    void GetValue(void* out) const override { std::memcpy(out, m_target, sizeof(uint32_t)); }
    void GetAsText(std::string& out) const override { out = FormatHexText(*m_target); }

private:
    uint32_t* m_target;
};
