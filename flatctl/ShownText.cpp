/*
 * Fits texts into fields with length bounds. A single line longer than its bound is cut and ends
 * in an ellipsis. A memo text is shown whole only if both its total length and its longest line
 * fit; otherwise each line is cut to the line bound and the text stops with an ellipsis before the
 * total bound is passed. Each result carries whether it is the whole text. Further helpers find
 * long unbroken runs, count the blanks at both ends, and convert between "\n" and CR LF line
 * breaks.
 */
#include "flatctl/ShownText.h"

#include "platform/IniFile.h"
#include "platform/TextCut.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

const QChar Ellipsis(0x2026);

QString CutLine(QStringView text, qsizetype bound) {
    // Keeps at most bound − 1 units, as CharacterCut allows, leaving room for the ellipsis within
    // the bound.
    return text.first(platform::CharacterCut(text, bound - 1)).toString() + Ellipsis;
}

qsizetype LongestLine(QStringView text) {
    qsizetype longest = 0;
    qsizetype start = 0;
    // Measures the text between '\n' breaks; a '\r' counts as part of its line. Example: "ab\ncde"
    // gives 3, the last line being measured after the loop.
    for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1)
        longest = std::max(longest, end - start);
    return std::max(longest, text.size() - start);
}

} // namespace

TShownText ShownLine(const QString& text, qsizetype bound) {
    if (text.size() <= bound)
        return {text, true};
    return {CutLine(text, bound), false};
}

TShownText ShownMemoText(const QString& text) {
    if (text.size() <= MemoTextBound && LongestLine(text) <= MemoLineBound)
        return {text, true};
    TShownText shown{QString(), false};
    const QStringView all(text);
    for (qsizetype start = 0;;) {
        qsizetype end = all.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = all.size();
        const QStringView line = all.sliced(start, end - start);
        const QString part = line.size() <= MemoLineBound ? line.toString() : CutLine(line, MemoLineBound);
        // The ellipsis goes in place of the first line that would pass the total bound, so the
        // lines before it stay whole or cut, and none is shown in part.
        if (shown.text.size() + part.size() > MemoTextBound) {
            shown.text += Ellipsis;
            break;
        }
        shown.text += part;
        if (last)
            break;
        shown.text += u'\n';
        start = end + 1;
    }
    return shown;
}

bool WrapsAnywhere(QStringView text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        // Only unbroken runs count: example, with a bound of 3, "ab cd" never wraps but "abcd"
        // does.
        run = c.isSpace() ? 0 : run + 1;
        if (run > WrapRunBound)
            return true;
    }
    return false;
}

QString CutTextHint(qsizetype length) {
    return QCoreApplication::translate("ShownText",
                                       "Only the start of this text is shown: it holds %L1 characters, "
                                       "too many to edit here. It is kept and saved whole.")
        .arg(length);
}

TBlanksAround BlanksAround(QStringView text, bool oneLine) {
    // One byte for each unit, so that the counts carry over; no character beyond Latin-1 is a
    // blank.
    QByteArray bytes = text.toLatin1();
    for (char& c : bytes)
        if (c == '\r' || c == '\n')
            c = oneLine ? ' ' : '\n';
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string_view kept = platform::TrimBlanks(all);
    // The leading count is how far the kept part starts into the text, and the trailing count is
    // what remains after it.
    const auto leading = static_cast<qsizetype>(kept.data() - all.data());
    return {leading, static_cast<qsizetype>(all.size() - kept.size()) - leading};
}

QString WithoutBlanksAround(const QString& text, bool oneLine) {
    const TBlanksAround blanks = BlanksAround(text, oneLine);
    return text.sliced(blanks.leading, text.size() - blanks.leading - blanks.trailing);
}

std::string OneLineAsStored(const std::string& text) {
    return WithoutBlanksAround(QString::fromStdString(text), true).toStdString();
}

QString FromCrLf(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string ToCrLf(const QString& text) {
    // Every "\n" becomes CR LF, including one already preceded by "\r"; FromCrLf then turns that
    // "\r\r\n" back into "\r\n", so converting out and back returns the same text.
    return QString(text).replace(u'\n', QStringLiteral("\r\n")).toStdString();
}
