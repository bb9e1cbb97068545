#pragma once
// Multi-line texts as a record holds them (a file's reader gives CR LF breaks; a program may set
// any), for the windows that show one in a memo: taken back, each must be what it was.

#include <string>
#include <vector>

namespace heldtexts {

struct THeldText {
    const char* name;
    std::string text;
};

inline const std::vector<THeldText>& MultiLineTexts() {
    static const std::vector<THeldText> texts = {
        {"nothing", ""},
        {"CR LF breaks", "one\r\ntwo\r\n\r\nend"},
        {"a lone CR", "one\rtwo\r\rend"},
        {"a CR before a CR LF", "one\r\r\ntwo"},
        {"separators", "no\xC2\xA0"
                       "break\xE2\x80\xA8line\xE2\x80\xA9paragraph\r\nend"},
        {"each kind beside another",
         "one\xE2\x80\xA9\r\ntwo\rthree\xE2\x80\xA8\xE2\x80\xA9\rfour\r\n\xE2\x80\xA8"
         "end"},
    };
    return texts;
}

} // namespace heldtexts
