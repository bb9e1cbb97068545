/*
 * Builds the About dialog: two read-only pages filled from text files found in the shipped
 * folders, a drawn picture revealed row by row, and an optional hall-of-fame page whose lines
 * scroll upward and fade away from the middle. The work waits for the first show, where FormShow
 * reads the files, draws the picture and prepares the scroll lines. Two timers then drive DrawRow
 * and DrawFrame, which only change state and ask for a repaint. The dialog's own event filter
 * paints the two plain widgets from m_Face, m_Lines and m_Offset. Hiding or closing stops both
 * timers, and the dialog deletes itself when closed.
 */
#include "shell/About.h"

#include "model/BV_Utils.h"
#include "model/SaveToFile_Utils.h"
#include "platform/Folders.h"
#include "platform/TabPages.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Sizes in logical pixels: the picture is drawn into an image scaled by the device pixel ratio,
// and the hall widget is fixed to this size.
constexpr int kFaceWidth = 85;
constexpr int kFaceHeight = 110;
constexpr int kHallWidth = 426;
constexpr int kHallHeight = 232;

// An empty text and the marker "-error-" both count as no address; FormShow disables the button
// that would open it.
bool UsableAddress(const std::string& text) {
    return !text.empty() && text != "-error-";
}

// The About picture: a loudspeaker drawn for the box, so it stays sharp at any scale.
QImage AboutPicture(qreal ratio) {
    // The image holds device pixels but paints in logical ones: at a ratio of 2 it is 170 by 220
    // pixels, while the drawing code keeps using 85 by 110.
    QImage picture(QSize(kFaceWidth, kFaceHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(0x1F, 0x3A, 0x5F));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cone sits 6 pixels above the middle, leaving room for the small circle drawn 20 pixels
    // above the bottom edge.
    const QPointF centre(kFaceWidth / 2.0, kFaceHeight / 2.0 - 6);
    painter.setPen(QPen(QColor(0x10, 0x10, 0x10), 2));
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    painter.drawRoundedRect(QRectF(6, 8, kFaceWidth - 12, kFaceHeight - 16), 6, 6);
    QRadialGradient cone(centre, 30);
    cone.setColorAt(0, QColor(0xC0, 0xC0, 0xC0));
    cone.setColorAt(1, QColor(0x50, 0x50, 0x50));
    painter.setBrush(cone);
    painter.drawEllipse(centre, 30, 30);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawEllipse(centre, 9, 9);
    painter.setBrush(QColor(0xA0, 0xA0, 0xA0));
    painter.drawEllipse(QPointF(centre.x(), kFaceHeight - 20), 7, 7);
    return picture;
}

QFont TerminalFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// A read-only page in the fixed-pitch system font, white on black, with its scroll bar always
// shown; the tab widget it is added to becomes its parent.
QPlainTextEdit* TextPage(const char* name) {
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    memo->setFont(TerminalFont());
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The texts are laid out in lines of up to 70 characters; wrapping them would break the layout.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Wide enough for 72 wide characters plus the scroll bar, so a 70-character line fits whole
    // with a little margin.
    memo->setMinimumWidth(memo->fontMetrics().horizontalAdvance(QString(72, QLatin1Char('M'))) +
                          memo->verticalScrollBar()->sizeHint().width());
    QPalette colours = memo->palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    memo->setPalette(colours);
    return memo;
}

QPushButton* LinkButton(const char* name) {
    auto* link = new QPushButton;
    link->setObjectName(QString::fromLatin1(name));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    QPalette colours = link->palette();
    colours.setColor(QPalette::ButtonText, QColor(0, 0, 0x80)); // navy
    link->setPalette(colours);
    return link;
}

} // namespace

// Even rows from the top down, then odd rows from the bottom up, each row once. Height 5 gives 0,
// 2, 4, 3, 1 and height 4 gives 0, 2, 3, 1; a height of 0 or less gives no rows.
std::vector<int> RevealRowOrder(int height) {
    std::vector<int> rows;
    if (height <= 0) {
        return rows;
    }
    rows.reserve(static_cast<std::size_t>(height));
    for (int row = 0; row < height; row += 2) {
        rows.push_back(row);
    }
    // The highest odd row below the height: 3 for both 4 and 5, and -1 for height 1, where the
    // loop adds nothing.
    const int lastOdd = height % 2 == 0 ? height - 1 : height - 2;
    for (int row = lastOdd; row >= 1; row -= 2) {
        rows.push_back(row);
    }
    return rows;
}

// Puts one screenful of blank lines, imageHeight divided by the row height, before the text, so
// the text starts below the bottom edge and scrolls in from there.
QStringList ScrollerLines(const QStringList& lines, int imageHeight) {
    QStringList result;
    for (int i = 0; i < std::max(0, imageHeight) / kScrollRowHeight; ++i) {
        result << QString();
    }
    result << lines;
    return result;
}

// Lists the rows visible at pixel offset `offset`. Row i shows line i + offset / kScrollRowHeight
// and sits at i * kScrollRowHeight - shift, so each extra pixel moves every row up by one until a
// whole row has passed and the lines step on. Row slots whose line lies before the first line or
// after the last are left out.
std::vector<TScrollRow> ScrollFrame(int offset, int imageHeight, int lineCount) {
    std::vector<TScrollRow> rows;
    const int shift = offset % kScrollRowHeight;
    for (int i = 0; kScrollRowHeight * i < imageHeight; ++i) {
        const int line = i + offset / kScrollRowHeight;
        if (line < 0 || line >= lineCount) {
            continue;
        }
        // The middle of the image minus the row's top. With a height of 232 the middle is 116, so
        // a row at y 66 is 50 away and gets grey 155; from 128 pixels away the grey is 0.
        const int fromMiddle = imageHeight / 2 + shift - kScrollRowHeight * i;
        // Rows far from the middle would get a grey below 0: they are black, not garbage.
        const int grey = std::clamp(255 - 2 * std::abs(fromMiddle), 0, 255);
        rows.push_back({line, kScrollRowHeight * i - shift, grey});
    }
    return rows;
}

// Moves one pixel per tick, 25 pixels a second at the 40 ms interval. It starts again at 0 once
// the offset has gone past the height of all lines, that is after the last line has left the top.
int NextScrollOffset(int offset, int lineCount) {
    const int next = offset + 1;
    return next > kScrollRowHeight * lineCount ? 0 : next;
}

// Reads the whole file as bytes and keeps them as UTF-8 when IsStoredUtf8 accepts them, otherwise
// takes DecodeText's result. False, with `text` untouched, only when the file cannot be opened.
bool ReadShippedText(const std::filesystem::path& file, QString& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string content = bytes.str();
    text = QString::fromStdString(IsStoredUtf8(content) ? content : DecodeText(content, false));
    return true;
}

// Builds the widgets only; texts, picture and scroll lines wait for the first show. The hall page
// starts hidden, and closing the dialog deletes it.
TfrmAbout::TfrmAbout(std::vector<std::filesystem::path> shippedFolders, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_Folders(std::move(shippedFolders)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    setAttribute(Qt::WA_DeleteOnClose);

    pgAbout = new QTabWidget(this);
    pgAbout->setObjectName(QStringLiteral("pgAbout"));
    MProgram = TextPage("MProgram");
    MVersions = TextPage("MVersions");
    tabHOF = new QWidget;
    tabHOF->setObjectName(QStringLiteral("tabHOF"));
    imgHallOfFame = new QWidget(tabHOF);
    imgHallOfFame->setObjectName(QStringLiteral("imgHallOfFame"));
    imgHallOfFame->setFixedSize(kHallWidth, kHallHeight);
    // The paint in eventFilter fills the whole widget black each time, so Qt need not clear it
    // first.
    imgHallOfFame->setAttribute(Qt::WA_OpaquePaintEvent);
    // The dialog paints this widget and FacePic itself, in eventFilter.
    imgHallOfFame->installEventFilter(this);
    auto* hallLayout = new QVBoxLayout(tabHOF);
    hallLayout->addWidget(imgHallOfFame, 0, Qt::AlignCenter);
    pgAbout->addTab(MProgram, QStringLiteral("Program.."));
    pgAbout->addTab(MVersions, QStringLiteral("Versions.."));
    pgAbout->addTab(tabHOF, QStringLiteral("Hall of fame"));
    // Index 2 is the hall page, as the third tab added; FormShow shows it only when hof.txt is
    // found.
    ShowTabPage(*pgAbout, 2, false);
    // Leaves room around the fixed hall widget for the tab bar and the page margins.
    pgAbout->setMinimumSize(kHallWidth + 40, kHallHeight + 60);
    connect(pgAbout, &QTabWidget::currentChanged, this, &TfrmAbout::pgAboutChange);

    lblProgram = LinkButton("lblProgram");
    lblEmail = LinkButton("lblEmail");
    lblEmail->setToolTip(QStringLiteral("Click to start eMail-software"));
    connect(lblProgram, &QPushButton::clicked, this, [] { ShellOpen(VersionInfo.WebURL); });
    connect(lblEmail, &QPushButton::clicked, this, [] { ShellOpen("mailto:" + VersionInfo.AuthorEmail); });

    FacePic = new QWidget(this);
    FacePic->setObjectName(QStringLiteral("FacePic"));
    FacePic->setFixedSize(kFaceWidth, kFaceHeight);
    FacePic->setAccessibleName(QStringLiteral("Picture"));
    FacePic->installEventFilter(this);

    auto* about = new QLabel(QStringLiteral("Loudspeaker enclosure\ndesign"), this);
    about->setAlignment(Qt::AlignCenter);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    auto* side = new QVBoxLayout;
    side->addWidget(FacePic, 0, Qt::AlignHCenter);
    side->addWidget(lblProgram);
    side->addWidget(about);
    side->addWidget(lblEmail);
    side->addStretch(1);
    side->addWidget(btnClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(pgAbout, 1);
    layout->addLayout(side);

    // One picture row every 15 ms: at a ratio of 1 the 110 rows take about 1.7 seconds, at a ratio
    // of 2 the 220 rows about 3.3.
    m_RevealTimer = new QTimer(this);
    m_RevealTimer->setInterval(15);
    connect(m_RevealTimer, &QTimer::timeout, this, &TfrmAbout::DrawRow);
    m_ScrollTimer = new QTimer(this);
    m_ScrollTimer->setInterval(40);
    connect(m_ScrollTimer, &QTimer::timeout, this, &TfrmAbout::DrawFrame);
}

TfrmAbout::~TfrmAbout() = default;

// The first folder where the file resolves and reads gives the text; a file found but unreadable
// moves on to the next folder. When none gives it, the page shows a not-found line with the name
// instead of staying empty.
QString TfrmAbout::ShippedText(const char* name) const {
    for (const std::filesystem::path& folder : m_Folders) {
        if (const auto file = platform::ResolveWithoutCase(folder, name)) {
            QString text;
            if (ReadShippedText(*file, text)) {
                return text;
            }
        }
    }
    return QStringLiteral("File not found : ") + QString::fromLatin1(name);
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_Shown makes FormShow run on the first show only, so a later show does not read the files
    // again.
    if (!m_Shown) {
        m_Shown = true;
        FormShow();
    }
}

void TfrmAbout::FormShow() {
    pgAbout->setCurrentIndex(0);
    lblProgram->setText(QStringLiteral("Borvik ") + QString::fromStdString(VersionInfo.Number));
    lblProgram->setEnabled(UsableAddress(VersionInfo.WebURL));
    lblEmail->setText(QString::fromStdString(VersionInfo.AuthorEmail));
    lblEmail->setEnabled(UsableAddress(VersionInfo.AuthorEmail));
    lblEmail->setVisible(UsableAddress(VersionInfo.AuthorEmail));

    MProgram->setPlainText(ShippedText("readme.txt"));
    MVersions->setPlainText(ShippedText("versions.txt"));

    // m_Face takes the source's size, format and ratio but starts in the window colour. DrawRow
    // can then copy whole scan lines from m_Source into it, and rows not yet revealed blend with
    // the dialog.
    m_Source = AboutPicture(devicePixelRatioF());
    m_Face = QImage(m_Source.size(), m_Source.format());
    m_Face.setDevicePixelRatio(m_Source.devicePixelRatio());
    m_Face.fill(palette().color(QPalette::Window));
    // The order counts device rows, since m_Source.height() is in pixels, so every physical row
    // gets revealed.
    m_RevealRows = RevealRowOrder(m_Source.height());
    m_RevealStep = 0;
    m_RevealTimer->start();

    bool hallOfFame = false;
    QStringList lines;
    // The first folder holding hof.txt decides. The page is shown even when that file cannot be
    // read, and then holds one apology line. A trailing carriage return is cut from each line, so
    // files with CRLF line ends show no stray character.
    for (const std::filesystem::path& folder : m_Folders) {
        if (const auto file = platform::ResolveWithoutCase(folder, "hof.txt")) {
            hallOfFame = true;
            QString text;
            lines = ReadShippedText(*file, text)
                        ? text.split(QLatin1Char('\n'))
                        : QStringList{QStringLiteral(" File hof.txt not found, sorry. ")};
            for (QString& line : lines) {
                if (line.endsWith(QLatin1Char('\r'))) {
                    line.chop(1);
                }
            }
            break;
        }
    }
    // Without the file, m_Lines holds only the leading blanks, and the page stays hidden.
    m_Lines = ScrollerLines(lines, kHallHeight);
    m_Offset = 0;
    ShowTabPage(*pgAbout, 2, hallOfFame);
}

void TfrmAbout::pgAboutChange(int index) {
    // The scroll runs only while its page is in front and resumes where it stopped.
    if (pgAbout->widget(index) == tabHOF) {
        m_ScrollTimer->start();
    } else {
        m_ScrollTimer->stop();
    }
}

void TfrmAbout::DrawRow() {
    // Also covers an empty row list, where the timer stops on its first tick.
    if (m_RevealStep >= m_RevealRows.size()) {
        m_RevealTimer->stop();
        return;
    }
    const int row = m_RevealRows[m_RevealStep++];
    // Copies one whole scan line of bytesPerLine bytes; both images share size and format, so the
    // line lengths match.
    std::copy_n(m_Source.constScanLine(row), m_Source.bytesPerLine(), m_Face.scanLine(row));
    FacePic->update();
    // Stops right after the last row instead of waiting for one more tick.
    if (m_RevealStep >= m_RevealRows.size()) {
        m_RevealTimer->stop();
    }
}

void TfrmAbout::DrawFrame() {
    // Only the offset changes here; the paint works out the visible rows from it.
    m_Offset = NextScrollOffset(m_Offset, static_cast<int>(m_Lines.size()));
    imgHallOfFame->update();
}

// True while rows remain to be revealed.
bool TfrmAbout::Revealing() const {
    return m_RevealTimer->isActive();
}

bool TfrmAbout::Scrolling() const {
    return m_ScrollTimer->isActive();
}

// Both timers stop together, whether the dialog closes or only hides.
void TfrmAbout::StopTimers() {
    m_RevealTimer->stop();
    m_ScrollTimer->stop();
}

void TfrmAbout::closeEvent(QCloseEvent* event) {
    // The timers stop before the close goes on, after which the dialog deletes itself.
    StopTimers();
    QDialog::closeEvent(event);
}

// Esc and Close end the box without a close event; nothing may tick on for a hidden box.
void TfrmAbout::hideEvent(QHideEvent* event) {
    StopTimers();
    QDialog::hideEvent(event);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Paints the two plain widgets and consumes their paint events; every other event goes on to
    // QDialog.
    if (event->type() == QEvent::Paint) {
        if (watched == FacePic) {
            QPainter painter(FacePic);
            // The image carries its device pixel ratio, so it covers the widget's logical size.
            painter.drawImage(QPoint(0, 0), m_Face);
            return true;
        }
        if (watched == imgHallOfFame) {
            QPainter painter(imgHallOfFame);
            // Each frame starts black, then draws each visible line centred in its row, in that
            // row's grey.
            painter.fillRect(imgHallOfFame->rect(), Qt::black);
            QFont font(QStringLiteral("Courier New"), 10);
            font.setStyleHint(QFont::TypeWriter);
            painter.setFont(font);
            for (const TScrollRow& row :
                 ScrollFrame(m_Offset, kHallHeight, static_cast<int>(m_Lines.size()))) {
                painter.setPen(QColor(row.grey, row.grey, row.grey));
                painter.drawText(QRect(0, row.y, kHallWidth, kScrollRowHeight),
                                 Qt::AlignHCenter | Qt::AlignVCenter, m_Lines.at(row.line));
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
