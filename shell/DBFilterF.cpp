/*
 * Reads the range texts of the driver filter, converts them between units, tests a driver against
 * the filter, and builds the filter window. Each entry of m_Fields ties one edit, its unit state
 * and an optional unit label to a range member of TDriverFilter. Apply parses every field, in the
 * unit it shows, into a copy of m_Filter and replaces m_Filter only when all of them parse; then
 * it calls the filter's applyHandler. Clicking a unit label steps that field to the next unit and
 * rewrites the typed text in it.
 */
#include "shell/DBFilterF.h"

#include "flatctl/TFlatEditUnit.h"
#include "model/Driver.h"
#include "model/UnitHelper.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "platform/TextCut.h"
#include "shell/UnitLabel.h"
#include "workspace/UnitWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Cuts spaces and tabs only, from both ends; other white space stays.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Where a range splits: the first "-" that is not the sign of an exponent ("1e-3").
std::size_t RangeSeparator(std::string_view text) {
    // In "1e-3-2e-3" the dash at 2 follows "1e" and is skipped, so the range splits at 4. A dash
    // after an e that follows no digit, point or comma splits the range.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-')
            continue;
        const bool exponentSign =
            i >= 2 && (text[i - 1] == 'e' || text[i - 1] == 'E') &&
            ((text[i - 2] >= '0' && text[i - 2] <= '9') || text[i - 2] == '.' || text[i - 2] == ',');
        if (!exponentSign)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

// A blank text returns the default-constructed result untouched. A text without a separator is one
// value, giving a range from that value to itself.
TFilterRangeResult ParseFilterRange(std::string_view text, int kind, int unitIndex) {
    TFilterRangeResult result;
    text = Trimmed(text);
    if (text.empty())
        return result;
    const std::size_t separator = RangeSeparator(text);
    if (separator == std::string_view::npos) {
        const TStr2ValResult value = Str2Val(text, kind, unitIndex);
        if (!value.Converted) {
            result.ok = false;
            return result;
        }
        result.range = {value.Value, value.Value};
        return result;
    }
    // Both ends must convert in the same unit, or the whole text is refused.
    const TStr2ValResult low = Str2Val(text.substr(0, separator), kind, unitIndex);
    const TStr2ValResult high = Str2Val(text.substr(separator + 1), kind, unitIndex);
    if (!low.Converted || !high.Converted) {
        result.ok = false;
        return result;
    }
    TFilterRange range{low.Value, high.Value};
    // A high end of 0 leaves the range open upward. The ends are then put in order, so "40-20"
    // gives 20 to 40.
    if (range.max == 0)
        range.max = OpenRangeMaximum;
    if (range.min > range.max)
        std::swap(range.min, range.max);
    result.range = range;
    return result;
}

// Text that does not parse comes back unchanged. Otherwise each end is read in unit fromIndex and
// written in toIndex, and an empty end stays empty, so "20-" stays open. The separator comes back
// as a bare "-" without spaces.
std::string ConvertRangeText(std::string_view text, int kind, int fromIndex, int toIndex) {
    if (!ParseFilterRange(text, kind, fromIndex).ok)
        return std::string(text);
    const auto convert = [&](std::string_view part) -> std::string {
        part = Trimmed(part);
        if (part.empty())
            return {};
        return Val2Str(kind, toIndex, Str2Val(part, kind, fromIndex).Value);
    };
    const std::string_view trimmed = Trimmed(text);
    const std::size_t separator = RangeSeparator(trimmed);
    if (separator == std::string_view::npos)
        return convert(trimmed);
    return convert(trimmed.substr(0, separator)) + "-" + convert(trimmed.substr(separator + 1));
}

bool DriverMatchesFilter(const TDriverFilter& filter, const TDriverData& driver, std::string_view name) {
    // A disabled filter lets every driver through.
    if (!filter.enabled)
        return true;
    // Pairs each range with the driver value it limits; some names differ, as dia with Dia and Z
    // with Znom.
    const std::pair<const TFilterRange*, double> limits[] = {
        {&filter.Qts, driver.Qts},   {&filter.Vas, driver.Vas}, {&filter.Re, driver.Re},
        {&filter.Le, driver.Le},     {&filter.Fs, driver.Fs},   {&filter.Qms, driver.Qms},
        {&filter.Qes, driver.Qes},   {&filter.SPL, driver.SPL}, {&filter.Pe, driver.Pe},
        {&filter.Xmax, driver.Xmax}, {&filter.dia, driver.Dia}, {&filter.BL, driver.BL},
        {&filter.Z, driver.Znom},    {&filter.Sd, driver.Sd},
    };
    for (const auto& [range, value] : limits) {
        // A range of 0 to 0 is unused. A used one needs a positive value inside it, ends included:
        // with Fs 20 to 40, a driver with 35 passes and one with 0 fails.
        if (range->min == 0 && range->max == 0)
            continue;
        if (!(value > 0 && value >= range->min && value <= range->max))
            return false;
    }
    if (filter.name.empty())
        return true;
    // The name test is a case-insensitive substring match on the driver name read as UTF-8.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
        .contains(QString::fromStdString(filter.name), Qt::CaseInsensitive);
}

// --- window ---------------------------------------------------------------------------------

TfrmDatabaseFilter::TfrmDatabaseFilter(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      m_Fields{{
          {"edQts", "Qts:", nullptr, qkNone, &TDriverFilter::Qts},
          {"edVas", "Vas:", "lblVas", qkVolume, &TDriverFilter::Vas},
          {"edFs", "Fs:", "lblFs", qkFrequency, &TDriverFilter::Fs},
          {"edRe", "Re:", "lblRe", qkResistance, &TDriverFilter::Re},
          {"edLe", "Le:", "lblLe", qkInductance, &TDriverFilter::Le},
          {"edQms", "Qms:", nullptr, qkNone, &TDriverFilter::Qms},
          {"edQes", "Qes:", nullptr, qkNone, &TDriverFilter::Qes},
          {"edSPL", "SPL:", "lblSPL", qkLevel, &TDriverFilter::SPL},
          {"edPe", "Pe:", "lblPe", qkPower, &TDriverFilter::Pe},
          {"edXmax", "Xmax:", "lbXmax", qkLength, &TDriverFilter::Xmax},
          {"eddia", "dia:", "lblDia", qkLength, &TDriverFilter::dia},
          {"edBL", "BL:", nullptr, qkNone, &TDriverFilter::BL},
          {"edZ", "Z:", "lblZ", qkResistance, &TDriverFilter::Z},
          {"edSd", "Sd:", "lblSd", qkArea, &TDriverFilter::Sd},
      }} {
    // m_Fields lists 14 quantities in grid order; a null unit-label name marks a quantity without
    // units, which gets no label.
    setObjectName("frmDatabaseFilter");
    setWindowTitle(tr("Database filtering"));

    auto* top = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    auto* nameCaption = new QLabel(tr("&Name contains text:"), this);
    m_Name = new TFlatEdit(this);
    m_Name->setObjectName("edName");
    // Limits typing to FilterNameLength UTF-16 units; Button1Click cuts again, so the stored name
    // never ends inside a surrogate pair.
    m_Name->setMaxLength(static_cast<int>(FilterNameLength));
    m_Name->setAccessibleName(tr("Name contains text"));
    nameCaption->setBuddy(m_Name);
    nameRow->addWidget(nameCaption);
    nameRow->addWidget(m_Name, 1);
    top->addLayout(nameRow);

    auto* group = new QGroupBox(tr("Driver data:"), this);
    auto* grid = new QGridLayout(group);
    // Columns 1 and 4 hold the edits of the two field columns and take the spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setHorizontalSpacing(6);
    constexpr int rows = 7;
    int index = 0;
    for (TRangeField& field : m_Fields) {
        // Seven rows per column of fields, each column three grid columns wide: entry 8, Pe, goes
        // to row 1, grid columns 3 to 5.
        const int row = index % rows;
        const int column = (index / rows) * 3;
        ++index;
        auto* caption = new QLabel(tr(field.caption), group);
        field.widget = new TFlatEdit(group);
        field.widget->setObjectName(field.edit);
        // The caption without its colon, so "Qts:" gives "Qts"; the unit label also takes its name
        // from it.
        field.widget->setAccessibleName(QString(field.caption).chopped(1));
        field.widget->setToolTip(tr("A value, or a range such as 20-40; 20- has no upper end"));
        caption->setBuddy(field.widget);
        // Holds the field's unit choice, which GetUnitIndex and GetUnitName read and SetUnitIndex
        // changes.
        field.field = new TUnitWidgetField(field.widget, field.kind, this);
        grid->addWidget(caption, row, column);
        grid->addWidget(field.widget, row, column + 1);
        if (field.unitLabel != nullptr) {
            field.label = new TUnitLabel(field.kind, group);
            field.label->setObjectName(field.unitLabel);
            field.label->SetUnitOf(field.widget->accessibleName());
            field.label->AttachField(field.widget);
            // The lambda keeps a reference to this entry of m_Fields, which lives as long as the
            // window.
            connect(field.label, &TUnitLabel::clicked, this, [this, &field] { UnitLabelClick(field); });
            grid->addWidget(field.label, row, column + 2);
        }
    }
    top->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_Apply = new QPushButton(tr("Apply"), this);
    m_Apply->setObjectName("Button1");
    m_Apply->setDefault(true);
    connect(m_Apply, &QPushButton::clicked, this, [this] { Button1Click(); });
    buttons->addWidget(m_Apply);
    top->addLayout(buttons);

    // Tab moves from the name through the fields in table order, down the left column and then the
    // right, and ends on Apply.
    setTabOrder(m_Name, m_Fields.front().widget);
    for (std::size_t i = 1; i < m_Fields.size(); ++i)
        setTabOrder(m_Fields[i - 1].widget, m_Fields[i].widget);
    setTabOrder(m_Fields.back().widget, m_Apply);
    // The labels exist only now, so their unit names are set last.
    DrawUnitLabels();
}

TfrmDatabaseFilter::~TfrmDatabaseFilter() = default;

void TfrmDatabaseFilter::showEvent(QShowEvent* event) {
    // Another window may have switched a unit of the same name meanwhile.
    DrawUnitLabels();
    QWidget::showEvent(event);
}

void TfrmDatabaseFilter::keyPressEvent(QKeyEvent* event) {
    // Return and Enter apply the filter, and the window stays open even when a field is refused.
    // Escape only hides it and keeps the typed values.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Button1Click();
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TfrmDatabaseFilter::DrawUnitLabels() {
    // Each label shows the unit its field uses now.
    for (TRangeField& field : m_Fields)
        if (field.label != nullptr)
            field.label->SetUnit(QString::fromStdString(GetUnitName(*field.field)));
}

void TfrmDatabaseFilter::UnitLabelClick(TRangeField& field) {
    const int from = GetUnitIndex(*field.field);
    // Steps to the next unit and wraps to the first after the last: with three units, index 2 goes
    // to 0.
    const int to = from + 1 < UnitCount(field.kind) ? from + 1 : 0;
    SetUnitIndex(*field.field, to);
    // Both ends of a typed range keep their quantity in the new unit.
    field.widget->setText(
        QString::fromStdString(ConvertRangeText(field.widget->text().toStdString(), field.kind, from, to)));
    field.label->SetUnit(QString::fromStdString(GetUnitName(*field.field)));
}

bool TfrmDatabaseFilter::Button1Click() {
    // Works on a copy, so a refused field leaves m_Filter as it was, including ranges already
    // parsed into the copy.
    TDriverFilter next = m_Filter;
    for (TRangeField& field : m_Fields) {
        const TFilterRangeResult parsed =
            ParseFilterRange(field.widget->text().toStdString(), field.kind, GetUnitIndex(*field.field));
        if (!parsed.ok) {
            // The first field that does not convert gets a warning and the keyboard, and nothing
            // is applied.
            platform::AppDialogs().MessageDlg(
                CantConvertMessageFor(QString(field.caption).chopped(1).toStdString()),
                platform::MessageKind::Warning, platform::ButtonOk);
            field.widget->setFocus();
            return false;
        }
        next.*field.range = parsed.range;
    }
    QString name = m_Name->text();
    // Cuts to FilterNameLength UTF-16 units, one fewer when the limit falls between the halves of
    // a surrogate pair, before the name is stored as UTF-8.
    name.truncate(platform::CharacterCut(name, static_cast<qsizetype>(FilterNameLength)));
    next.name = name.toStdString();
    m_Filter = std::move(next);
    // The handler runs after m_Filter already holds the new values.
    if (m_Filter.applyHandler) {
        // The handler belongs to another window; what it raises must not close this one.
        try {
            m_Filter.applyHandler();
        } catch (...) {
        }
    }
    return true;
}
