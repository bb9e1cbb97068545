/*
 * Tests how long texts are cut for display and how the flat edit and memo show a stored text, give
 * it back, keep its line breaks and trim blanks. ShownLine, ShownMemoText, WrapsAnywhere and
 * BlanksAround are checked as plain functions over tables of rows. The widget tests call App()
 * before making any widget and drive them with QTest keys, clipboard pastes and a drop. The break
 * tests write each given break as '#' or '%' and run every row once per kind of break, replacing
 * the placeholder in both the given and the expected text.
 */
#include "flatctl/ShownText.h"
#include "flatctl/TFlatEditUnit.h"
#include "flatctl/TFlatMemoUnit.h"

#include "FlatTestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace {

using flattest::App;

// The cut mark is this one character, so a text cut at bound n keeps n - 1 of its own characters.
// For example, "abcdef" at bound 5 shows "abcd" followed by the mark.
const QString Ellipsis(QChar(0x2026));

// A memo whose drop path a test can take as the widget takes it.
class TDropMemo : public TFlatMemo {
public:
    // A drag of [from, to) that falls at `at` (a position before the move): one edit that takes
    // the selection away and inserts the memo's own drag data where it fell, as Qt's drop does.
    void DragMove(int from, int to, int at) {
        // The selection must become the memo's cursor first, because createMimeDataFromSelection
        // reads the widget's current selection. The returned mime data belongs to the caller and
        // is freed by the unique_ptr.
        QTextCursor selection(document());
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        setTextCursor(selection);
        const std::unique_ptr<QMimeData> dragged(createMimeDataFromSelection());
        // The insertion cursor is placed before the removal, so the document shifts it when text
        // before it goes. This is why `at` is given in pre-move positions. For example,
        // DragMove(0, 5, 10) on "word One##Three" moves 10 to 5, giving "One##word Three".
        QTextCursor insertion(document());
        insertion.setPosition(at);
        // The edit block on the document groups the removal and the insertion into a single undo
        // step, as one drop would be.
        insertion.beginEditBlock();
        selection.removeSelectedText();
        // insertFromMimeData inserts at the widget's own cursor, so the insertion cursor is set on
        // the widget just before the call.
        setTextCursor(insertion);
        insertFromMimeData(dragged.get());
        insertion.endEditBlock();
    }
};

// A text as a failure shows it: each character beyond printable ASCII as its code.
std::string Visible(const QString& text) {
    std::string shown;
    // Characters outside 0x20..0x7E become their hex code in angle brackets, so breaks and
    // separators are legible in a failure. For example, CR LF shows as "<d><a>".
    for (const QChar c : text)
        shown += c.unicode() >= 0x20 && c.unicode() < 0x7F
                     ? std::string(1, static_cast<char>(c.unicode()))
                     : "<" + QString::number(c.unicode(), 16).toStdString() + ">";
    return shown;
}

// Builds count lines of length letters each, cycling 'a'..'z', joined by '\n' with none after the
// last line. Lines(1024, 1023) gives 1024 * 1023 + 1023 = 1048575 characters.
QString Lines(qsizetype count, qsizetype length) {
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += QString(length, QChar(static_cast<char16_t>(u'a' + i % 26))) + (i + 1 < count ? "\n" : "");
    return text;
}

TEST(ShownText, ALineWithinItsBoundIsWholeAndALongerOneCutWithAMark) {
    // The face is one surrogate pair, so the text is 3 + 2 + 3 = 8 UTF-16 units. At bound 6 the
    // pair fits before the mark. At bound 5 only its first half would fit, so the whole pair is
    // dropped and "abc" plus the mark remains.
    const QString face = QString::fromUtf8("abc\xF0\x9F\x98\x80"
                                           "def"); // a smiling face: two halves
    const struct {
        QString text;
        qsizetype bound;
        QString shown;
        bool whole;
    } rows[] = {
        {"", 5, "", true},
        {"abcde", 5, "abcde", true},
        {"abcdef", 5, "abcd" + Ellipsis, false},
        {face, 8, face, true},
        {face, 6, "abc" + face.mid(3, 2) + Ellipsis, false},
        {face, 5, "abc" + Ellipsis, false},
        {QString(40000, 'x'), EditTextBound, QString(EditTextBound - 1, 'x') + Ellipsis, false},
    };
    for (const auto& row : rows) {
        const TShownText shown = ShownLine(row.text, row.bound);
        EXPECT_EQ(shown.text, row.shown) << row.text.toStdString() << " within " << row.bound;
        EXPECT_EQ(shown.whole, row.whole) << row.text.toStdString() << " within " << row.bound;
    }
}

TEST(ShownText, AMemoCutsEachLongLineAndTheWholeAtTheirBounds) {
    // One character over the line bound. Each such line is cut to MemoLineBound - 1 characters
    // plus the mark, wherever it stands among other lines.
    const QString longLine(MemoLineBound + 1, 'l');
    const QString cutLine = QString(MemoLineBound - 1, 'l') + Ellipsis;
    // Each line is 999 letters plus a break, 1000 characters in all. So MemoTextBound / 1000 + 10
    // lines run about ten lines past the whole bound. The expected text keeps the lines up to the
    // last break at or before the bound and then adds the mark.
    const QString manyLines = Lines(MemoTextBound / 1000 + 10, 999); // just beyond the whole's bound
    const struct {
        const char* name;
        QString text;
        QString shown;
        bool whole;
    } rows[] = {
        {"a few lines", "one\ntwo\n\nfour", "one\ntwo\n\nfour", true},
        {"a line at the bound", QString(MemoLineBound, 'l'), QString(MemoLineBound, 'l'), true},
        {"a line beyond it", longLine, cutLine, false},
        {"long lines among short ones", "start\n" + longLine + "\nmiddle\n" + longLine + "\nend",
         "start\n" + cutLine + "\nmiddle\n" + cutLine + "\nend", false},
        {"a megabyte of lines", Lines(1024, 1023), Lines(1024, 1023), true},
        {"more lines than the whole may hold", manyLines,
         manyLines.first(manyLines.lastIndexOf('\n', MemoTextBound) + 1) + Ellipsis, false},
    };
    for (const auto& row : rows) {
        const TShownText shown = ShownMemoText(row.text);
        // Compared with == so that a failure prints only the size, not texts of up to a megabyte.
        EXPECT_TRUE(shown.text == row.shown) << row.name << ": " << shown.text.size() << " characters shown";
        // The shown text never exceeds the whole bound plus the one-character mark.
        EXPECT_LE(shown.text.size(), MemoTextBound + 1) << row.name;
        EXPECT_EQ(shown.whole, row.whole) << row.name;
    }
}

TEST(ShownText, OnlyARunWithoutBlanksBeyondItsBoundWrapsAnywhere) {
    // A run of exactly WrapRunBound non-blank characters does not wrap anywhere; one more
    // character does. Spaces, tabs and line breaks end a run, so only a single overlong run
    // decides, as the rows with several runs show.
    const QString run(WrapRunBound, 'r');
    const struct {
        QString text;
        bool anywhere;
    } rows[] = {
        {"", false},
        {run, false},
        {run + "r", true},
        {"words " + run + " words " + run + "\n" + run, false},
        {"words, then " + run + "r", true},
        {run + "\t" + run + "\n" + run, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WrapsAnywhere(row.text), row.anywhere) << row.text.size() << " characters";
}

// A cut text cannot be edited, says so, and is never the stored one; a whole text again gives the
// field back as the window set it.
TEST(ShownText, AnEditShowsACutTextReadOnlyAndAWholeOneAsTheWindowSetIt) {
    App();
    TFlatEdit edit;
    edit.setToolTip("Name of the driver");
    edit.ShowStoredText("Acme");
    EXPECT_EQ(edit.text(), "Acme");
    EXPECT_TRUE(edit.HoldsWholeText());
    EXPECT_FALSE(edit.isReadOnly());

    // A megabyte exceeds EditTextBound, so the edit shows a cut with the mark and becomes
    // read-only. Its view starts at position 0, and the tooltip set above is replaced by a hint
    // that states the full length with thousands separators.
    edit.ShowStoredText(QString(1024 * 1024, 'b'));
    EXPECT_EQ(edit.text(), QString(EditTextBound - 1, 'b') + Ellipsis);
    EXPECT_FALSE(edit.HoldsWholeText());
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.cursorPosition(), 0) << "the start of the text in view";
    EXPECT_EQ(edit.toolTip(), CutTextHint(1024 * 1024));
    EXPECT_NE(edit.toolTip().indexOf("1,048,576"), -1) << edit.toolTip().toStdString();

    // A text exactly at the bound is whole. The read-only state the cut imposed is lifted, and the
    // window's own tooltip comes back.
    edit.ShowStoredText(QString(EditTextBound, 'c'));
    EXPECT_EQ(edit.text(), QString(EditTextBound, 'c'));
    EXPECT_TRUE(edit.HoldsWholeText());
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.toolTip(), "Name of the driver");

    // A field the window made read-only keeps that state after a whole text. Its empty tooltip
    // stays empty rather than keeping the cut hint.
    TFlatEdit fixed;
    fixed.setReadOnly(true);
    fixed.ShowStoredText(QString(EditTextBound + 1, 'd'));
    fixed.ShowStoredText("short");
    EXPECT_TRUE(fixed.isReadOnly()) << "a field the window made read-only stays so";
    EXPECT_TRUE(fixed.toolTip().isEmpty());
}

TEST(ShownText, AMemoHoldsWhatItCanLayOutFastAndWrapsLongRunsAnywhere) {
    App();
    TFlatMemo memo;
    // The memo is sized and shown, and events are processed after each text, so the rows check the
    // memo as it lays out on screen.
    memo.resize(300, 200);
    memo.show();
    const struct {
        const char* name;
        QString text;
        bool whole;
        QTextOption::WrapMode wrap;
    } rows[] = {
        {"a megabyte on one line", QString(1024 * 1024, 'a'), false, QTextOption::WrapAnywhere},
        {"words", "A closed box for the living room.\nSecond line.", true,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a megabyte of lines", Lines(1024, 1023), true, QTextOption::WrapAnywhere},
        {"a megabyte of words on one line", QString("word ").repeated(200 * 1024), false,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"nothing", "", true, QTextOption::WrapAtWordBoundaryOrAnywhere},
    };
    for (const auto& row : rows) {
        memo.ShowStoredText(row.text);
        QCoreApplication::processEvents();
        EXPECT_EQ(memo.HoldsWholeText(), row.whole) << row.name;
        EXPECT_EQ(memo.isReadOnly(), !row.whole) << row.name;
        EXPECT_EQ(memo.wordWrapMode(), row.wrap) << row.name;
        // A cut memo shows exactly what ShownMemoText makes of the text. A whole one shows the
        // text unchanged.
        if (row.whole)
            EXPECT_TRUE(memo.toPlainText() == row.text) << row.name;
        else
            EXPECT_TRUE(memo.toPlainText() == ShownMemoText(row.text).text) << row.name;
    }

    // A long run typed or pasted into words wraps anywhere from then on.
    memo.ShowStoredText("Some words");
    memo.moveCursor(QTextCursor::End);
    // A blank and then exactly WrapRunBound x's keep word wrapping. The single x after it makes
    // the run one longer than the bound, which switches the memo to wrapping anywhere, as
    // WrapsAnywhere's rows do.
    memo.insertPlainText(" " + QString(WrapRunBound, 'x'));
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo.insertPlainText("x");
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAnywhere);
    // A new short text puts word wrapping back, so the 100 KiB run inserted next is what switches
    // the memo again.
    memo.ShowStoredText("Some words");
    memo.insertPlainText(QString(100 * 1024, 'y'));
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAnywhere);
}

// What a memo gives back is what it was given, character for character, and what the user typed;
// its plain text is not (a no-break space becomes a blank, every separator a line break).
TEST(ShownText, AMemoGivesBackWhatItWasGivenAndWhatWasTyped) {
    App();
    TFlatMemo memo;
    const QChar noBreak(0x00A0), line(QChar::LineSeparator), paragraph(QChar::ParagraphSeparator);
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        {"nothing", ""},
        {"lines", "plain\nlines\n\nend\n"},
        {"separators", QString("no") + noBreak + "break" + line + "line" + paragraph + "paragraph"},
        {"CR LF breaks", "CR LF\r\nbreaks\r\n\r\nend"},
        {"a lone CR", "a lone CR\rbreaks too"},
        {"frame marks, a tab, a nul",
         QString("marks ") + QChar(0xFDD0) + QChar(0xFDD1) + " tab\t nul" + QChar(0)},
        {"surrogates", QString("face ") + QChar(0xD83D) + QChar(0xDE00) + " lone " + QChar(0xDC80)},
        {"blanks around", "  blanks around  "},
    };
    // For every row, the stored text must survive being shown untouched, then typing at the end, a
    // typed break at the start and its removal. Delete then takes the first character, so on the
    // empty row it leaves "". A select-all overwrite and setPlainText from the window must also
    // come through.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        memo.ShowStoredText(row.text);
        EXPECT_EQ(Visible(memo.StoredText()), Visible(row.text));
        memo.moveCursor(QTextCursor::End);
        QTest::keyClicks(&memo, "!");
        EXPECT_TRUE(memo.StoredText() == row.text + "!");
        memo.moveCursor(QTextCursor::Start);
        QTest::keyClick(&memo, Qt::Key_Return);
        EXPECT_TRUE(memo.StoredText() == "\n" + row.text + "!");
        QTest::keyClick(&memo, Qt::Key_Backspace);
        EXPECT_TRUE(memo.StoredText() == row.text + "!");
        QTest::keyClick(&memo, Qt::Key_Delete);
        EXPECT_TRUE(memo.StoredText() == (row.text + "!").mid(1));
        memo.selectAll();
        QTest::keyClicks(&memo, "new");
        EXPECT_EQ(memo.StoredText(), "new");
        memo.setPlainText("set\nby the window");
        EXPECT_EQ(memo.StoredText(), "set\nby the window");
    }
    // A cut text is never edited: the text given is the stored one.
    const QString megabyte(1024 * 1024, 'm');
    // A cut memo is read-only, so StoredText gives back the megabyte that was given rather than
    // the cut shown.
    memo.ShowStoredText(megabyte);
    EXPECT_FALSE(memo.HoldsWholeText());
    EXPECT_TRUE(memo.StoredText() == megabyte);
}

// Each break of the text given stays what it was while edits, undo and drops leave it be; a break
// the user makes, whatever the keys or the way it came in, is a line break. '#' in a row stands
// for the break of the text given.
TEST(ShownText, AMemoKeepsEachBreakItWasGivenThatAnEditDidNotTake) {
    App();
    TDropMemo memo;
    // Document positions count each given break as one character whatever its kind, so at(4) is
    // the start of the second line for every break in the list below.
    const auto at = [&memo](int position) {
        QTextCursor cursor(memo.document());
        cursor.setPosition(position);
        memo.setTextCursor(cursor);
    };
    const struct {
        const char* name;
        QString given;
        std::function<void()> edit;
        QString stored;
    } rows[] = {
        {"Enter on the empty line between two", "One##Three",
         [&] {
             at(4);
             QTest::keyClick(&memo, Qt::Key_Return);
         },
         "One#\n#Three"},
        {"Enter at the start of a line after one", "One#Two",
         [&] {
             at(4);
             QTest::keyClick(&memo, Qt::Key_Enter, Qt::KeypadModifier);
             QTest::keyClick(&memo, Qt::Key_Up);
             QTest::keyClicks(&memo, "x");
         },
         "One#x\nTwo"},
        {"Enter on an empty line, then the break before it deleted", "One##Three",
         [&] {
             at(4);
             // After Return the text is "One#\n#Three". The Backspace at 4 then removes the given
             // break at 3, leaving the typed '\n' and the second given break: "One\n#Three".
             QTest::keyClick(&memo, Qt::Key_Return);
             at(4);
             QTest::keyClick(&memo, Qt::Key_Backspace);
         },
         "One\n#Three"},
        {"lines pasted on an empty line, then the break before it deleted", "One##Three",
         [&] {
             at(4);
             // The pasted "a\nb" lands at 4, giving "One#a\nb#Three". The Backspace removes the
             // given '#', and the pasted break stays '\n'.
             QGuiApplication::clipboard()->setText("a\nb");
             memo.paste();
             at(4);
             QTest::keyClick(&memo, Qt::Key_Backspace);
         },
         "Onea\nb#Three"},
        {"lines dragged onto an empty line, then the break before it deleted", "One##Three x\ny",
         [&] {
             // Moving "x\ny" (positions 11..14) to 4 gives "One#x\ny#Three ". The Backspace then
             // removes the first given break. The dragged break counts as one the user made, so it
             // stays '\n'.
             memo.DragMove(11, 14, 4);
             at(4);
             QTest::keyClick(&memo, Qt::Key_Backspace);
         },
         "Onex\ny#Three "},
        {"a word dragged past two", "word One##Three", [&] { memo.DragMove(0, 5, 10); }, "One##word Three"},
        {"a word dragged back past two", "One##Three word", [&] { memo.DragMove(10, 15, 0); },
         " wordOne##Three"},
        {"a deleted break undone", "One#Two",
         [&] {
             at(4);
             QTest::keyClick(&memo, Qt::Key_Backspace);
             memo.undo();
         },
         "One#Two"},
        {"a break deleted forward undone", "One##Three",
         [&] {
             at(4);
             QTest::keyClick(&memo, Qt::Key_Delete);
             memo.undo();
         },
         "One##Three"},
        {"a deleted line undone and done again", "One#Two#Three",
         [&] {
             // The range [3, 7) is "#Two", so the delete leaves "One#Three". Undo and redo must
             // bring back and take away the same given break.
             QTextCursor line(memo.document());
             line.setPosition(3);
             line.setPosition(7, QTextCursor::KeepAnchor);
             memo.setTextCursor(line);
             QTest::keyClick(&memo, Qt::Key_Delete);
             memo.undo();
             memo.redo();
         },
         "One#Three"},
        {"Shift+Enter", "One#Two",
         [&] {
             memo.moveCursor(QTextCursor::End);
             // Shift+Enter and the separators pasted at 640 are breaks the user makes, so each is
             // stored as '\n', not as the given kind.
             QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
             QTest::keyClicks(&memo, "x");
         },
         "One#Two\nx"},
        {"a paste with separators", "One#Two",
         [&] {
             memo.moveCursor(QTextCursor::End);
             QGuiApplication::clipboard()->setText(QString("a") + QChar(QChar::LineSeparator) + "b" +
                                                   QChar(QChar::ParagraphSeparator) + "c\r\nd");
             memo.paste();
         },
         "One#Twoa\nb\nc\nd"},
    };
    const QString breaks[] = {QChar(QChar::ParagraphSeparator), "\r\n", "\r", QChar(QChar::LineSeparator),
                              "\n"};
    for (const QString& kept : breaks) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", break " + Visible(kept));
            // The row's text is copied before the replace because the table is const. Every edit
            // starts from a fresh ShowStoredText.
            memo.ShowStoredText(QString(row.given).replace('#', kept));
            row.edit();
            EXPECT_EQ(Visible(memo.StoredText()), Visible(QString(row.stored).replace('#', kept)));
        }
    }
}

// Two breaks of different kinds side by side: an edit takes the break it deletes and keeps the
// other, whichever of the two lines around a deleted break Qt keeps; undo gives both back and redo
// takes the same one again. '#' and '%' in a row stand for the two breaks.
TEST(ShownText, AMemoKeepsTheBreakAnEditDidNotTakeBesideOneOfAnotherKind) {
    App();
    TFlatMemo memo;
    const auto at = [&memo](int position) {
        QTextCursor cursor(memo.document());
        cursor.setPosition(position);
        memo.setTextCursor(cursor);
    };
    // Selects [from, to) as the memo's cursor, with the anchor at from.
    const auto select = [&memo](int from, int to) {
        QTextCursor cursor(memo.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        memo.setTextCursor(cursor);
    };
    const struct {
        const char* name;
        QString given;
        std::function<void()> edit;
        QString stored;
    } rows[] = {
        {"a line deleted with the break after it", "One#Two%Three",
         [&] {
             // Home and Shift+Down from inside "Two" select "Two%", positions 4..8. Deleting that
             // takes the '%' break and keeps '#'.
             at(5);
             QTest::keyClick(&memo, Qt::Key_Home);
             QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(&memo, Qt::Key_Delete);
         },
         "One#Three"},
        {"a line deleted with the break before it", "One#Two%Three",
         [&] {
             select(3, 7);
             QTest::keyClick(&memo, Qt::Key_Backspace);
         },
         "One%Three"},
        {"Backspace after an empty line", "One#%Three",
         [&] {
             // In "One#%Three" the empty line starts at 4. Backspace at 5 removes '%' at 4, and
             // Backspace at 4 removes '#' at 3. Each keeps the other kind.
             at(5);
             QTest::keyClick(&memo, Qt::Key_Backspace);
         },
         "One#Three"},
        {"Backspace on an empty line", "One#%Three",
         [&] {
             at(4);
             QTest::keyClick(&memo, Qt::Key_Backspace);
         },
         "One%Three"},
        {"Delete on an empty line", "One#%Three",
         [&] {
             at(4);
             QTest::keyClick(&memo, Qt::Key_Delete);
         },
         "One#Three"},
        {"Delete at the end of a line", "One#Two%Three#Four",
         [&] {
             at(7);
             QTest::keyClick(&memo, Qt::Key_Delete);
         },
         "One#TwoThree#Four"},
        {"Delete at the end of the first line", "One#Two%Three",
         [&] {
             at(3);
             QTest::keyClick(&memo, Qt::Key_Delete);
         },
         "OneTwo%Three"},
        {"a selection across several lines", "One#Two%Three#Four%Five",
         [&] {
             // [2, 16) spans "e#Two%Three#Fo", so "On" and "ur%Five" join, and only the '%' after
             // "Four" survives.
             select(2, 16);
             QTest::keyClick(&memo, Qt::Key_Delete);
         },
         "Onur%Five"},
        {"whole lines typed over", "One#Two%Three#Four",
         [&] {
             // [4, 14) is "Two%Three#". Typing x over it leaves the first '#' and joins "x" to
             // "Four".
             select(4, 14);
             QTest::keyClicks(&memo, "x");
         },
         "One#xFour"},
    };
    // Each pair puts two different kinds side by side in both orders, including CR LF and \n next
    // to a lone CR.
    const std::pair<QString, QString> kinds[] = {
        {QChar(QChar::ParagraphSeparator), "\n"},
        {"\n", QChar(QChar::ParagraphSeparator)},
        {QChar(QChar::ParagraphSeparator), "\r\n"},
        {"\r\n", QChar(QChar::ParagraphSeparator)},
        {QChar(QChar::ParagraphSeparator), "\r"},
        {"\r", QChar(QChar::ParagraphSeparator)},
        {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)},
        {QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)},
        {"\r\n", "\r"},
        {"\n", "\r"},
    };
    for (const auto& [first, second] : kinds) {
        const auto with = [&](const QString& text) {
            return QString(text).replace('#', first).replace('%', second);
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", breaks " + Visible(first) + " and " + Visible(second));
            memo.ShowStoredText(with(row.given));
            row.edit();
            EXPECT_EQ(Visible(memo.StoredText()), Visible(with(row.stored)));
            // Undo must restore the given text with both breaks in their original kinds, and redo
            // must take the same break again.
            memo.undo();
            EXPECT_EQ(Visible(memo.StoredText()), Visible(with(row.given))) << "undone";
            memo.redo();
            EXPECT_EQ(Visible(memo.StoredText()), Visible(with(row.stored))) << "done again";
        }
    }
}

TEST(ShownText, TheBlanksAroundATextAreThoseAProfileFileDrops) {
    const struct {
        QString text;
        bool oneLine;
        qsizetype leading;
        qsizetype trailing;
    } rows[] = {
        {"", true, 0, 0},
        {"W30", true, 0, 0},
        {"W30 ", true, 0, 1},
        {" \t me \t", true, 3, 2},
        {"in  between", true, 0, 0},
        {"   ", true, 3, 0},
        {"W30\r\n", true, 0, 2},
        {"  indented\nlast  ", false, 2, 2},
        {"\n  after a break\n", false, 0, 0},
        {"\r\n", false, 0, 0},
        {QString(QChar(0x00A0)) + "no-break " + QChar(0x3000), false, 0, 0},
    };
    for (const auto& row : rows) {
        // Leading blanks counts from the text's start and trailing from its end. A one-line text
        // counts a final CR LF as two trailing characters. A text of only blanks counts them once,
        // as leading. In a multi-line text an empty first or last line means zero. No-break and
        // ideographic spaces are not blanks here.
        const TBlanksAround blanks = BlanksAround(row.text, row.oneLine);
        EXPECT_EQ(blanks.leading, row.leading) << row.text.toStdString();
        EXPECT_EQ(blanks.trailing, row.trailing) << row.text.toStdString();
    }
}

// A field that trims drops the blanks when its entry ends, and only then: not while the user types,
// nor when a menu opens over it or another window comes in front.
TEST(ShownText, AFieldThatTrimsDropsTheBlanksWhenItsEntryEnds) {
    App();
    // Sends a focus-out with the given reason straight to the field, as leaving it that way would.
    const auto leave = [](QWidget* field, Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
    };
    TFlatEdit edit;
    edit.SetTrimsBlanks(true);
    QTest::keyClicks(&edit, " W30 ");
    EXPECT_EQ(edit.text(), " W30 ");
    // Losing focus to a popup or to another window does not end the entry, so the blanks stay. A
    // Tab focus-out trims and marks the edit modified.
    leave(&edit, Qt::PopupFocusReason);
    leave(&edit, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(edit.text(), " W30 ");
    leave(&edit, Qt::TabFocusReason);
    EXPECT_EQ(edit.text(), "W30");
    EXPECT_TRUE(edit.isModified());
    QTest::keyClicks(&edit, "  ");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), "W30") << "Enter ends the entry too";
    TFlatEdit plain;
    QTest::keyClicks(&plain, " W30 ");
    leave(&plain, Qt::TabFocusReason);
    EXPECT_EQ(plain.text(), " W30 ") << "a field that does not trim keeps what was typed";

    TFlatMemo memo;
    memo.SetTrimsBlanks(true);
    // Only the blanks at the very start and end go. The CR LF, the blank before the paragraph
    // separator and the separator itself stay as given.
    memo.ShowStoredText(QString("kept\r\nbreak ") + QChar(QChar::ParagraphSeparator) + "x");
    memo.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&memo, "  ");
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, " \t");
    leave(&memo, Qt::TabFocusReason);
    EXPECT_TRUE(memo.StoredText() == QString("kept\r\nbreak ") + QChar(QChar::ParagraphSeparator) + "x");
    // The trim went onto the undo stack, so the two undos bring back both typed runs of blanks.
    // TrimBlanks called directly then trims the same way the focus-out did.
    memo.undo();
    memo.undo();
    EXPECT_TRUE(memo.StoredText() == QString("  kept\r\nbreak ") + QChar(QChar::ParagraphSeparator) + "x \t");
    memo.TrimBlanks();
    EXPECT_TRUE(memo.StoredText() == QString("kept\r\nbreak ") + QChar(QChar::ParagraphSeparator) + "x");
}

// A trim drops blanks and nothing else: a mark that joins the blank before it into one character
// on screen is not a blank.
TEST(ShownText, AMemoTrimDropsOnlyTheBlanks) {
    App();
    TFlatMemo memo;
    // U+0301 is a combining mark, so on screen it joins the blank before it. The face is a
    // surrogate pair that the mark follows.
    const QString mark(QChar(0x0301)), face = QString(QChar(0xD83D)) + QChar(0xDE00);
    const struct {
        QString given;
        QString trimmed;
    } rows[] = {
        {"  " + mark + "x", mark + "x"},        {" \t" + mark + "x " + mark + " ", mark + "x " + mark},
        {mark + "  x  ", mark + "  x"},         {"  x\r\n  " + mark + "y \t", "x\r\n  " + mark + "y"},
        {" " + face + mark + " ", face + mark}, {" \t ", ""},
    };
    // Each row is trimmed by the memo and by WithoutBlanksAround for multi-line text, and the two
    // must agree. Only the first line's leading and the last line's trailing blanks go, so an
    // indent after CR LF stays. A mark after the dropped blanks is kept and stands at the start.
    for (const auto& row : rows) {
        memo.ShowStoredText(row.given);
        memo.TrimBlanks();
        EXPECT_EQ(Visible(memo.StoredText()), Visible(row.trimmed));
        EXPECT_EQ(Visible(memo.StoredText()), Visible(WithoutBlanksAround(row.given, false)));
    }
}

} // namespace
