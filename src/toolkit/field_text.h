#pragma once

#include <string>

namespace oak::fieldtext {

// Small text rules shared by the menus, dialogs and fields.

inline std::string TrimRight(const std::string& s) {
    auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

inline std::string TrimLeft(const std::string& s) {
    auto start = s.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : s.substr(start);
}

inline int UpperKey(int code) {
    return code >= 'a' && code <= 'z' ? code - 32 : code;
}

// Number of hot-letter bars in a caption: they take no column on the screen.
inline int CountBars(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '|';
    return n;
}

inline std::string WithoutBars(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '|') out += c;
    return out;
}

// The hot letter of a caption (the character after its first bar), 0 for none.
inline int HotLetter(const std::string& s) {
    auto p = s.find('|');
    return p == std::string::npos || p + 1 >= s.size() ? 0 : static_cast<unsigned char>(s[p + 1]);
}

inline bool HasKey(const std::string& keys, int code) {
    return code > 0 && keys.find(static_cast<char>(code)) != std::string::npos;
}

inline std::string KeyText(int code) {
    return std::string(1, static_cast<char>(code));
}

// When code is one of keys, keys becomes that one key (the key that ended an
// edit, a list or a field) and the answer is true.
inline bool TakeEndingKey(std::string& keys, int code) {
    if (!HasKey(keys, code)) return false;
    keys = KeyText(code);
    return true;
}

inline int KeyCode(const std::string& key) {
    return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}

// The leading number of a text the way BASIC's VAL reads it: spaces are
// skipped, an optional sign, then digits up to the first other character.
inline long long LeadingNumber(const std::string& s) {
    long long n = 0;
    bool negative = false, sign = false;
    for (char c : s) {
        if (c == ' ') continue;
        if (!sign && n == 0 && (c == '-' || c == '+')) {
            negative = c == '-';
            sign = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        sign = true;
        if (n < 100000000000000000LL) n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

} // namespace oak::fieldtext
