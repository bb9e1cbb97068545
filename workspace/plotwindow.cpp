/*
 * Draws the curves of every open project into one plot window, with a cursor that reads frequency
 * and value off the active project. Render sizes an off-screen picture in device pixels and draws
 * the grid, the frame and each project's curve into it through the shared m_Helper. The paint box
 * copies that picture to the screen and hands mouse and keys back to the window, whose cursor
 * methods draw on the same picture and fill the readouts. A wrapping layout holds the drop-down
 * buttons, which cut their captions to fit, and printing builds its own helper over the printer's
 * painter. Event filters on the window's workspace frame and viewport keep its size hint in step
 * and snap its geometry to the grid.
 */
#include "workspace/plotwindow.h"

#include "help/HelpContexts.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "shell/DesktopLayout.h"
#include "shell/ShownValue.h"
#include "workspace/HV_Menu.h"
#include "workspace/QtPlotCanvas.h"

#include <QAccessibleWidget>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Below this the plot rectangle would vanish inside the label margins and no curve (and so no
// set-up report of the models) would be computed; a smaller or hidden window still renders this.
constexpr int kMinimumPictureWidth = 160;
constexpr int kMinimumPictureHeight = 100;

// Printing works in pixels of a 96-dpi screen, scaled to the printer's resolution, so pens,
// margins and texts keep their size on paper whatever the printer's resolution.
constexpr double kPrintUnitsPerInch = 96;
// Turns sizes given in points into print units: the 20-point title band is ceil(20 * 96 / 72) = 27
// units, the 12-point heading 16.
constexpr double kPointsPerInch = 72;

// asprintf always writes '.', so every '.' in the formatted number becomes the user's separator,
// e.g. "12.50 Hz" reads "12,50 Hz" with ','; ValueReadout appends the unit after this, so a '.' in
// the unit stays.
QString WithUserDecimalSeparator(QString text) {
    const char separator = DecimalSeparator();
    if (separator != '.')
        text.replace(u'.', QChar(separator));
    return text;
}

} // namespace

// -----------------------------------------------------------------------------------------------
// Plain parts.

const std::vector<TPlotMenuEntry>& PlotMenuEntries() {
    // Built once on the first call and kept for the program's life, so the returned reference
    // never dangles.
    static const std::vector<TPlotMenuEntry> entries = [] {
        struct TGroup {
            const char* Band;
            std::vector<int> Tags;
        };
        // Each group gives one band entry with tag 0, its text kept as written, "*" included, then
        // its plot types in the order listed; the constructor leaves tag-0 entries out of the
        // radio group and uncheckable.
        const TGroup groups[] = {
            {"*System overall", {1, 4, 3, 7, 16, 20, 2}},
            {"*Driver", {5, 6, 8}},
            {"*Passive radiator", {13, 14, 15}},
            {"*Rear port", {9, 11}},
            {"*Front port", {10, 12}},
            {"*Filter/Equalizer", {17, 18, 19}},
        };
        std::vector<TPlotMenuEntry> list;
        for (const TGroup& group : groups) {
            list.push_back({QString::fromUtf8(group.Band), 0});
            for (int tag : group.Tags) {
                // The caption comes from the plot type's table; it is converted with its explicit
                // length, as a string_view need not end in a null.
                const std::string_view caption = PlotTypeInfo(tag)->Caption;
                list.push_back(
                    {QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), tag});
            }
        }
        return list;
    }();
    return entries;
}

// An empty unit leaves the caption alone; otherwise "SPL" with "dB" gives "SPL [dB]".
QString PlotCaption(const QString& typeCaption, const std::string& unitText) {
    if (unitText.empty())
        return typeCaption;
    return typeCaption + " [" + QString::fromStdString(unitText) + "]";
}

// Builds a name whose UTF-8 form fits in 251 bytes and stops before the first character that would
// not fit, so no multi-byte sequence is ever split; '/' and control characters become '-', so
// "A/B" gives "A-B".
QString PrintDocumentName(const QString& title) {
    constexpr qsizetype kNameBytes = 255 - 4; // NAME_MAX less ".pdf"
    QString name;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < title.size();) {
        // One character: a surrogate pair stays whole, a lone surrogate counts as the character
        // that stands in for it when the name is encoded.
        const qsizetype length =
            title[i].isHighSurrogate() && i + 1 < title.size() && title[i + 1].isLowSurrogate() ? 2 : 1;
        QString character = title.mid(i, length);
        i += length;
        const char16_t unit = character[0].unicode();
        if (unit == u'/' || unit < 0x20 || unit == 0x7F)
            character = QStringLiteral("-");
        bytes += character.toUtf8().size();
        if (bytes > kNameBytes)
            break;
        name += character;
    }
    return name;
}

// Two decimals, at least four characters: 1234.5 reads "1234.50 Hz", or "1234.50 rel Hz" in
// relative mode.
QString FrequencyReadout(double frequency, bool relative) {
    return WithUserDecimalSeparator(QString::asprintf(relative ? "%4.2f rel Hz" : "%4.2f Hz", frequency));
}

QString ValueReadout(double value, const std::string& unitText, bool relative) {
    // Three decimals, and more for small values so that four significant digits show: an
    // excursion in metres would otherwise read 0.001 whatever it is.
    int decimals = 3;
    // Worked case: 0.0012 has floor(log10) = -3, so 3 - (-3) = 6 decimals, "0.001200"; 1e-7 would
    // want 10 and is capped at 9. Zero, infinities, NaN and values of 1 or more keep 3.
    if (std::isfinite(value) && value != 0 && std::fabs(value) < 1)
        decimals = std::min(9, 3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    return WithUserDecimalSeparator(QString::asprintf(relative ? "%4.*f rel " : "%4.*f ", decimals, value)) +
           QString::fromStdString(unitText);
}

// Returns the rectangle unchanged when the grid is off, the window is maximised or a step is not
// positive; otherwise each axis is snapped on its own.
QRect SnapToGrid(const QRect& proposed, bool gridOn, int gridX, int gridY, bool maximised,
                 const QRect& workspace) {
    if (!gridOn || maximised || gridX <= 0 || gridY <= 0)
        return proposed;
    const auto snap = [](int value, int step) {
        // RoundHalfEven sends a tie to the even multiple: 45 over a step of 10 gives 40, 55 gives
        // 60, 47 gives 50.
        return static_cast<int>(RoundHalfEven(static_cast<double>(value) / step)) * step;
    };
    const auto down = [](int value, int step) {
        return static_cast<int>(std::floor(static_cast<double>(value) / step)) * step;
    };
    // One axis: start and length to the nearest multiples, or down where the nearest would carry
    // a window that lies within [low, high) past its end.
    const auto axis = [&](int start, int length, int step, int low, int high, bool bounded) {
        int snappedStart = snap(start, step);
        // The length never snaps below one step, so a width of 3 with a step of 10 becomes 10
        // rather than 0.
        int snappedLength = std::max(step, snap(length, step));
        // Only a window that lay wholly inside [low, high) before snapping is kept inside; one
        // already sticking out is just rounded. Example: high 295, step 10, start 196, length 97
        // (ends at 293) snaps to 200 and 100, ending at 300; the length drops to 90, ending at
        // 290, so the start need not move.
        if (bounded && start >= low && start + length <= high) {
            if (snappedStart + snappedLength > high)
                snappedLength = std::max(step, down(length, step));
            // Still past the end after shortening: the start moves down to its lower multiple,
            // never below low.
            if (snappedStart + snappedLength > high)
                snappedStart = std::max(low, down(start, step));
        }
        return std::pair{snappedStart, snappedLength};
    };
    // The caller passes an empty QRect for a top-level window, which leaves both axes unbounded.
    const bool bounded = workspace.isValid();
    // The end is given as left + width, one past the last pixel, matching the half-open range the
    // axis lambda tests.
    const auto [left, width] = axis(proposed.left(), proposed.width(), gridX, workspace.left(),
                                    workspace.left() + workspace.width(), bounded);
    const auto [top, height] = axis(proposed.top(), proposed.height(), gridY, workspace.top(),
                                    workspace.top() + workspace.height(), bounded);
    return QRect(left, top, width, height);
}

// -----------------------------------------------------------------------------------------------
// Drop-down buttons of the bar.

// The caption as the button shows it: "&&" is one "&".
static QString Shown(const QString& caption) {
    // Copied first because replace works in place: "Bass && Treble" reads "Bass & Treble".
    return QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

namespace {

// Qt leaves a push button's menu out of the accessibility tree: the menu is a window of its own that
// no control lists. A drop-down button of the bar lists its menu as its one child, so a screen
// reader finds the menu, its items and the checked one below the button.
class TDropDownAccessible final : public QAccessibleWidget {
public:
    explicit TDropDownAccessible(TElidingButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    // SetFullText always gives the button an accessible name, so this fallback to the shown
    // caption only serves while that name is empty.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Shown(Button()->FullText());
        return QAccessibleWidget::text(kind);
    }
    // The menu is the button's only child, and only while a menu is set.
    int childCount() const override { return Button()->menu() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Button()->menu() != nullptr
                   ? QAccessible::queryAccessibleInterface(Button()->menu())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only the button's own menu has index 0; any other object, or none, gives -1.
        return child != nullptr && Button()->menu() != nullptr && child->object() == Button()->menu() ? 0
                                                                                                      : -1;
    }
    QStringList actionNames() const override {
        // The menu and press actions come first; a screen reader's press on this button opens the
        // menu, as a click does.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Both actions open the menu, and only while the button is enabled; other actions go to
        // the default handling.
        if ((action == showMenuAction() || action == pressAction()) && Button()->isEnabled())
            Button()->showMenu();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TElidingButton* Button() const { return static_cast<TElidingButton*>(widget()); }
};

// Qt asks each installed factory by the object's most derived class name; returning nullptr leaves
// every other widget, subclasses of TElidingButton included, to the default interfaces.
QAccessibleInterface* DropDownAccessible(const QString& className, QObject* object) {
    auto* button = qobject_cast<TElidingButton*>(object);
    if (className == QLatin1String("TElidingButton") && button != nullptr)
        return new TDropDownAccessible(button);
    return nullptr;
}

} // namespace

TElidingButton::TElidingButton(QWidget* parent) : QPushButton(parent) {
    // Fixed height so the bar's rows keep one height whatever the width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The factory is installed once per program, when the first eliding button is built.
    static const bool accessible = [] {
        QAccessible::installFactory(&DropDownAccessible);
        return true;
    }();
    (void)accessible;
}

// The text is kept with "&&" escapes as setText takes it; Elide decides what shows, and
// updateGeometry makes the layout ask the size hints again, since they depend on this text.
void TElidingButton::SetFullText(const QString& text) {
    m_FullText = text;
    // Screen readers say the whole caption, "&&" read as the "&" it shows.
    setAccessibleName(Shown(text));
    Elide();
    updateGeometry();
}

// The width of everything around the caption (frame, margins and menu arrow); width() minus this
// is the room Elide gives the text.
int TElidingButton::Chrome() const {
    // Measured without a text: the style widens a button with a text to a minimum width, and
    // that must not count as room for the text.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    const int indicator =
        menu() != nullptr ? style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this) : 0;
    return style()
        ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(indicator, fontMetrics().height()), this)
        .width();
}

QSize TElidingButton::sizeHint() const {
    // The height stays QPushButton's; the width is the whole caption as shown plus the menu arrow,
    // measured through the style.
    QSize hint = QPushButton::sizeHint();
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = m_FullText;
    const int indicator =
        menu() != nullptr ? style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this) : 0;
    const QSize content(fontMetrics().horizontalAdvance(Shown(m_FullText)) + indicator,
                        fontMetrics().height());
    hint.setWidth(style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this).width());
    return hint;
}

QSize TElidingButton::minimumSizeHint() const {
    QSize hint = QPushButton::minimumSizeHint();
    // Room for about "Mmm...", but never more than the full hint, so a short caption's minimum is
    // its whole width.
    hint.setWidth(
        std::min(sizeHint().width(), Chrome() + fontMetrics().horizontalAdvance(QStringLiteral("Mmm..."))));
    return hint;
}

void TElidingButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    Elide();
}

void TElidingButton::Elide() {
    // The size hint gives the caption its whole rounded advance; elidedText measures finer and
    // would cut a caption that fits. Elided as shown, then escaped again, so a cut never leaves a
    // lone "&" that would underline the next letter.
    const QString plain = Shown(m_FullText);
    const int room = std::max(0, width() - Chrome());
    // Example: "Tom && Jerry" shows as "Tom & Jerry"; if that is too wide it is cut to "Tom & J…"
    // and escaped back to "Tom && J…".
    const QString shown = EscapeAmpersands(fontMetrics().horizontalAdvance(plain) <= room
                                               ? plain
                                               : fontMetrics().elidedText(plain, Qt::ElideRight, room));
    // Set only when the shown text changes, so a resize that keeps the same cut does not set it
    // again.
    if (shown != text())
        setText(shown);
}

// -----------------------------------------------------------------------------------------------
// The bar: the drop-downs and Print from the left, the readouts on the right. Where one row
// cannot hold them all whole, as in the window's share of a workspace on a scaled screen, the
// bar wraps: a button that does not fit beside the ones before it starts a row of its own, and the
// readouts go below the buttons when they do not fit beside the last of them. Only a button
// wider than the whole window is cut.

namespace {

// Buttons sit in m_Left and readouts in m_Right; indexes run through m_Left first, then m_Right.
class TPlotBarLayout final : public QLayout {
public:
    TPlotBarLayout() {
        setContentsMargins(2, 2, 2, 2);
        setSpacing(2);
    }
    ~TPlotBarLayout() override {
        // The qualified call avoids a virtual dispatch from the destructor; deleting a QWidgetItem
        // leaves its widget, which its parent owns.
        while (QLayoutItem* item = TPlotBarLayout::takeAt(0))
            delete item;
    }

    void AddLeft(QWidget* widget) { Add(m_Left, widget); }
    void AddRight(QWidget* widget) { Add(m_Right, widget); }

    // Items added through the generic QLayout calls join the buttons.
    void addItem(QLayoutItem* item) override { m_Left.append(item); }
    int count() const override { return int(m_Left.size() + m_Right.size()); }
    QLayoutItem* itemAt(int index) const override {
        if (index < 0)
            return nullptr;
        // value() gives nullptr past the end of the readouts.
        return index < m_Left.size() ? m_Left.at(index) : m_Right.value(index - m_Left.size());
    }
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem* item =
            index < m_Left.size() ? m_Left.takeAt(index) : m_Right.takeAt(index - m_Left.size());
        invalidate();
        return item;
    }

    // The bar never grows beyond its hint; the paint box below takes the spare height.
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Example: two rows of 24 pixels with spacing 2 and margins 2 each side give 2 * 24 + 2 +
        // 4 = 54.
        const int rows = Arrange(width - Horizontal()).rows;
        return rows * RowHeight() + (rows - 1) * spacing() + Vertical();
    }
    QSize sizeHint() const override {
        // One row with every item at its hint, with one spacing between the two groups.
        return {Horizontal() + Wanted(m_Left, &QLayoutItem::sizeHint) + spacing() +
                    Wanted(m_Right, &QLayoutItem::sizeHint),
                RowHeight() + Vertical()};
    }
    QSize minimumSize() const override {
        // Wrapping can give each button a row of its own while the readouts stay together, so the
        // least width is the widest button minimum or the readouts' minimums together, whichever
        // is larger.
        int widest = Wanted(m_Right, &QLayoutItem::minimumSize);
        for (const QLayoutItem* item : m_Left)
            if (!item->isEmpty())
                widest = std::max(widest, item->minimumSize().width());
        return {Horizontal() + widest, RowHeight() + Vertical()};
    }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        // Every row has the same height; an item's y is its row index times the row height plus
        // spacing.
        const QRect area = rect.marginsRemoved(contentsMargins());
        const int row = RowHeight();
        for (const Placement& placed : Arrange(area.width()).placements)
            placed.item->setGeometry(QRect(area.left() + placed.x,
                                           area.top() + placed.row * (row + spacing()), placed.width, row));
    }

private:
    using Measure = QSize (QLayoutItem::*)() const;
    struct Placement {
        QLayoutItem* item;
        int x;
        int row;
        int width;
    };
    struct Arrangement {
        std::vector<Placement> placements;
        int rows = 1;
    };

    void Add(QList<QLayoutItem*>& items, QWidget* widget) {
        // addChildWidget makes the widget a child of the layout's widget; the layout owns the new
        // item.
        addChildWidget(widget);
        items.append(new QWidgetItem(widget));
        invalidate();
    }
    int Horizontal() const { return contentsMargins().left() + contentsMargins().right(); }
    int Vertical() const { return contentsMargins().top() + contentsMargins().bottom(); }
    int RowHeight() const {
        // Hidden items are ignored; with all of them hidden the height is 0.
        int height = 0;
        for (const QList<QLayoutItem*>* items : {&m_Left, &m_Right})
            for (const QLayoutItem* item : *items)
                if (!item->isEmpty())
                    height = std::max(height, item->sizeHint().height());
        return height;
    }
    int Wanted(const QList<QLayoutItem*>& items, Measure measure) const {
        // Example: visible widths 80, 60 and 40 with spacing 2 give 184; hidden items add neither
        // width nor spacing.
        int width = 0;
        int shown = 0;
        for (const QLayoutItem* item : items)
            if (!item->isEmpty()) {
                width += (item->*measure)().width();
                ++shown;
            }
        return width + std::max(0, shown - 1) * spacing();
    }

    // Positions within a row `width` wide, from its left end.
    Arrangement Arrange(int width) const {
        Arrangement arrangement;
        int row = 0;
        int x = 0;
        bool rowUsed = false;
        for (QLayoutItem* item : m_Left) {
            if (item->isEmpty())
                continue;
            const int itemWidth =
                std::max(item->minimumSize().width(), std::min(item->sizeHint().width(), width));
            // The first button of a row stays on it however wide, so no row is ever left empty.
            if (rowUsed && x + spacing() + itemWidth > width) {
                ++row;
                x = 0;
                rowUsed = false;
            }
            if (rowUsed)
                x += spacing();
            arrangement.placements.push_back({item, x, row, itemWidth});
            x += itemWidth;
            rowUsed = true;
        }
        // The readouts stay together, at the right end; squeezed towards their minimum widths
        // only where a row of their own is too narrow for them.
        const int wanted = Wanted(m_Right, &QLayoutItem::sizeHint);
        const int least = Wanted(m_Right, &QLayoutItem::minimumSize);
        // Example: readouts wanting 250 with minimums of 180 give up 50 in a row of 200 and 70 in
        // a row of 150, never going below their minimums; where the row holds 250 they give up
        // nothing.
        const int give = std::max(0, wanted - std::max(width, least));
        // Squeezing only happens when the readouts are wider than the row, so in that case they
        // always take a row of their own.
        if (rowUsed && x + spacing() + wanted - give > width)
            ++row;
        int yielding = wanted - least;
        int given = 0;
        // Right-aligned: the readouts end at the row's right end, and start left of 0 when even
        // their minimums exceed the row.
        int readoutX = width - (wanted - give);
        for (QLayoutItem* item : m_Right) {
            if (item->isEmpty())
                continue;
            const int hint = item->sizeHint().width();
            const int spare = hint - item->minimumSize().width();
            // Shared out so that the rounding leaves nothing over.
            const int share = yielding > 0 ? (give - given) * spare / yielding : 0;
            given += share;
            yielding -= spare;
            arrangement.placements.push_back({item, readoutX, row, hint - share});
            readoutX += hint - share + spacing();
        }
        // With nothing visible the bar still counts one row.
        arrangement.rows = row + 1;
        return arrangement;
    }

    QList<QLayoutItem*> m_Left;
    QList<QLayoutItem*> m_Right;
};

} // namespace

// -----------------------------------------------------------------------------------------------
// The paint box: copies the picture and hands the mouse and keys to the window.

class TPlotPaintBox final : public QWidget {
public:
    // The picture fills every pixel in paintEvent, so Qt need not clear the background first;
    // StrongFocus lets the arrow and space keys reach it.
    explicit TPlotPaintBox(TfrmPlotWindow& window) : QWidget(&window), m_Window(window) {
        setObjectName("pboxPlot");
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName("Plot");
        setMinimumSize(1, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // The picture's size as designed, or what a smaller workspace has room for: the
    // workspace's cascade gives each window its size hint.
    QSize sizeHint() const override {
        QSize hint(669, 591);
        // Only inside a workspace is the hint bounded.
        if (const auto* frame = qobject_cast<const QMdiSubWindow*>(m_Window.parentWidget()))
            if (const QMdiArea* area = frame->mdiArea(); area != nullptr && area->viewport() != nullptr) {
                // Measured from the style and the bar's own hint: the current sizes are not
                // laid out yet when the workspace first asks.
                QStyleOptionTitleBar title;
                title.initFrom(frame);
                const int border =
                    frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
                const int titleBar = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, frame);
                const QLayoutItem* bar =
                    m_Window.layout() != nullptr ? m_Window.layout()->itemAt(0) : nullptr;
                const QSize around(2 * border,
                                   titleBar + border + (bar != nullptr ? bar->sizeHint().height() : 0));
                // Example: viewport 800 x 600, frame border 4, title bar 22 and bar 28 give around
                // (8, 54), a bound of 792 x 546 and so a hint of 669 x 546; the bound never drops
                // below 100 x 50.
                hint = hint.boundedTo((area->viewport()->size() - around).expandedTo(QSize(100, 50)));
            }
        return hint;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QImage& picture = m_Window.m_Picture;
        // Before the first Render there is no picture; the box shows the background colour.
        if (picture.isNull()) {
            painter.fillRect(rect(), ColorToQColor(TC.Back));
            return;
        }
        // The ratio is set at each paint so the device-pixel picture draws at logical size: 1338 x
        // 1182 pixels at ratio 2 cover 669 x 591.
        picture.setDevicePixelRatio(m_Window.PixelRatio());
        painter.drawImage(QPointF(0, 0), picture);
        // Any part the picture does not cover (only while a resize is on its way).
        const QSizeF covered = picture.deviceIndependentSize();
        if (covered.width() < width())
            painter.fillRect(QRectF(covered.width(), 0, width() - covered.width(), height()),
                             ColorToQColor(TC.Back));
        if (covered.height() < height())
            painter.fillRect(QRectF(0, covered.height(), width(), height() - covered.height()),
                             ColorToQColor(TC.Back));
    }
    // Every resize draws the picture again at the new size.
    void resizeEvent(QResizeEvent*) override { m_Window.Repaint(); }
    void mousePressEvent(QMouseEvent* event) override {
        // x is passed in logical pixels, rounded down; the window scales it to picture columns.
        m_Window.pboxPlotMouseDown(event->button(), event->buttons(), event->modifiers(),
                                   static_cast<int>(std::floor(event->position().x())));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_Window.pboxPlotMouseMove(event->buttons(), static_cast<int>(std::floor(event->position().x())));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_Window.pboxPlotMouseUp();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_Window.pboxPlotDblClick();
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        m_Window.ContextMenu()->popup(event->globalPos());
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Shift moves the cursor 10 columns a press instead of 1; Space toggles relative mode as a
        // double-click does; other keys go on to QWidget's handling.
        const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
        switch (event->key()) {
        case Qt::Key_Left:
            m_Window.MoveCursorBy(-step);
            return;
        case Qt::Key_Right:
            m_Window.MoveCursorBy(step);
            return;
        case Qt::Key_Space:
            m_Window.pboxPlotDblClick();
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }

private:
    TfrmPlotWindow& m_Window;
};

// -----------------------------------------------------------------------------------------------
// The window.

TfrmPlotWindow::TfrmPlotWindow(IMainWindow& main, QWidget* parent) : QWidget(parent), m_Main(main) {
    setObjectName("frmPlotWindow");
    setWindowTitle("Plot window");
    // F1 anywhere in the window opens its page of the help.
    setProperty("helpContext", HelpContext::PlotWindow);
    setMinimumSize(250, 54);

    // Held in a member so the dialog step can be replaced; the default runs a modal print dialog
    // over this window and reports whether it was accepted.
    RunPrintDialog = [](QPrinter& printer, QWidget* owner) {
        QPrintDialog dialog(&printer, owner);
        dialog.setObjectName("dlgPrint");
        return dialog.exec() == QDialog::Accepted;
    };

    // The readouts, black with silver text.
    const auto makePanel = [this](const char* name, const char* hint) {
        auto* panel = new QLabel(this);
        panel->setObjectName(name);
        panel->setToolTip(hint);
        // Named by what it reads ("Value for cursor"); the reading itself is heard as it changes.
        panel->setAccessibleName(hint);
        panel->setAlignment(Qt::AlignCenter);
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
        panel->setPalette(palette);
        QFont font = panel->font();
        font.setPixelSize(13);
        panel->setFont(font);
        panel->setContentsMargins(4, 0, 4, 0);
        return panel;
    };
    m_ValuePanel = makePanel("pnlDisp2", "Value for cursor");
    m_FrequencyPanel = makePanel("pnlDisp1", "Frequency readout of cursor");
    const QFontMetrics panelMetrics(m_FrequencyPanel->font());
    // The frequency readout keeps room for its widest expected text, at least 103 pixels.
    m_FrequencyPanel->setMinimumWidth(std::max(103, panelMetrics.horizontalAdvance("00000.00 rel Hz") + 12));

    m_ActiveProjectMenu = new QMenu(this);
    m_ActiveProjectMenu->setObjectName("popActiveProject");
    // The menu is rebuilt each time it opens, so it lists the projects open at that moment.
    connect(m_ActiveProjectMenu, &QMenu::aboutToShow, this, &TfrmPlotWindow::FillActiveProjectMenu);
    m_ActiveProjectButton = new TElidingButton(this);
    m_ActiveProjectButton->setObjectName("btnActiveProject");
    m_ActiveProjectButton->SetFullText("No open projects");
    m_ActiveProjectButton->setToolTip("Click here to choose different project to follow with mouse");
    m_ActiveProjectButton->setMenu(m_ActiveProjectMenu);

    m_PlotMenu = new THV_PopupMenu(this);
    m_PlotMenu->setObjectName("popPlot");
    m_PlotGroup = new QActionGroup(this);
    m_PlotGroup->setExclusive(true);
    for (const TPlotMenuEntry& entry : PlotMenuEntries()) {
        QAction* action = m_PlotMenu->addAction(entry.Caption);
        // Band entries stay plain items outside the radio group; tag 1 starts checked, matching
        // the SetPlotType(1) below.
        if (entry.Tag == 0)
            continue;
        action->setData(entry.Tag);
        action->setCheckable(true);
        action->setChecked(entry.Tag == 1);
        m_PlotGroup->addAction(action);
        const int tag = entry.Tag;
        // The tag is captured by value, one per item.
        connect(action, &QAction::triggered, this, [this, tag] { PlotClick(tag); });
    }
    m_PlotButton = new TElidingButton(this);
    m_PlotButton->setObjectName("btnPlot");
    m_PlotButton->setToolTip("Click here to change plot type");
    m_PlotButton->setMenu(m_PlotMenu);

    m_PrintButton = new QPushButton(this);
    m_PrintButton->setObjectName("btnPrint");
    m_PrintButton->setText("Print");
    m_PrintButton->setToolTip("Prints the active plot for active desing to paper.");
    connect(m_PrintButton, &QPushButton::clicked, this, [this] { Print(); });

    m_ContextMenu = new QMenu(this);
    m_ContextMenu->setObjectName("popPlotMenu");
    QAction* options = m_ContextMenu->addAction("Options");
    options->setObjectName("Options1");
    connect(options, &QAction::triggered, this, [this] { m_Main.RunOptions(); });
    QAction* print = m_ContextMenu->addAction("Print");
    print->setObjectName("Print1");
    connect(print, &QAction::triggered, this, [this] { Print(); });

    m_PaintBox = new TPlotPaintBox(*this);
    m_PaintBox->setToolTip(QString());

    // Buttons left to right, then the value and frequency readouts at the right end; addLayout
    // below hands the bar to the window's layout.
    auto* bar = new TPlotBarLayout;
    bar->AddLeft(m_ActiveProjectButton);
    bar->AddLeft(m_PlotButton);
    bar->AddLeft(m_PrintButton);
    bar->AddRight(m_ValuePanel);
    bar->AddRight(m_FrequencyPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    // Stretch 1: the paint box takes all the height the bar leaves.
    layout->addWidget(m_PaintBox, 1);

    setTabOrder(m_ActiveProjectButton, m_PlotButton);
    setTabOrder(m_PlotButton, m_PrintButton);
    setTabOrder(m_PrintButton, m_PaintBox);

    // Plot type 1 matches the item checked above; ShowPlotType puts its caption on the button and
    // in the title.
    m_Helper.SetPlotType(1);
    ShowPlotType();
    // The bar's height is added so the paint box gets its designed 669 x 591 at first.
    resize(669, 591 + bar->sizeHint().height());
}

TfrmPlotWindow::~TfrmPlotWindow() {
    // Without a workspace frame the window is its own frame and no filter was put on it.
    if (m_WatchedFrame != nullptr && m_WatchedFrame != this)
        m_WatchedFrame->removeEventFilter(this);
    if (m_WatchedWorkspace)
        m_WatchedWorkspace->removeEventFilter(this);
}

QWidget* TfrmPlotWindow::PaintBox() const {
    return m_PaintBox;
}
QMenu* TfrmPlotWindow::PlotMenu() const {
    return m_PlotMenu;
}
QString TfrmPlotWindow::FrequencyText() const {
    return m_FrequencyPanel->text();
}
QString TfrmPlotWindow::ValueText() const {
    return m_ValuePanel->text();
}

double TfrmPlotWindow::PixelRatio() const {
    const double ratio = m_PaintBox->devicePixelRatioF();
    // A ratio that is not positive counts as 1.
    return ratio > 0 ? ratio : 1;
}

void TfrmPlotWindow::DrawOnPicture(const std::function<void()>& draw) {
    // Nothing to draw on before Render first makes the picture.
    if (m_Picture.isNull())
        return;
    // At ratio 1 the painter's coordinates are picture pixels, the same columns the cursor and
    // plot rectangle use.
    m_Picture.setDevicePixelRatio(1); // the engine counts device pixels
    QPainter painter(&m_Picture);
    QFont font = m_PaintBox->font();
    // The label font is scaled to device pixels: 13 pixels at ratio 1.5 give lround(19.5) = 20.
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(QFontInfo(m_PaintBox->font()).pixelSize() * PixelRatio()))));
    painter.setFont(font);
    TQtPlotCanvas canvas(painter);
    m_Helper.SetCanvas(canvas);
    draw();
    // The canvas is unbound before the painter ends, so the helper never holds a canvas that is
    // gone; the ratio is then restored for the paint box.
    m_Helper.ClearCanvas();
    painter.end();
    m_Picture.setDevicePixelRatio(PixelRatio());
}

bool TfrmPlotWindow::SelectProject(int n) {
    // A slot counts only within 1..kMaxProjects, used, with a window and with box, driver and
    // source all present; the helper then works on that project, which the cursor methods need
    // before drawing.
    if (n < 1 || n > kMaxProjects)
        return false;
    const TProj& slot = m_Main.Proj(n);
    if (!slot.used || slot.window == nullptr)
        return false;
    const TProjectPlotData data = slot.window->PlotData();
    if (data.box == nullptr || data.driver == nullptr || data.source == nullptr)
        return false;
    return m_Helper.SetProject(*data.box, *data.driver, *data.source, data.filters, data.box->BType,
                               data.callback);
}

void TfrmPlotWindow::Render(bool referenceLinesOnTop) {
    const double ratio = PixelRatio();
    // In device pixels and never below the minimum: a 100 x 80 box at ratio 1 gets a 160 x 100
    // picture, of which it shows the top-left part.
    const QSize size(
        std::max(kMinimumPictureWidth, static_cast<int>(std::lround(m_PaintBox->width() * ratio))),
        std::max(kMinimumPictureHeight, static_cast<int>(std::lround(m_PaintBox->height() * ratio))));
    // Reallocated only when the size changes; otherwise the same picture is drawn over.
    if (m_Picture.size() != size)
        m_Picture = QImage(size, QImage::Format_RGB32);

    DrawOnPicture([&] {
        m_Helper.Colors = TPlotColors::FromSettings(TC);
        m_Helper.OuterRect = TPlotRect{0, 0, size.width(), size.height()};

        // The active project's Xmax is the one the excursion plots mark.
        const int active = m_Main.ActiveProject();
        // Cleared on every render so a closed or changed active project leaves no stale Xmax line;
        // m_ReferenceSlot records the slot used, which ShowActiveProject compares against.
        m_Helper.ClearReferenceProject();
        m_ReferenceSlot = -1;
        if (active >= 1 && active <= kMaxProjects && m_Main.Proj(active).used && m_Main.Proj(active).window) {
            const TProjectPlotData data = m_Main.Proj(active).window->PlotData();
            if (data.box != nullptr && data.driver != nullptr) {
                m_Helper.SetReferenceProject(*data.driver, *data.box);
                m_ReferenceSlot = active;
            }
        }

        m_Helper.CalcPlotRect();
        m_Helper.DrawGrid();
        m_Helper.DrawFrame();
        // Curves are drawn in slot order, later slots over earlier ones; afterwards the helper's
        // project is the last one drawn, which is why the cursor methods call SelectProject first.
        for (int n = 1; n <= kMaxProjects; ++n) {
            const TProj& slot = m_Main.Proj(n);
            if (!slot.used || slot.window == nullptr)
                continue;
            const TProjectPlotData data = slot.window->PlotData();
            if (data.box == nullptr || data.driver == nullptr || data.source == nullptr)
                continue;
            // Each project's pen width is scaled by the ratio, at least 1 pixel.
            m_Helper.SetPenWidth(std::max(1, static_cast<int>(std::lround(data.width * ratio))));
            m_Helper.SetPenColor(data.color);
            m_Helper.SetProject(*data.box, *data.driver, *data.source, data.filters, data.box->BType,
                                data.callback);
            m_Helper.DrawCurve();
        }
        // Only PlotClick asks for the reference lines over the curves.
        if (referenceLinesOnTop)
            m_Helper.DrawReferenceLines();
    });
    m_PaintBox->update();
}

void TfrmPlotWindow::Repaint() {
    Render(false);
}

void TfrmPlotWindow::ClearReadouts() {
    ShowValue(m_FrequencyPanel, QString());
    ShowValue(m_ValuePanel, QString());
}

void TfrmPlotWindow::ShowActiveProject(const QString& caption) {
    // Escaped so a "&" in a project name shows as written rather than underlining the next letter.
    m_ActiveProjectButton->SetFullText(EscapeAmpersands(caption));
    // The cursor and the Xmax line follow the active project.
    if (m_Main.ActiveProject() != m_ReferenceSlot)
        Repaint();
}

void TfrmPlotWindow::ApplySettings() {
    // New axis ranges make the old readouts meaningless, so they are cleared before the picture is
    // drawn again.
    m_Helper.SetAxisRanges();
    ShowPlotType();
    ClearReadouts();
    Repaint();
}

void TfrmPlotWindow::ShowPlotType() {
    QString caption;
    // The caption of the entry whose tag matches; an unknown type leaves it empty.
    for (const TPlotMenuEntry& entry : PlotMenuEntries())
        if (entry.Tag == m_Helper.PlotType())
            caption = entry.Caption;
    m_PlotButton->SetFullText(caption);
    setWindowTitle(PlotCaption(caption, m_Helper.UnitText()));
    // Room for a readout in this type's unit only, so a narrow window keeps its space for the
    // drop-down captions.
    const QString widest = "-0000.000 rel " + QString::fromStdString(m_Helper.UnitText());
    // Example text "-0000.000 rel " followed by this type's unit sets the value readout's least
    // width.
    m_ValuePanel->setMinimumWidth(QFontMetrics(m_ValuePanel->font()).horizontalAdvance(widest) + 12);
}

void TfrmPlotWindow::PlotClick(int plotType) {
    // A type with no table entry is ignored.
    if (PlotTypeInfo(plotType) == nullptr)
        return;
    m_Helper.SetPlotType(plotType);
    // The group is checked here too, so the menu matches when the call does not come from a menu
    // click.
    for (QAction* action : m_PlotGroup->actions())
        action->setChecked(action->data().toInt() == plotType);
    ShowPlotType();
    // The readouts of the former type would name the wrong quantity.
    ClearReadouts();
    Render(true);
}

void TfrmPlotWindow::MoveCursorTo(int column) {
    // The column is in picture pixels; without a usable active project nothing changes.
    const int active = m_Main.ActiveProject();
    if (!SelectProject(active))
        return;
    double frequency = 0;
    double value = 0;
    std::string unit;
    // DrawCursor fills frequency, value and unit through the references; the window then keeps the
    // column the helper reports, not the one asked for.
    DrawOnPicture([&] { m_Helper.DrawCursor(frequency, value, column, unit); });
    m_PaintBox->update();
    m_CursorColumn = m_Helper.CursorColumn();
    if (ISignalGenerator* generator = m_Main.SignalGenerator()) {
        // The generator plays a frequency, never a difference: relative mode reads relative only.
        generator->SetFrequencyFromCursor(m_Helper.XToFrequency(m_Helper.CursorColumn()));
    }
    ShowValue(m_FrequencyPanel, FrequencyReadout(frequency, m_Helper.Relative()));
    ShowValue(m_ValuePanel, ValueReadout(value, unit, m_Helper.Relative()));
}

void TfrmPlotWindow::pboxPlotMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                                       Qt::KeyboardModifiers modifiers, int x) {
    // x runs in logical pixels and may equal the box width; no active project (0 or below) means
    // no cursor.
    if (x < 0 || x > m_PaintBox->width() || m_Main.ActiveProject() <= 0)
        return;
    // Only a plain left press: with Shift, Ctrl or Alt held, or another button down, no cursor.
    if (button != Qt::LeftButton || buttons != Qt::LeftButton ||
        (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    // Example: x 100 at ratio 1.25 gives column 125.
    MoveCursorTo(static_cast<int>(std::lround(x * PixelRatio())));
}

void TfrmPlotWindow::pboxPlotMouseMove(Qt::MouseButtons buttons, int x) {
    // Any move with the left button held moves the cursor, whichever button pressed first.
    if (m_Main.ActiveProject() <= 0 || !(buttons & Qt::LeftButton))
        return;
    // Clamped to the box, so dragging past an edge keeps the cursor at that edge.
    x = std::clamp(x, 0, std::max(0, m_PaintBox->width() - 1));
    MoveCursorTo(static_cast<int>(std::lround(x * PixelRatio())));
}

void TfrmPlotWindow::pboxPlotMouseUp() {
    // Releasing the left button brings the followed project forward, behind this window.
    if (m_Main.ActiveProject() > 0)
        BringActiveProjectToFront();
}

void TfrmPlotWindow::pboxPlotDblClick() {
    // The helper is set to the active project first, so the toggle and the redrawn cursor refer to
    // it.
    if (!SelectProject(m_Main.ActiveProject()))
        return;
    m_Helper.ToggleRelative();
    // The readouts say at once which mode they are in.
    if (m_Helper.CursorShown())
        MoveCursorTo(m_Helper.CursorColumn());
}

void TfrmPlotWindow::MoveCursorBy(int columns) {
    if (m_Main.ActiveProject() <= 0)
        return;
    const TPlotRect& plot = m_Helper.PlotRect();
    // Example: plot from 60 to 600 with no cursor shown starts at 330; a cursor at 595 moved by
    // +10 gives 605, clamped to 599.
    int column = m_Helper.CursorShown() ? m_Helper.CursorColumn() + columns : (plot.Left + plot.Right) / 2;
    // When Right is not past Left the range shrinks to the single column Left.
    column = std::clamp(column, plot.Left, std::max(plot.Left, plot.Right - 1));
    MoveCursorTo(column);
}

void TfrmPlotWindow::BringActiveProjectToFront() {
    const TProj& slot = m_Main.Proj(m_Main.ActiveProject());
    if (!slot.used || slot.window == nullptr)
        return;
    QWidget* window = slot.window->Widget();
    if (window == nullptr)
        return;
    // Walks up from the project's widget to the workspace frame holding it.
    for (QWidget* w = window; w != nullptr; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub != nullptr && sub->mdiArea() != nullptr) {
            // The followed project comes forward, but stays behind the plot window the user works
            // in, whose readouts the cursor fills.
            sub->raise();
            if (QWidget* own = Frame(); own != nullptr && own != this)
                own->raise();
            return;
        }
    }
    // Outside any workspace the project window is a window of its own: it is raised and activated.
    window->raise();
    window->activateWindow();
}

void TfrmPlotWindow::FillActiveProjectMenu() {
    // clear() removes the menu's items; the former radio group is a child of the menu and is
    // deleted explicitly, so groups do not pile up across openings.
    m_ActiveProjectMenu->clear();
    qDeleteAll(m_ActiveProjectMenu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    // One project is followed at a time: the items are radio choices.
    auto* choices = new QActionGroup(m_ActiveProjectMenu);
    choices->setExclusive(true);
    const int active = m_Main.ActiveProject();
    for (int n = 1; n <= kMaxProjects; ++n) {
        const TProj& slot = m_Main.Proj(n);
        if (!slot.used)
            continue;
        QAction* action = m_ActiveProjectMenu->addAction(EscapeAmpersands(slot.caption));
        action->setCheckable(true);
        action->setChecked(n == active);
        choices->addAction(action);
        // n is captured by value; a choice sets the main window's active project.
        connect(action, &QAction::triggered, this, [this, n] { m_Main.SetActiveProject(n); });
    }
    if (m_ActiveProjectMenu->isEmpty())
        m_ActiveProjectMenu->addAction("No open projects")->setEnabled(false);
}

// -----------------------------------------------------------------------------------------------
// Printing.

QString TfrmPlotWindow::PrintTitle() const {
    // Plot caption, unit in brackets, then the active project's window title, or its slot caption
    // when that title is empty.
    QString project;
    const int active = m_Main.ActiveProject();
    if (active >= 1 && active <= kMaxProjects) {
        const TProj& slot = m_Main.Proj(active);
        if (slot.window != nullptr && slot.window->Widget() != nullptr)
            project = slot.window->Widget()->windowTitle();
        if (project.isEmpty())
            project = slot.caption;
    }
    return m_PlotButton->FullText() + " [" + QString::fromStdString(m_Helper.UnitText()) + "] - " + project;
}

bool TfrmPlotWindow::PaintPrintPage(QPainter& painter, const QSize& pagePixels, double dotsPerInch) {
    // Draws nothing and returns false without a complete active project or with a resolution that
    // is not positive; !(dotsPerInch > 0) also refuses NaN.
    const int active = m_Main.ActiveProject();
    if (active < 1 || active > kMaxProjects || !m_Main.Proj(active).used ||
        m_Main.Proj(active).window == nullptr || !(dotsPerInch > 0))
        return false;
    const TProjectPlotData data = m_Main.Proj(active).window->PlotData();
    if (data.box == nullptr || data.driver == nullptr || data.source == nullptr)
        return false;
    // Example: at 600 dpi the scale is 6.25, so a page 5000 pixels wide is 800 units.
    const double scale = dotsPerInch / kPrintUnitsPerInch;
    // save and restore return the painter to its state for the caller.
    painter.save();
    painter.scale(scale, scale);
    const int width = static_cast<int>(pagePixels.width() / scale);
    const int height = static_cast<int>(pagePixels.height() / scale);

    QFont labels = font();
    labels.setPixelSize(13);
    painter.setFont(labels);
    {
        TQtPlotCanvas canvas(painter);
        // A helper of its own, so the window's helper keeps its canvas, colours, rectangles and
        // project.
        TPlotHelper helper(canvas);
        TPlotColors colors;
        // Black lines and labels on white, whatever the screen colours.
        colors.ZeroLine = colors.Minus3dBLine = colors.Grid = colors.XmaxLine = colors.Label = 0x000000;
        colors.Background = 0xFFFFFF;
        helper.Colors = colors;
        helper.SetPenWidth(3);
        helper.SetPenColor(0x000000);
        // The plot starts below the title's 20 points; the page's last 20 units stay free.
        helper.OuterRect = TPlotRect{0, static_cast<int>(std::ceil(20 * kPrintUnitsPerInch / kPointsPerInch)),
                                     width, height - 20};
        helper.SetPlotType(m_Helper.PlotType());
        helper.SetReferenceProject(*data.driver, *data.box);
        helper.SetProject(*data.box, *data.driver, *data.source, data.filters, data.box->BType,
                          data.callback);
        helper.CalcPlotRect();
        helper.DrawGrid();
        helper.DrawFrame();
        helper.DrawCurve();
    }
    QFont heading = font();
    heading.setPixelSize(static_cast<int>(std::lround(12 * kPrintUnitsPerInch / kPointsPerInch)));
    painter.setFont(heading);
    painter.setPen(Qt::black);
    // The title is one line at the top-left, in the band the plot leaves free above it.
    painter.drawText(QRect(0, 0, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     PrintTitle());
    painter.restore();
    return true;
}

namespace {

// Why a print job failed. A file to print to says what keeps it from being written, as the
// system reports it; a printer tells nothing more than that it refused or the job broke off.
QString PrintProblem(const QPrinter& printer, bool started) {
    // A PDF file that could not be written is named with the platform's explanation, or just by
    // its shown name when there is none; the texts start in lower case to follow "The plot could
    // not be printed: ".
    const QString file = printer.outputFileName();
    if (printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty()) {
        const std::string problem = platform::FileWriteProblem(platform::TextToPath(file));
        if (!problem.empty())
            return QString::fromStdString(problem) + ".";
        return "\"" + QString::fromStdString(platform::DisplayFileName(platform::TextToFileName(file))) +
               "\" could not be written.";
    }
    // A job that started and then broke off; otherwise the printer could not be opened, named when
    // its name is known.
    if (started)
        return "the print job failed.";
    if (printer.printerName().isEmpty())
        return "the printer could not be opened.";
    return "the printer \"" + printer.printerName() + "\" could not be opened.";
}

} // namespace

bool TfrmPlotWindow::Print() {
    // Same requirements as PaintPrintPage; without them nothing opens and false comes back with no
    // message.
    const int active = m_Main.ActiveProject();
    if (active < 1 || active > kMaxProjects || !m_Main.Proj(active).used ||
        m_Main.Proj(active).window == nullptr)
        return false;
    const TProjectPlotData data = m_Main.Proj(active).window->PlotData();
    if (data.box == nullptr || data.driver == nullptr || data.source == nullptr)
        return false;

    QPrinter printer(QPrinter::HighResolution);
    const QString title = PrintTitle();
    // The shortened name is what the dialog proposes as a file name.
    printer.setDocName(PrintDocumentName(title));
    // Cancelling the dialog, or having no dialog function, returns false with no message.
    if (!RunPrintDialog || !RunPrintDialog(printer, this))
        return false;
    // The name the dialog made its proposal from has done its work; the job and the PDF's
    // information carry the title as the page shows it.
    printer.setDocName(title);

    const auto fail = [](const QString& why) {
        // One error message through the app's dialogs, then false for the caller.
        platform::MessageRequest request;
        request.kind = platform::MessageKind::Error;
        request.text = ("The plot could not be printed: " + why).toStdString();
        platform::AppDialogs().Message(request);
        return false;
    };
    QPainter painter;
    // A painter that cannot start means nothing reached the printer or file.
    if (!painter.begin(&printer))
        return fail(PrintProblem(printer, false));

    // The page size is the printable area in printer pixels, at the printer's own resolution.
    PaintPrintPage(painter, printer.pageLayout().paintRectPixels(printer.resolution()).size(),
                   printer.resolution());
    // Ending the painter finishes the job; a failed end or an error state after the page counts as
    // a broken job.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return fail(PrintProblem(printer, true));
    return true;
}

// -----------------------------------------------------------------------------------------------
// Place on the desktop.

QWidget* TfrmPlotWindow::Frame() {
    // The workspace frame when there is one, else the window itself; geometry, raising and
    // minimising act on this.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

void TfrmPlotWindow::WatchWorkspace() {
    // The viewport of the frame's workspace, or none when the window is top-level.
    const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* workspace =
        frame != nullptr && frame->mdiArea() != nullptr ? frame->mdiArea()->viewport() : nullptr;
    // An unchanged workspace keeps its filter; a changed one moves it.
    if (workspace == m_WatchedWorkspace)
        return;
    if (m_WatchedWorkspace)
        m_WatchedWorkspace->removeEventFilter(this);
    m_WatchedWorkspace = workspace;
    if (workspace != nullptr)
        workspace->installEventFilter(this);
    // The paint box's hint depends on the viewport's size, so the layout asks it again.
    m_PaintBox->updateGeometry();
}

void TfrmPlotWindow::ApplySavedGeometry() {
    // Only a saved layout marked valid moves the frame.
    if (DesktopLayout.valid)
        Frame()->setGeometry(DesktopLayout.PlotLeft, DesktopLayout.PlotTop, DesktopLayout.PlotWidth,
                             DesktopLayout.PlotHeight);
}

bool TfrmPlotWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange: {
        // The filter follows the frame: taken off the old one, put on the new one.
        if (m_WatchedFrame != nullptr && m_WatchedFrame != this)
            m_WatchedFrame->removeEventFilter(this);
        m_WatchedFrame = Frame();
        if (m_WatchedFrame != this) {
            m_WatchedFrame->installEventFilter(this);
            // Title bar with the system menu and minimise only.
            const Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint;
            // setWindowFlags hides a widget, so the flags are set only when they differ;
            // CustomizeWindowHint leaves off the buttons not listed, maximise and close among
            // them.
            if (m_WatchedFrame->windowFlags() != flags)
                m_WatchedFrame->setWindowFlags(flags);
        }
        WatchWorkspace();
        break;
    }
    case QEvent::Show:
        // Only the first show applies the saved place; later shows keep where the user left the
        // window.
        if (m_FirstShow) {
            m_FirstShow = false;
            ApplySavedGeometry();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A top-level window has no frame to filter, so its own moves and resizes go through the
        // same snapping.
        if (Frame() == this && isWindow())
            eventFilter(this, event);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TfrmPlotWindow::eventFilter(QObject* watched, QEvent* event) {
    // A resized viewport changes the bound on the paint box's hint.
    if (watched == m_WatchedWorkspace && event->type() == QEvent::Resize)
        m_PaintBox->updateGeometry();
    // A frame moved into another workspace brings a new viewport to watch.
    if (watched == Frame() && watched != this && event->type() == QEvent::ParentChange)
        WatchWorkspace();
    if (watched == Frame() && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !m_Snapping) {
        QWidget* frame = Frame();
        // A minimised frame keeps its place; bounds are the frame's parent area in a workspace,
        // none when top-level.
        if (!frame->isMinimized()) {
            const QRect snapped = SnapToGrid(
                frame->geometry(), TC.GridON, TC.GridX, TC.GridY, frame->isMaximized(),
                frame != this && frame->parentWidget() != nullptr ? frame->parentWidget()->rect() : QRect());
            if (snapped != frame->geometry()) {
                m_Snapping = true;
                frame->setGeometry(snapped);
                m_Snapping = false;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPlotWindow::closeEvent(QCloseEvent* event) {
    // The one plot window lives as long as the program: closing it only minimises it.
    event->ignore();
    Frame()->showMinimized();
}
