#include "flatctl/TFlatMemoUnit.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

constexpr QChar ParagraphBreak(QChar::ParagraphSeparator);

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
        JudgeWrap(position, added);
        FollowEdit(position, removed, added);
    });
    InitFrame();
}

void TFlatMemo::ShowStoredText(const QString& text) {
    m_Showing = true;
    const TShownText shown = ShownMemoText(text);
    const QTextOption::WrapMode mode =
        WrapsAnywhere(shown.text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (mode != wordWrapMode()) {
        // A new mode lays the old text out again: back to word wrap, a long run of the old text
        // would be searched for a place to break, so the old text goes first.
        if (mode != QTextOption::WrapAnywhere)
            clear();
        setWordWrapMode(mode);
    }
    ShowCut(!shown.whole, text.size());
    setPlainText(shown.text);
    m_Showing = false;
    m_Given = text;
    m_Raw = document()->toRawText();
    m_Breaks.clear();
    if (!shown.whole)
        return;
    // The document made each break of the text one paragraph separator, a CR LF included.
    const QStringView given(text);
    qsizetype at = 0;
    for (const QChar c : std::as_const(m_Raw)) {
        if (c != ParagraphBreak) {
            ++at;
            continue;
        }
        const qsizetype length = given.sliced(std::min(at, given.size())).startsWith(u"\r\n") ? 2 : 1;
        m_Breaks.push_back(text.mid(at, length));
        at += length;
    }
}

QString TFlatMemo::StoredText() const {
    if (!HoldsWholeText())
        return m_Given;
    QString text;
    text.reserve(m_Raw.size());
    std::size_t next = 0;
    qsizetype from = 0;
    for (qsizetype end; (end = m_Raw.indexOf(ParagraphBreak, from)) >= 0; from = end + 1) {
        text += QStringView(m_Raw).sliced(from, end - from);
        text += next < m_Breaks.size() ? m_Breaks[next++] : QStringLiteral("\n");
    }
    text += QStringView(m_Raw).sliced(from);
    return text;
}

// An edit replaced a part of the document's text: the breaks in that part go, and each break in
// its new text is a new one. The document names the part; where its numbers do not fit the two
// texts (it counts the document's closing separator at times), the part is what lies between the
// start and the end that both texts share.
void TFlatMemo::FollowEdit(qsizetype position, qsizetype removed, qsizetype added) {
    if (m_Showing || !HoldsWholeText())
        return;
    const QString raw = document()->toRawText();
    qsizetype start = position;
    qsizetype end = m_Raw.size() - position - removed;
    if (position < 0 || removed < 0 || added < 0 || end < 0 || raw.size() - position - added != end) {
        const qsizetype shorter = std::min(raw.size(), m_Raw.size());
        start = 0;
        while (start < shorter && raw[start] == m_Raw[start])
            ++start;
        end = 0;
        while (end < shorter - start && raw[raw.size() - 1 - end] == m_Raw[m_Raw.size() - 1 - end])
            ++end;
    }
    const auto count = [](QStringView part) { return static_cast<std::size_t>(part.count(ParagraphBreak)); };
    const std::size_t first = std::min(count(QStringView(m_Raw).first(start)), m_Breaks.size());
    const std::size_t gone = std::min(count(QStringView(m_Raw).sliced(start, m_Raw.size() - end - start)),
                                      m_Breaks.size() - first);
    const std::size_t made = count(QStringView(raw).sliced(start, raw.size() - end - start));
    const auto at = m_Breaks.erase(m_Breaks.begin() + static_cast<std::ptrdiff_t>(first),
                                   m_Breaks.begin() + static_cast<std::ptrdiff_t>(first + gone));
    m_Breaks.insert(at, made, QStringLiteral("\n"));
    m_Raw = raw;
}

void TFlatMemo::DropBlanksAround() {
    const TBlanksAround blanks = BlanksAround(StoredText(), false);
    if (blanks.leading == 0 && blanks.trailing == 0)
        return;
    // Edited in place, so that an undo brings the blanks back; two edits, not one block, so that
    // each names only its own part and the breaks between them stay as the memo was given them.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor,
                        static_cast<int>(blanks.trailing));
    cursor.removeSelectedText();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
                        static_cast<int>(blanks.leading));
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
