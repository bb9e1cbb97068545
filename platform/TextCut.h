#pragma once
// Where a text may be cut without splitting a character: a field that shows the start of a long
// text, a name cut to the length a record keeps, a file name cut to the bytes a file system takes.
// Qt's texts count UTF-16 units, file names and stored texts UTF-8 bytes; the rule is the same.

#include <QStringView>

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the longest start of `text` within `bound` units that does not end between the
// two halves of a surrogate pair; a lone half counts as a character of its own.
qsizetype CharacterCut(QStringView text, qsizetype bound);

// The length of the longest start of `bytes` within `bound` bytes that does not end inside a
// well-formed UTF-8 sequence; a byte that is part of none counts as a character of its own.
std::size_t CharacterCut(std::string_view bytes, std::size_t bound);

} // namespace platform
