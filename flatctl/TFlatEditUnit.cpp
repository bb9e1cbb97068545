/*
 * Sets up the flat single-line edit, shows a stored text cut to the edit's maximum length, and
 * drops blanks without marking the edit as modified. Painting draws the flat frame first and lets
 * QLineEdit paint the text over it.
 */
#include "flatctl/TFlatEditUnit.h"

#include <QPainter>

TFlatEdit::TFlatEdit(QWidget* parent) : TFlatFramed(parent) {
    Init();
}

TFlatEdit::TFlatEdit(const QString& text, QWidget* parent) : TFlatFramed(text, parent) {
    Init();
}

void TFlatEdit::Init() {
    setFrame(false);
    // The frame's three pixels stand where the platform's border would.
    setContentsMargins(3, 3, 3, 3);
    setAttribute(Qt::WA_Hover, false);
    // Enter ends an entry as leaving the edit does.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (TrimsBlanks())
            TrimBlanks();
    });
    InitFrame();
}

void TFlatEdit::ShowStoredText(const QString& text) {
    // The bound is maxLength(), so with the default 32767 a text of 40000 characters shows 32766
    // characters and "…". The cursor then goes to position 0 so that the start of the text shows.
    const TShownText shown = ShownLine(text, maxLength());
    ShowCut(!shown.whole, text.size());
    setText(shown.text);
    if (!shown.whole)
        setCursorPosition(0);
}

void TFlatEdit::DropBlanksAround() {
    const QString kept = WithoutBlanksAround(text(), true);
    if (kept.size() == text().size())
        return;
    // setText clears the modified flag, so it is saved and restored: trimming does not count as an
    // edit by the user.
    const bool modified = isModified();
    setText(kept);
    setModified(modified);
}

QSize TFlatEdit::sizeHint() const {
    return QSize(QLineEdit::sizeHint().width(), fontMetrics().height() + 6);
}

QSize TFlatEdit::minimumSizeHint() const {
    return QSize(QLineEdit::minimumSizeHint().width(), fontMetrics().height() + 6);
}

void TFlatEdit::Redraw() {
    // The text area shows the face colour in every state, also while disabled.
    const QColor face = FaceColor();
    QPalette colours = palette();
    if (SetBaseColor(colours, face))
        setPalette(colours);
    update();
}

void TFlatEdit::paintEvent(QPaintEvent* event) {
    {
        // The painter is scoped so that it ends before QLineEdit paints on the same widget.
        QPainter painter(this);
        PaintFlatFrame(painter, rect(), ResolveColor(m_Colors.ColorBorder, palette()), FaceColor());
    }
    QLineEdit::paintEvent(event);
}
