/*
 * Finds cut points that never split a character: in UTF-16 units for Qt texts, and in whole UTF-8
 * sequences for byte texts.
 */
#include "platform/TextCut.h"

#include "platform/FileNames.h"

#include <algorithm>

namespace platform {

qsizetype CharacterCut(QStringView text, qsizetype bound) {
    if (bound <= 0)
        return 0;
    if (bound >= text.size())
        return text.size();
    return text[bound - 1].isHighSurrogate() && text[bound].isLowSurrogate() ? bound - 1 : bound;
}

std::size_t CharacterCut(std::string_view bytes, std::size_t bound) {
    std::size_t end = 0;
    while (end < bytes.size()) {
        // A reported length of 0 still advances one byte, so the walk always ends.
        const std::size_t step = std::max<std::size_t>(1, Utf8SequenceLength(bytes, end));
        if (end + step > bound)
            break;
        end += step;
    }
    return end;
}

} // namespace platform
