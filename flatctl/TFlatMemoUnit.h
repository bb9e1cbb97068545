#pragma once
// A multi-line memo with the flat frame of TFlatEdit: highlighted while focused, or under
// the mouse while the focus is not in another flat memo.

#include "flatctl/FlatFramed.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <functional>
#include <vector>

class TFlatMemo : public TFlatFramed<QPlainTextEdit, TFlatMemo> {
    Q_OBJECT
    Q_PROPERTY(int ColorFocused READ ColorFocused WRITE SetColorFocused)
    Q_PROPERTY(int ColorBorder READ ColorBorder WRITE SetColorBorder)
    Q_PROPERTY(int ColorFlat READ ColorFlat WRITE SetColorFlat)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(int AdvColorFocused READ AdvColorFocused WRITE SetAdvColorFocused)
    Q_PROPERTY(int AdvColorBorder READ AdvColorBorder WRITE SetAdvColorBorder)
    Q_PROPERTY(bool UseAdvColors READ UseAdvColors WRITE SetUseAdvColors)
public:
    explicit TFlatMemo(QWidget* parent = nullptr);

    // Shows a stored text: whole within MemoLineBound and MemoTextBound, else cut as
    // ShownMemoText cuts it and read-only. A text with a long run without a blank, shown or
    // typed, wraps anywhere (WrapsAnywhere), so that no line waits for a place to wrap.
    void ShowStoredText(const QString& text);
    // The stored text with what the user typed: what ShowStoredText was last given, character for
    // character, each break of it an edit did not delete as it was, and a line break the user made
    // (Enter with or without Shift, a paste, a drop) as "\n". The editor's own plain text is not that
    // text: it turns a no-break space into a blank and every line or paragraph separator into a
    // break. Only while HoldsWholeText() is it more than the text given.
    QString StoredText() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // A break of the text given other than "\n": where the document holds it, and its index in
    // m_GivenBreaks.
    struct TGivenBreak {
        int position;
        int index;
    };

    void Redraw() override;
    void DropBlanksAround() override;
    void JudgeWrap(int position, int added);
    void FollowChange(int position, int removed, int added);
    void FindGivenBreaks(int from, int to) const;
    bool GivenBreaksFit(QStringView raw) const;
    void InsertUnmarked(const std::function<void()>& insert);

    QString m_Given;
    // The breaks of the text given other than "\n" ("\r\n", "\r", U+2029, U+2028, and U+FDD0
    // and U+FDD1, which the document takes for breaks), in order. The document holds every break
    // as a block separator of its own, and the separator of such a break holds its index in a
    // character-format property: a separator is removed with its format, so an edit takes the
    // mark of the breaks it deletes and no other, whichever of the lines around them Qt keeps, and
    // undo gives the separator back with it.
    std::vector<QString> m_GivenBreaks;
    // The marked separators, in the order of the document, followed through every change of its
    // contents, so that reading the stored text back takes the document's raw text and these only
    // rather than every block; and the document's length they were last followed to.
    mutable std::vector<TGivenBreak> m_Marked;
    mutable int m_FollowedLength = 1;
    bool m_Following = true;
};
