#include "flatctl/TFlatMemoUnit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// The character-format property that marks the block separator of a break of the text given other
// than "\n": the break's index in m_GivenBreaks.
constexpr int GivenBreakProperty = QTextFormat::UserProperty;

// The length of what a document takes for a block separator at `at` in a stored text, or 0 when
// there is none there: a line break, and the characters the document marks a frame's start and
// end with.
qsizetype BreakLength(QStringView text, qsizetype at) {
    const QChar c = text[at];
    if (c == u'\r')
        return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(0xFDD0) ||
                   c == QChar(0xFDD1)
               ? 1
               : 0;
}

bool HoldsBreak(QStringView text) {
    for (qsizetype at = 0; at < text.size(); ++at)
        if (BreakLength(text, at) > 0)
            return true;
    return false;
}

} // namespace

TFlatMemo::TFlatMemo(QWidget* parent) : TFlatFramed(parent) {
    // A plain three-pixel frame keeps the viewport and the scroll bars inside the flat frame,
    // which is painted over it.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(3);
    // The square between the two scroll bars shows the face colour.
    auto* corner = new QWidget(this);
    corner->setAutoFillBackground(true);
    setCornerWidget(corner);
    // The wrap is judged before the layout takes the change in, so that no line is laid out in a
    // wrap mode that would search a long run for a place to break.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        FollowChange(position, removed, added);
        JudgeWrap(position, added);
    });
    m_FollowedLength = document()->characterCount();
    InitFrame();
}

void TFlatMemo::ShowStoredText(const QString& text) {
    const TShownText shown = ShownMemoText(text);
    const QTextOption::WrapMode mode =
        WrapsAnywhere(shown.text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // The marks are known here; the whole document need not be searched for them.
    m_Following = false;
    m_Marked.clear();
    if (mode != wordWrapMode()) {
        // A new mode lays the old text out again: back to word wrap, a long run of the old text
        // would be searched for a place to break, so the old text goes first.
        if (mode != QTextOption::WrapAnywhere)
            clear();
        setWordWrapMode(mode);
    }
    ShowCut(!shown.whole, text.size());
    m_Given = text;
    m_GivenBreaks.clear();
    QString lines;
    if (shown.whole) {
        // Every break becomes a block of its own, a line separator too: within a block it could not
        // be told from one the user makes.
        lines.reserve(text.size());
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = BreakLength(text, at);
            if (length == 0) {
                lines += text[at++];
                continue;
            }
            if (text[at] != u'\n') {
                m_Marked.push_back({static_cast<int>(lines.size()), static_cast<int>(m_GivenBreaks.size())});
                m_GivenBreaks.push_back(text.mid(at, length));
            }
            lines += u'\n';
            at += length;
        }
    }
    setPlainText(shown.whole ? lines : shown.text);
    if (!m_Marked.empty()) {
        // Marked as part of the text shown, which no undo takes back.
        QTextDocument* shownDocument = document();
        shownDocument->setUndoRedoEnabled(false);
        QTextCursor cursor(shownDocument);
        cursor.beginEditBlock();
        QTextCharFormat format;
        for (const TGivenBreak& given : m_Marked) {
            cursor.setPosition(given.position);
            cursor.setPosition(given.position + 1, QTextCursor::KeepAnchor);
            format.setProperty(GivenBreakProperty, given.index);
            cursor.mergeCharFormat(format);
        }
        cursor.endEditBlock();
        shownDocument->setUndoRedoEnabled(true);
        shownDocument->setModified(false);
    }
    m_FollowedLength = document()->characterCount();
    m_Following = true;
}

// The marked separators move with every change: those in the part removed go, those after it move
// by what the change added, and the part added is searched for marks, which an undo brings back.
void TFlatMemo::FollowChange(int position, int removed, int added) {
    if (!m_Following)
        return;
    const int length = document()->characterCount();
    if (length != m_FollowedLength + added - removed || position < 0 || removed < 0 || added < 0) {
        FindGivenBreaks(0, length);
        return;
    }
    m_FollowedLength = length;
    const auto first = std::lower_bound(m_Marked.begin(), m_Marked.end(), position,
                                        [](const TGivenBreak& mark, int at) { return mark.position < at; });
    auto after = std::lower_bound(first, m_Marked.end(), position + removed,
                                  [](const TGivenBreak& mark, int at) { return mark.position < at; });
    for (auto mark = after; mark != m_Marked.end(); ++mark)
        mark->position += added - removed;
    m_Marked.erase(first, after);
    // A change of formats only says so as a part removed and added again.
    FindGivenBreaks(position, position + std::max(added, removed));
}

// Takes the marked separators in [from, to) afresh from the document.
void TFlatMemo::FindGivenBreaks(int from, int to) const {
    const QTextDocument* shown = document();
    m_FollowedLength = shown->characterCount();
    to = std::min(to, m_FollowedLength);
    const auto inRange = [](const TGivenBreak& mark, int at) { return mark.position < at; };
    const auto first = std::lower_bound(m_Marked.begin(), m_Marked.end(), from, inRange);
    const auto after = std::lower_bound(first, m_Marked.end(), to, inRange);
    std::vector<TGivenBreak> found;
    // The separator before a block is the block's own character format.
    for (QTextBlock block = shown->findBlock(from + 1); block.isValid() && block.position() - 1 < to;
         block = block.next()) {
        if (block.position() - 1 < from)
            continue;
        const QVariant mark = block.charFormat().property(GivenBreakProperty);
        bool valid = false;
        const int index = mark.toInt(&valid);
        if (valid)
            found.push_back({block.position() - 1, index});
    }
    m_Marked.insert(m_Marked.erase(first, after), found.begin(), found.end());
}

// Whether the marks followed still name separators of the document, in order.
bool TFlatMemo::GivenBreaksFit(QStringView raw) const {
    int last = -1;
    for (const TGivenBreak& mark : m_Marked) {
        if (mark.position <= last || mark.position >= raw.size() ||
            raw[mark.position] != QChar::ParagraphSeparator)
            return false;
        last = mark.position;
    }
    return true;
}

QString TFlatMemo::StoredText() const {
    if (!HoldsWholeText())
        return m_Given;
    // The raw text holds each block separator as a paragraph separator, and a line separator that
    // came in with a paste within its block.
    const QString raw = document()->toRawText();
    if (document()->characterCount() != m_FollowedLength || !GivenBreaksFit(raw)) {
        // Never so while every change is followed; if it were, the document says again.
        m_Marked.clear();
        FindGivenBreaks(0, document()->characterCount());
    }
    qsizetype longer = 0;
    for (const TGivenBreak& mark : m_Marked)
        if (mark.index >= 0 && static_cast<std::size_t>(mark.index) < m_GivenBreaks.size())
            longer += m_GivenBreaks[static_cast<std::size_t>(mark.index)].size() - 1;
    QString text(raw.size() + longer, Qt::Uninitialized);
    QChar* out = text.data();
    auto mark = m_Marked.cbegin();
    // Qt copies the format of the place it inserts at into what it inserts; a mark that does not
    // follow the last one taken is such a copy.
    int lastGiven = -1;
    for (qsizetype at = 0; at < raw.size(); ++at) {
        const QChar c = raw[at];
        if (c == QChar::ParagraphSeparator) {
            if (mark != m_Marked.cend() && mark->position == at) {
                const int index = (mark++)->index;
                if (index > lastGiven && static_cast<std::size_t>(index) < m_GivenBreaks.size()) {
                    lastGiven = index;
                    for (const QChar given : m_GivenBreaks[static_cast<std::size_t>(index)])
                        *out++ = given;
                    continue;
                }
            }
            *out++ = u'\n';
        } else {
            *out++ = c == QChar::LineSeparator ? QChar(u'\n') : c;
        }
    }
    text.truncate(out - text.constData());
    return text;
}

// A break the user makes is a line break. Qt gives what it inserts the character format of the
// place it goes, which at the start of an empty line is that of the break before it, and so would
// copy a mark; the separators an insertion brings lose it.
void TFlatMemo::InsertUnmarked(const std::function<void()>& insert) {
    QTextCursor edit(document());
    edit.beginEditBlock();
    const int from = textCursor().selectionStart();
    insert();
    const QTextCursor inserted = textCursor();
    const int to = std::max(inserted.position(), inserted.anchor());
    for (QTextBlock block = document()->findBlock(from + 1); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() - 1 < from || !block.charFormat().hasProperty(GivenBreakProperty))
            continue;
        QTextCursor separator(document());
        separator.setPosition(block.position() - 1);
        separator.setPosition(block.position(), QTextCursor::KeepAnchor);
        QTextCharFormat format = block.charFormat();
        format.clearProperty(GivenBreakProperty);
        separator.setCharFormat(format);
    }
    edit.endEditBlock();
}

void TFlatMemo::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && (event->matches(QKeySequence::InsertParagraphSeparator) ||
                          event->matches(QKeySequence::InsertLineSeparator))) {
        // With Shift or without, a break of a block of its own.
        InsertUnmarked([this] {
            QTextCursor cursor = textCursor();
            cursor.insertBlock();
            setTextCursor(cursor);
        });
        ensureCursorVisible();
        event->accept();
        return;
    }
    if (!isReadOnly() && HoldsBreak(event->text())) {
        InsertUnmarked([this, event] { QPlainTextEdit::keyPressEvent(event); });
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TFlatMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && HoldsBreak(event->commitString())) {
        InsertUnmarked([this, event] { QPlainTextEdit::inputMethodEvent(event); });
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TFlatMemo::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    InsertUnmarked([this, source] { QPlainTextEdit::insertFromMimeData(source); });
}

void TFlatMemo::DropBlanksAround() {
    const TBlanksAround blanks = BlanksAround(StoredText(), false);
    if (blanks.leading == 0 && blanks.trailing == 0)
        return;
    // The blanks lie before the first break and after the last, where each character of the
    // stored text is one position of the document; a character move would step over a whole
    // cluster, a mark after a blank with it. Edited in place, so that an undo brings them back.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const int end = cursor.position();
    cursor.setPosition(end - static_cast<int>(blanks.trailing), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(0);
    cursor.setPosition(static_cast<int>(blanks.leading), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TFlatMemo::JudgeWrap(int position, int added) {
    if (wordWrapMode() == QTextOption::WrapAnywhere)
        return;
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
        if (WrapsAnywhere(block.text())) {
            setWordWrapMode(QTextOption::WrapAnywhere);
            return;
        }
        if (block == last)
            return;
    }
}

void TFlatMemo::Redraw() {
    const QColor face = FaceColor();
    QPalette colours = palette();
    if (SetBaseColor(colours, face))
        setPalette(colours);
    if (QWidget* corner = cornerWidget()) {
        QPalette cornerColours = corner->palette();
        if (cornerColours.color(QPalette::Window) != face) {
            cornerColours.setColor(QPalette::Window, face);
            corner->setPalette(cornerColours);
        }
    }
    update();
    viewport()->update();
}

bool TFlatMemo::event(QEvent* event) {
    const bool result = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint) {
        // The scroll area's own paint event covers the frame; the text is painted by the
        // viewport.
        QPainter painter(this);
        const QColor face = FaceColor();
        PaintFlatFrame(painter, rect(), ResolveColor(m_Colors.ColorBorder, palette()), face);
    }
    return result;
}
