/*
 * Runs the box calculator dialog, which proposes and completes the outer sides of a box for a
 * given net volume. The constructor lays out captions, edits and Constrain boxes in dialog units,
 * then moves every control right as far as the widest caption needs. OnInitDialog must run after
 * the caller has filled the box inputs: it asks proposeBox for starting sides and volumes and
 * pushes them to the controls. OnCalculate reads the controls back, sums the three volumes, lets
 * completeBox size the sides that are not constrained, and shows either the result or the problem
 * it reports. paintEvent draws a fixed sketch of the box that labels the three sides.
 */
#include "ostrel/BoxCalculatorDlg.h"

#include "ostrel/BoxDimensions.h"
#include "ostrel/DataExchange.h"
#include "ostrel/DialogUnits.h"
#include "ostrel/OstrelHost.h"
#include "ostrel/VentedBox.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

QLabel* MakeCaption(QWidget* parent, int id, const QRect& rect) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("IDC_%1").arg(id));
    // Right-aligned, so a caption wider in this font than in the layout's grows to the left.
    label->setGeometry(QRect(QPoint(0, rect.top() + 1), QPoint(rect.right(), rect.bottom() + 6)));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, int id, const QRect& rect) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("IDC_%1").arg(id));
    edit->setGeometry(rect);
    return edit;
}

// Three boxes read "Constrain"; a screen reader says which side each one fixes.
QCheckBox* MakeConstrain(QWidget* parent, int id, const QString& side, const QRect& rect) {
    auto* box = new QCheckBox(QStringLiteral("Constrain"), parent);
    box->setObjectName(QStringLiteral("IDC_%1").arg(id));
    box->setAccessibleName(QStringLiteral("Constrain ") + side);
    // The layout rectangle is widened by 10 pixels on the right and grown by 2 pixels at the top
    // and bottom, so the check mark and text are not clipped.
    box->setGeometry(rect.adjusted(0, -2, 10, 2));
    return box;
}

// The seven caption texts of one unit system, in the order the dialog lists its fields.
struct BoxCaptions {
    QString vb, addlV, portVolume, totalVolume, length, width, depth;
};

// The captions are separate texts, so a screen reader would name the edits by nothing.
QString SpokenName(const QString& caption) {
    // Trims the caption and drops one trailing colon: "Vb (in3):" becomes "Vb (in3)".
    QString spoken = caption.trimmed();
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    return spoken;
}

// The English system names inches and cubic inches; the other names centimetres and litres.
BoxCaptions CaptionsFor(bool english) {
    if (english)
        return {QStringLiteral("Vb (in3):"),          QStringLiteral("Addl. V (in3):"),
                QStringLiteral("Port Volume (in3):"), QStringLiteral("Total Volume (in3):"),
                QStringLiteral("Length (in):"),       QStringLiteral("Width (in):"),
                QStringLiteral("Depth (in):")};
    return {QStringLiteral("Vb (liter):"),          QStringLiteral("Addl. V (liter):"),
            QStringLiteral("Port Volume (liter):"), QStringLiteral("Total Volume (liter):"),
            QStringLiteral("Length (cm):"),         QStringLiteral("Width (cm):"),
            QStringLiteral("Depth (cm):")};
}

} // namespace

CBoxCalculatorDlg::CBoxCalculatorDlg(COstrelHost& host, QWidget* parent) : QDialog(parent), m_Host(host) {
    setObjectName(QStringLiteral("IDD_BOX_CALCULATOR"));
    setWindowTitle(QStringLiteral("Box Calculator"));
    UseDialogFont(*this);
    // The size is fixed in dialog units, so it follows the dialog font.
    setFixedSize(DialogUnitsX(377), DialogUnitsY(250));

    // The captions get bare numeric ids that Control does not map, so they are reached only
    // through their members.
    m_VbCaption = MakeCaption(this, 1028, DialogRect(30, 15, 42, 8));
    m_VbEdit = MakeEdit(this, IDC_BC_VB, DialogRect(75, 15, 40, 14));
    m_AddlVCaption = MakeCaption(this, 1029, DialogRect(15, 40, 57, 8));
    m_AddlVEdit = MakeEdit(this, IDC_BC_ADDL_V, DialogRect(75, 40, 40, 14));
    m_PortVolumeCaption = MakeCaption(this, 1030, DialogRect(0, 65, 72, 8));
    m_PortVolumeEdit = MakeEdit(this, IDC_BC_PORT_VOLUME, DialogRect(75, 65, 40, 14));
    m_TotalVolumeCaption = MakeCaption(this, 1031, DialogRect(0, 90, 72, 8));
    m_TotalVolumeEdit = MakeEdit(this, IDC_BC_TOTAL_VOLUME, DialogRect(75, 90, 40, 14));
    m_LengthCaption = MakeCaption(this, 1032, DialogRect(30, 115, 43, 8));
    m_LengthEdit = MakeEdit(this, IDC_BC_LENGTH, DialogRect(75, 115, 40, 14));
    m_ConstrainLengthCheck =
        MakeConstrain(this, IDC_BC_CONSTRAIN_LENGTH, QStringLiteral("Length"), DialogRect(120, 118, 45, 10));
    m_WidthCaption = MakeCaption(this, 1033, DialogRect(30, 140, 40, 8));
    m_WidthEdit = MakeEdit(this, IDC_BC_WIDTH, DialogRect(75, 140, 40, 14));
    m_ConstrainWidthCheck =
        MakeConstrain(this, IDC_BC_CONSTRAIN_WIDTH, QStringLiteral("Width"), DialogRect(120, 143, 45, 10));
    m_DepthCaption = MakeCaption(this, 1034, DialogRect(30, 166, 43, 8));
    m_DepthEdit = MakeEdit(this, IDC_BC_DEPTH, DialogRect(75, 166, 40, 14));
    m_ConstrainDepthCheck =
        MakeConstrain(this, IDC_BC_CONSTRAIN_DEPTH, QStringLiteral("Depth"), DialogRect(120, 169, 45, 10));

    m_CalculateButton = new QPushButton(QStringLiteral("Calculate"), this);
    m_CalculateButton->setObjectName(QStringLiteral("IDC_BC_CALCULATE"));
    m_CalculateButton->setGeometry(DialogRect(70, 200, 50, 14));
    // Calculate is the default button and Cancel is not auto-default, so Enter in any edit runs
    // OnCalculate.
    m_CalculateButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setGeometry(DialogRect(70, 217, 50, 14));
    cancel->setAutoDefault(false);

    // The captions grow to the left in a font wider than the layout's: the controls move right
    // as far as the widest caption of either unit system needs to keep the usual margin.
    const QFontMetrics metrics(font());
    int shift = 0;
    for (const bool english : {false, true}) {
        const BoxCaptions captions = CaptionsFor(english);
        const std::pair<QLabel*, const QString*> placed[] = {{m_VbCaption, &captions.vb},
                                                             {m_AddlVCaption, &captions.addlV},
                                                             {m_PortVolumeCaption, &captions.portVolume},
                                                             {m_TotalVolumeCaption, &captions.totalVolume},
                                                             {m_LengthCaption, &captions.length},
                                                             {m_WidthCaption, &captions.width},
                                                             {m_DepthCaption, &captions.depth}};
        // For each caption the free margin is its right edge plus one minus the text width. If a
        // caption ends at pixel 140 and its text is 150 pixels wide, the margin is -10. With
        // DialogUnitsX(7) at 10 pixels, the shift becomes 20. Both unit systems are measured, so
        // switching units later never needs a new shift.
        for (const auto& [caption, text] : placed)
            shift = std::max(shift, DialogUnitsX(7) -
                                        (caption->geometry().right() + 1 - metrics.horizontalAdvance(*text)));
    }
    // The move covers every direct child, captions and buttons included, so the layout keeps its
    // relative positions.
    if (shift > 0)
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            control->move(control->x() + shift, control->y());

    connect(m_CalculateButton, &QPushButton::clicked, this, &CBoxCalculatorDlg::OnCalculate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Maps a control id to its widget. Caption ids, Cancel and unknown ids give nullptr.
QWidget* CBoxCalculatorDlg::Control(int id) const {
    switch (id) {
    case IDC_BC_LENGTH:
        return m_LengthEdit;
    case IDC_BC_WIDTH:
        return m_WidthEdit;
    case IDC_BC_DEPTH:
        return m_DepthEdit;
    case IDC_BC_VB:
        return m_VbEdit;
    case IDC_BC_CONSTRAIN_LENGTH:
        return m_ConstrainLengthCheck;
    case IDC_BC_CONSTRAIN_WIDTH:
        return m_ConstrainWidthCheck;
    case IDC_BC_CONSTRAIN_DEPTH:
        return m_ConstrainDepthCheck;
    case IDC_BC_PORT_VOLUME:
        return m_PortVolumeEdit;
    case IDC_BC_CALCULATE:
        return m_CalculateButton;
    case IDC_BC_TOTAL_VOLUME:
        return m_TotalVolumeEdit;
    case IDC_BC_ADDL_V:
        return m_AddlVEdit;
    default:
        return nullptr;
    }
}

// Pairs each widget with its field: Check for the int Constrain flags, Float for the numeric edits
// and Text for the caption texts. The exchange's direction decides which side is written.
void CBoxCalculatorDlg::DoDataExchange(CDataExchange& dx) {
    dx.Check(m_ConstrainDepthCheck, m_ConstrainDepth);
    dx.Check(m_ConstrainLengthCheck, m_ConstrainLength);
    dx.Check(m_ConstrainWidthCheck, m_ConstrainWidth);
    dx.Float(m_DepthEdit, m_Depth);
    dx.Float(m_LengthEdit, m_Length);
    dx.Float(m_VbEdit, m_BoxVb);
    dx.Float(m_PortVolumeEdit, m_PortVolume);
    dx.Float(m_TotalVolumeEdit, m_TotalVolume);
    dx.Float(m_WidthEdit, m_Width);
    dx.Text(m_DepthCaption, m_DepthLabel);
    dx.Text(m_LengthCaption, m_LengthLabel);
    dx.Text(m_PortVolumeCaption, m_PortVolumeLabel);
    dx.Text(m_TotalVolumeCaption, m_TotalVolumeLabel);
    dx.Text(m_VbCaption, m_VbLabel);
    dx.Text(m_WidthCaption, m_WidthLabel);
    dx.Text(m_AddlVCaption, m_AddlVLabel);
    dx.Float(m_AddlVEdit, m_AddlV);
}

// With saveAndValidate true, the controls are read into the fields. With false, the fields are
// shown in the controls. The result of AllOrNothing over the field part of this dialog is
// returned, and OnCalculate stops when it is false.
bool CBoxCalculatorDlg::UpdateData(bool saveAndValidate) {
    CDataExchange dx(m_Host, this, saveAndValidate);
    return dx.AllOrNothing(static_cast<CBoxCalculatorFields&>(*this),
                           [this](CDataExchange& exchange) { DoDataExchange(exchange); });
}

void CBoxCalculatorDlg::OnInitDialog() {
    const bool english = m_BoxEnglish != 0;
    // Uses the box inputs the caller set before the dialog opens: Vb, the port inputs, the port
    // count, the additional volume and the unit system.
    const ostrel::BoxProposal proposal =
        ostrel::proposeBox(m_BoxVb, m_BoxDp, m_BoxLp, m_BoxPorts, m_AddlV, english);
    const BoxCaptions captions = CaptionsFor(english);
    m_VbLabel = captions.vb;
    m_PortVolumeLabel = captions.portVolume;
    m_TotalVolumeLabel = captions.totalVolume;
    m_LengthLabel = captions.length;
    m_WidthLabel = captions.width;
    m_DepthLabel = captions.depth;
    m_AddlVLabel = captions.addlV;
    // The captions are separate labels, so each edit gets its caption's text as its spoken name.
    const std::pair<QLineEdit*, const QString*> named[] = {{m_VbEdit, &captions.vb},
                                                           {m_AddlVEdit, &captions.addlV},
                                                           {m_PortVolumeEdit, &captions.portVolume},
                                                           {m_TotalVolumeEdit, &captions.totalVolume},
                                                           {m_LengthEdit, &captions.length},
                                                           {m_WidthEdit, &captions.width},
                                                           {m_DepthEdit, &captions.depth}};
    for (const auto& [edit, caption] : named)
        edit->setAccessibleName(SpokenName(*caption));
    // Vb and Addl. V are not taken from the proposal; those edits show what the caller set.
    m_PortVolume = ostrel::toFloat(proposal.portVolume);
    m_TotalVolume = ostrel::toFloat(proposal.totalVolume);
    m_Length = ostrel::toFloat(proposal.length);
    m_Width = ostrel::toFloat(proposal.width);
    m_Depth = ostrel::toFloat(proposal.depth);
    // Pushes the proposal and captions to the controls before focus goes to Vb, the first field
    // the user usually changes.
    UpdateData(false);
    m_VbEdit->setFocus(Qt::OtherFocusReason);
}

void CBoxCalculatorDlg::OnCalculate() {
    // A failed read leaves the fields and controls as they were and computes nothing.
    if (!UpdateData(true))
        return;
    const bool english = m_BoxEnglish != 0;
    // The sum is made in double. Vb 50, port volume 2 and additional volume 3 give a total of 55
    // in the dialog's volume unit.
    const double total = static_cast<double>(m_AddlV) + m_PortVolume + m_BoxVb;
    const ostrel::BoxSidesResult result =
        ostrel::completeBox(total, {m_Length, m_Width, m_Depth},
                            {m_ConstrainLength != 0, m_ConstrainWidth != 0, m_ConstrainDepth != 0}, english);
    // On a problem, only the warning is shown. The fields already hold the values read from the
    // controls, and the controls keep what the user typed.
    if (result.problem) {
        m_Host.MessageBox(this, QString::fromUtf8(result.problem->data(), qsizetype(result.problem->size())),
                          QStringLiteral("Warning"), MessageStyle::OkStop);
        return;
    }
    // The total and the three sides completeBox returns are stored as floats and shown together by
    // one UpdateData.
    m_TotalVolume = ostrel::toFloat(total);
    m_Length = ostrel::toFloat(result.sides.length);
    m_Width = ostrel::toFloat(result.sides.width);
    m_Depth = ostrel::toFloat(result.sides.depth);
    UpdateData(false);
}

// The sketch uses pixel coordinates, not dialog units, so its size does not follow the dialog
// font.
void CBoxCalculatorDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QPen red(QColor(220, 0, 0), 2);
    const QPen green(QColor(100, 250, 40), 2);
    // A large and a small driver on the front face.
    painter.setPen(green);
    painter.setBrush(Qt::black);
    // The large driver is a 94-pixel circle in the lower right of the 150-pixel front face, and
    // the small one is a 39-pixel circle in its upper left.
    painter.drawEllipse(QRect(QPoint(340, 165), QPoint(434, 259)));
    painter.drawEllipse(QRect(QPoint(313, 138), QPoint(352, 177)));
    painter.setPen(red);
    painter.setBrush(Qt::NoBrush);
    const QPoint front[] = {{300, 275}, {450, 275}, {450, 125}, {300, 125}, {300, 275}};
    painter.drawPolyline(front, 5);
    // The depth edges run 75 pixels right and 75 up from the front corners, giving the box an
    // oblique back outline.
    painter.drawLine(450, 275, 525, 200);
    painter.drawLine(450, 125, 525, 50);
    const QPoint outline[] = {{300, 125}, {375, 50}, {525, 50}, {525, 200}};
    painter.drawPolyline(outline, 4);
    // The letters take the palette's window text colour, so they stay readable in any colour
    // scheme.
    painter.setPen(palette().color(QPalette::WindowText));
    // drawText's y is the baseline, so adding the ascent puts each letter's top at the given y.
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(375, 280 + ascent, QStringLiteral("L"));
    painter.drawText(280, 200 + ascent, QStringLiteral("W"));
    painter.drawText(320, 75 + ascent, QStringLiteral("D"));
}
