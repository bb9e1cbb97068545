#include "flatctl/TFlatMemoUnit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The block-format property that marks the block after a break of the text given other than
// "\n": the break's index in m_GivenBreaks.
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
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { JudgeWrap(position, added); });
    InitFrame();
}

void TFlatMemo::ShowStoredText(const QString& text) {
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
    m_Given = text;
    m_GivenBreaks.clear();
    if (!shown.whole) {
        setPlainText(shown.text);
        return;
    }
    // Every break becomes a block of its own, a line separator too: within a block it could not be
    // told from one the user makes.
    QString lines;
    lines.reserve(text.size());
    std::vector<int> marked; // where the blocks after the breaks kept in m_GivenBreaks start
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = BreakLength(text, at);
        if (length == 0) {
            lines += text[at++];
            continue;
        }
        lines += u'\n';
        if (text[at] != u'\n') {
            m_GivenBreaks.push_back(text.mid(at, length));
            marked.push_back(static_cast<int>(lines.size()));
        }
        at += length;
    }
    setPlainText(lines);
    if (marked.empty())
        return;
    // Marked as part of the text shown, which no undo takes back.
    QTextDocument* shownDocument = document();
    shownDocument->setUndoRedoEnabled(false);
    QTextCursor cursor(shownDocument);
    cursor.beginEditBlock();
    for (std::size_t index = 0; index < marked.size(); ++index) {
        const QTextBlock after = shownDocument->findBlock(marked[index]);
        cursor.setPosition(after.position());
        QTextBlockFormat format = after.blockFormat();
        format.setProperty(GivenBreakProperty, static_cast<int>(index));
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    shownDocument->setUndoRedoEnabled(true);
    shownDocument->setModified(false);
}

QString TFlatMemo::StoredText() const {
    if (!HoldsWholeText())
        return m_Given;
    QString text;
    text.reserve(m_Given.size());
    int lastGiven = -1;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            text += BreakBefore(block, lastGiven);
        // The line separators of the text given are blocks: one within a block is a break the user
        // made (Qt's Shift+Enter, a paste).
        text += block.text().replace(QChar::LineSeparator, u'\n');
    }
    return text;
}

// The break before a block: the break given that its mark names, else a line break. Qt copies a
// block's format into a block it splits off after it, so a mark that does not follow the last one
// taken is such a copy.
QString TFlatMemo::BreakBefore(const QTextBlock& block, int& lastGiven) const {
    const QVariant mark = block.blockFormat().property(GivenBreakProperty);
    bool valid = false;
    const int index = mark.toInt(&valid);
    if (!valid || index <= lastGiven || index >= static_cast<int>(m_GivenBreaks.size()))
        return QStringLiteral("\n");
    lastGiven = index;
    return m_GivenBreaks[static_cast<std::size_t>(index)];
}

void TFlatMemo::keyPressEvent(QKeyEvent* event) {
    // A break the user makes is a line break, with Shift or without: a block without the mark of a
    // break given, which Qt's own Enter copies from the block it splits.
    if (!isReadOnly() && (event->matches(QKeySequence::InsertParagraphSeparator) ||
                          event->matches(QKeySequence::InsertLineSeparator))) {
        QTextCursor cursor = textCursor();
        QTextBlockFormat format = cursor.blockFormat();
        format.clearProperty(GivenBreakProperty);
        cursor.insertBlock(format);
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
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
