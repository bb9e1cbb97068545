/*
 * Checks the box calculator as it is reached from the main dialog. The fixture builds COstrelDlg
 * on a FakeHost whose modal runner accepts the agreement. When the calculator is run, the runner
 * calls the test's callback on the live dialog and then rejects it. Every check on the calculator
 * must therefore sit inside the callback passed to Open; code after Open runs only once the
 * calculator has closed. The cases cover the proposed dimensions, caption layout and names, which
 * values come over from the main dialog, state kept between openings, refusals and their messages,
 * single-precision limits, and unit conversion of the additional volume.
 */
#include "FakeHost.h"

#include "ostrel/AgreementDlg.h"
#include "ostrel/BoxCalculatorDlg.h"
#include "ostrel/DialogUnits.h"
#include "ostrel/OstrelDlg.h"
#include "ostrel/VentedBox.h"

#include "tests/CaseNames.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

using Box = CBoxCalculatorDlg;

double Number(const Box& box, int id) {
    return Edit(box, id)->text().toDouble();
}

// Runs the main dialog to its start design and opens the box calculator with `inside` run while
// it is shown.
class OstrelBoxCalculatorTest : public ::testing::Test {
protected:
    // The modal runner is installed before the dialog is built because OnInitDialog runs the
    // agreement modally, and only an accepted agreement makes it return true. OnCalculate then
    // fills in the start design, so the calculator has a Vb of 96.2336 litres to propose from.
    // Clearing the messages lets each test count only the ones it causes.
    void SetUp() override {
        host.onRunModal = [this](QDialog& dialog) {
            if (auto* agreement = qobject_cast<CAgreementDlg*>(&dialog)) {
                agreement->OnOK();
                return int(QDialog::Accepted);
            }
            // `inside` is empty until the first Open, and calling an empty std::function throws,
            // hence the check.
            if (auto* box = qobject_cast<Box*>(&dialog); box && inside)
                inside(*box);
            // The calculator is always dismissed as if cancelled, so whatever it holds comes only
            // from its own handlers.
            return int(QDialog::Rejected);
        };
        main = std::make_unique<COstrelDlg>(host);
        ASSERT_TRUE(main->OnInitDialog());
        main->OnCalculate();
        host.messages.clear();
    }

    // The callback runs synchronously inside OnBoxCalculator, through host.onRunModal. Locals
    // captured by reference are therefore still alive when it runs. Each call replaces the
    // callback left by the previous one.
    void Open(std::function<void(Box&)> whileShown) {
        inside = std::move(whileShown);
        main->OnBoxCalculator();
    }

    FakeHost host;
    std::unique_ptr<COstrelDlg> main;
    std::function<void(Box&)> inside;
};

TEST_F(OstrelBoxCalculatorTest, OpeningProposesTheStartDesignsDimensions) {
    bool shown = false;
    Open([&](Box& box) {
        shown = true;
        // Vb keeps the exact text the main dialog showed. The other fields are proposed from it:
        // port volume = π·5²·35.1882/1000 ≈ 2.7637 l, and total = 96.2336 + 2.7637 ≈ 98.997 l.
        EXPECT_EQ(Edit(box, Box::IDC_BC_VB)->text(), QStringLiteral("96.2336"));
        EXPECT_NEAR(Number(box, Box::IDC_BC_PORT_VOLUME), 2.7637, 1e-4);
        EXPECT_NEAR(Number(box, Box::IDC_BC_TOTAL_VOLUME), 98.997, 1e-3);
        // With no side fixed, length³ = 98997 cm³, so length ≈ 46.260 cm, width = 1.62·46.260 ≈
        // 74.942 cm and depth = 46.260/1.62 ≈ 28.556 cm.
        EXPECT_NEAR(Number(box, Box::IDC_BC_LENGTH), 46.260, 1e-3);
        EXPECT_NEAR(Number(box, Box::IDC_BC_WIDTH), 74.942, 1e-3);
        EXPECT_NEAR(Number(box, Box::IDC_BC_DEPTH), 28.556, 1e-3);
        // Each caption reaches the text beside its own edit.
        const std::pair<int, const char*> captions[] = {
            {1028, "Vb (liter):"},          {1029, "Addl. V (liter):"},
            {1030, "Port Volume (liter):"}, {1031, "Total Volume (liter):"},
            {1032, "Length (cm):"},         {1033, "Width (cm):"},
            {1034, "Depth (cm):"}};
        // Labels are found by an object name built from their numeric id, so a wrong id fails the
        // ASSERT rather than silently checking nothing.
        for (const auto& [id, text] : captions) {
            auto* label = box.findChild<QLabel*>(QStringLiteral("IDC_%1").arg(id));
            ASSERT_NE(label, nullptr) << id;
            EXPECT_EQ(label->text(), QString::fromLatin1(text));
        }
    });
    // Without this flag, a calculator that never opened would pass, since none of the expectations
    // would run.
    EXPECT_TRUE(shown);
    // host.modal records the resource name of every dialog run modally; the last one recorded must
    // be the calculator.
    EXPECT_EQ(host.modal.back(), QStringLiteral("IDD_BOX_CALCULATOR"));
}

// The second pass switches to English and stays there. The count of 12 guards against captions
// that were skipped rather than measured.
TEST_F(OstrelBoxCalculatorTest, NoCaptionIsClippedInEitherUnitSystem) {
    for (bool english : {false, true}) {
        if (english)
            main->OnUnitsEnglish();
        Open([&](Box& box) {
            // Geometry and font metrics are only final once the dialog is shown. Hiding it again
            // leaves the next opening in the same state.
            box.show();
            EXPECT_EQ(ExpectCaptionsFit(&box), 12) << english;
            box.hide();
        });
    }
}

// Right-aligned captions grow to the left: the widest keeps the dialog's usual margin of seven
// dialog units from the left border, in either unit system.
TEST_F(OstrelBoxCalculatorTest, CaptionsKeepTheirMarginFromTheLeftBorder) {
    for (bool english : {false, true}) {
        if (english)
            main->OnUnitsEnglish();
        Open([&](Box& box) {
            box.show();
            int checked = 0;
            for (int id = 1028; id <= 1034; ++id) {
                auto* label = box.findChild<QLabel*>(QStringLiteral("IDC_%1").arg(id));
                ASSERT_NE(label, nullptr) << id;
                // Captions are right-aligned, so their text starts at the right edge less the
                // text's advance width, not at label->x().
                const int textLeft =
                    label->x() + label->width() - label->fontMetrics().horizontalAdvance(label->text());
                // DialogUnitsX turns the seven-unit margin into pixels for the current font, so
                // the bound follows the font in use.
                EXPECT_GE(textLeft, DialogUnitsX(7)) << english << " " << label->text().toStdString();
                ++checked;
            }
            EXPECT_EQ(checked, 7);
            box.hide();
        });
    }
}

// Checks that the calculator receives the members from the last exchange, not whatever text sits
// in the edits.
TEST_F(OstrelBoxCalculatorTest, ReceivesTheLastExchangedDesignNotTheEditsTypedSince) {
    qobject_cast<QLineEdit*>(main->Control(COstrelDlg::IDC_DP))->setText(QStringLiteral("20"));
    qobject_cast<QLineEdit*>(main->Control(COstrelDlg::IDC_PORTS))->setText(QStringLiteral("4"));
    // A result is never read back from its text, not even by an exchange that succeeds.
    const float vb = main->m_Vb;
    // 999 typed into the Vb result field must not come back as m_Vb, even through the exchange
    // that OnUnitsMetric runs.
    qobject_cast<QLineEdit*>(main->Control(COstrelDlg::IDC_VB))->setText(QStringLiteral("999"));
    main->OnUnitsMetric();
    EXPECT_EQ(main->m_Vb, vb);
    // That exchange read Dp 20 and 4 ports. The members are reset afterwards and the same texts
    // typed again, so values that came from the members can be told apart from values that came
    // from the texts.
    main->m_Dp = 10.0;
    main->m_Ports = 1.0;
    qobject_cast<QLineEdit*>(main->Control(COstrelDlg::IDC_DP))->setText(QStringLiteral("20"));
    qobject_cast<QLineEdit*>(main->Control(COstrelDlg::IDC_PORTS))->setText(QStringLiteral("4"));
    Open([&](Box& box) {
        EXPECT_EQ(box.m_BoxDp, 10.0);
        EXPECT_EQ(box.m_BoxPorts, 1.0);
        EXPECT_EQ(box.m_BoxLp, static_cast<double>(main->m_Lp));
        EXPECT_EQ(box.m_BoxVb, main->m_Vb);
        EXPECT_EQ(box.m_BoxEnglish, 0);
    });
}

TEST_F(OstrelBoxCalculatorTest, EnglishUnitsWorkInCubicInchesAndInches) {
    main->OnUnitsEnglish();
    Open([&](Box& box) {
        EXPECT_EQ(box.m_BoxEnglish, 1);
        EXPECT_EQ(box.m_VbLabel, QStringLiteral("Vb (in3):"));
        EXPECT_EQ(box.m_DepthLabel, QStringLiteral("Depth (in):"));
        // The same box as in litres and centimetres.
        EXPECT_NEAR(Number(box, Box::IDC_BC_TOTAL_VOLUME) * 2.54 * 2.54 * 2.54 / 1000.0, 98.997, 2e-3);
        EXPECT_NEAR(Number(box, Box::IDC_BC_LENGTH) * 2.54, 46.260, 2e-3);
    });
}

TEST_F(OstrelBoxCalculatorTest, ConstraintsAdditionalVolumeAndDimensionsAreKeptBetweenOpenings) {
    Open([&](Box& box) {
        Edit(box, Box::IDC_BC_ADDL_V)->setText(QStringLiteral("10"));
        Edit(box, Box::IDC_BC_WIDTH)->setText(QStringLiteral("50"));
        Check(box, Box::IDC_BC_CONSTRAIN_WIDTH)->setChecked(true);
        // Width is fixed at 50 cm, so length = 1.62·50 = 81 cm. The total is 98.997 + 10 = 108.997
        // l, and depth = 108997/(81·50) ≈ 26.91 cm.
        box.OnCalculate();
        // With the width fixed the length is 1.62 times the width.
        EXPECT_NEAR(box.m_Length, 81.0f, 1e-4);
        EXPECT_NEAR(box.m_TotalVolume, 108.997, 1e-3);
        // The members are floats, so the product of the sides is only held to 5 cm³ of 108997.
        EXPECT_NEAR(double(box.m_Length) * box.m_Width * box.m_Depth, 108.997e3, 5.0);
    });
    // The second opening keeps the additional volume and the check mark. It still proposes freely:
    // width = 1.62·length despite the constraint, and the total includes the kept 10 l.
    Open([&](Box& box) {
        EXPECT_EQ(box.m_AddlV, 10.0f);
        EXPECT_EQ(box.m_ConstrainWidth, 1);
        EXPECT_TRUE(Check(box, Box::IDC_BC_CONSTRAIN_WIDTH)->isChecked());
        // Every opening proposes afresh, whatever the constraints say.
        EXPECT_NEAR(box.m_TotalVolume, 108.997, 1e-3);
        EXPECT_NEAR(box.m_Width, 1.62 * box.m_Length, 1e-3);
    });
}

TEST_F(OstrelBoxCalculatorTest, CalculateUsesATypedPortVolumeButTheNextOpeningReplacesIt) {
    Open([&](Box& box) {
        Edit(box, Box::IDC_BC_PORT_VOLUME)->setText(QStringLiteral("5"));
        // The typed port volume replaces the computed 2.7637 l, so total = 96.2336 + 5 = 101.2336
        // l.
        box.OnCalculate();
        EXPECT_NEAR(box.m_TotalVolume, 101.2336, 1e-3);
    });
    // Each opening recomputes the port volume from the main dialog's vent, whatever was typed last
    // time.
    Open([&](Box& box) { EXPECT_NEAR(box.m_PortVolume, 2.7637, 1e-4); });
}

TEST_F(OstrelBoxCalculatorTest, AllConstrainedOnlyTheTotalChanges) {
    Open([&](Box& box) {
        for (int id : {int(Box::IDC_BC_CONSTRAIN_LENGTH), int(Box::IDC_BC_CONSTRAIN_WIDTH),
                       int(Box::IDC_BC_CONSTRAIN_DEPTH)})
            Check(box, id)->setChecked(true);
        Edit(box, Box::IDC_BC_ADDL_V)->setText(QStringLiteral("1"));
        const QString length = Edit(box, Box::IDC_BC_LENGTH)->text();
        // With every side fixed, no side is recomputed. Only the total moves: 98.997 + 1 = 99.997
        // l.
        box.OnCalculate();
        EXPECT_EQ(Edit(box, Box::IDC_BC_LENGTH)->text(), length);
        EXPECT_NEAR(box.m_TotalVolume, 99.997, 1e-3);
    });
}

TEST_F(OstrelBoxCalculatorTest, AZeroFixedSideOrABadTextStopsAndChangesNothing) {
    Open([&](Box& box) {
        Edit(box, Box::IDC_BC_LENGTH)->setText(QStringLiteral("0"));
        Check(box, Box::IDC_BC_CONSTRAIN_LENGTH)->setChecked(true);
        const QString width = Edit(box, Box::IDC_BC_WIDTH)->text();
        // The zero length is caught before any side is computed, so width keeps its text.
        box.OnCalculate();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, QStringLiteral("Calculation Stopped: Length can't equal 0"));
        EXPECT_EQ(Edit(box, Box::IDC_BC_WIDTH)->text(), width);

        host.messages.clear();
        // Length is made valid again so that the unreadable additional volume is the only thing
        // that can stop the second run.
        Edit(box, Box::IDC_BC_LENGTH)->setText(QStringLiteral("40"));
        Edit(box, Box::IDC_BC_ADDL_V)->setText(QStringLiteral("lots"));
        box.OnCalculate();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, QStringLiteral("Please enter a number."));
        EXPECT_EQ(Edit(box, Box::IDC_BC_WIDTH)->text(), width);
        // m_Length still holds the 0 read by the first run's exchange, not the 40 now typed.
        EXPECT_EQ(box.m_Length, 0.0f); // nothing is read from a failed exchange
    });
}

// Box values are single precision: a number beyond its range is refused, not stored as infinity.
TEST_F(OstrelBoxCalculatorTest, ANumberBeyondSinglePrecisionIsRefused) {
    // The float maximum is about 3.4e38. So ±3e38 fit, while ±4e38 and 1e300 fall outside the
    // single-precision range.
    const std::pair<const char*, bool> cases[] = {
        {"3e38", true}, {"-3e38", true}, {"4e38", false}, {"-4e38", false}, {"1e300", false}};
    for (const auto& [text, accepted] : cases) {
        host.messages.clear();
        Open([&](Box& box) {
            const float kept = box.m_AddlV;
            Edit(box, Box::IDC_BC_ADDL_V)->setText(QString::fromLatin1(text));
            // UpdateData(true) returns whether the whole exchange succeeded.
            EXPECT_EQ(box.UpdateData(true), accepted) << text;
            if (accepted) {
                // std::stof rounds the text to float the same way, so an exact comparison holds.
                EXPECT_EQ(box.m_AddlV, std::stof(text)) << text;
                EXPECT_TRUE(host.messages.empty()) << text;
            } else {
                EXPECT_EQ(box.m_AddlV, kept) << text;
                ASSERT_EQ(host.messages.size(), 1u) << text;
                EXPECT_EQ(host.messages[0].text, QStringLiteral("Please enter a number.")) << text;
            }
        });
    }
}

// The additional volume is a volume like Vb: a change of unit system converts it, so the box keeps
// its size whichever system the user switches to.
struct AdditionalVolumeCase {
    // True when the main dialog is switched to English before the first opening, so that `typed`
    // is in cubic inches.
    bool typedInEnglish;
    const char* typed;
    std::vector<bool> switches; // true: Units > English, false: Units > Metric
    double litres;              // what the typed volume is
    const char* shown;          // what the field shows after the switches
};

class OstrelAdditionalVolumeUnitTest : public OstrelBoxCalculatorTest,
                                       public ::testing::WithParamInterface<AdditionalVolumeCase> {};

// Types an additional volume in one unit system and calculates. It then applies the menu switches
// to the main dialog and reopens, checking the shown text and the physical volume.
TEST_P(OstrelAdditionalVolumeUnitTest, KeepsItsPhysicalValueAcrossUnitSwitches) {
    const AdditionalVolumeCase& c = GetParam();
    if (c.typedInEnglish)
        main->OnUnitsEnglish();
    Open([&](Box& box) {
        Edit(box, Box::IDC_BC_ADDL_V)->setText(QString::fromLatin1(c.typed));
        box.OnCalculate();
    });
    for (bool english : c.switches) {
        if (english)
            main->OnUnitsEnglish();
        else
            main->OnUnitsMetric();
    }
    ASSERT_TRUE(host.messages.empty());
    // In English, volumes are cubic inches and lengths are inches. These factors bring both back
    // to litres and centimetres.
    const bool english = main->m_English == 1;
    const double toLitres = english ? ostrel::units::CubicInchesToLitres : 1.0;
    const double toCentimetres = english ? 2.54 : 1.0;
    bool shown = false;
    Open([&](Box& box) {
        shown = true;
        EXPECT_EQ(Edit(box, Box::IDC_BC_ADDL_V)->text(), QString::fromLatin1(c.shown));
        // The tolerance is relative, 1e-5 of the expected litres, so it scales from 5 l down to
        // -20 l alike.
        EXPECT_NEAR(box.m_AddlV * toLitres, c.litres, 1e-5 * std::abs(c.litres));
        // The start design's 98.997 litres with the vent, and the additional volume.
        const double total = 98.997 + c.litres;
        EXPECT_NEAR(Number(box, Box::IDC_BC_TOTAL_VOLUME) * toLitres, total, 2e-3);
        // With no side fixed, length·(1.62·length)·(length/1.62) = length³, so the length is the
        // cube root of the total in cm³. For 5 l: cbrt(103997) ≈ 47.02 cm.
        EXPECT_NEAR(Number(box, Box::IDC_BC_LENGTH) * toCentimetres, std::cbrt(total * 1000.0), 2e-3);
    });
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, OstrelAdditionalVolumeUnitTest,
    ::testing::Values(AdditionalVolumeCase{false, "5", {}, 5.0, "5"},
                      AdditionalVolumeCase{false, "5", {true}, 5.0, "305.119"},
                      AdditionalVolumeCase{false, "5", {true, true}, 5.0, "305.119"},
                      AdditionalVolumeCase{false, "5", {true, false}, 5.0, "5"},
                      AdditionalVolumeCase{false, "5", {false}, 5.0, "5"},
                      AdditionalVolumeCase{false, "5", {true, false, true, false}, 5.0, "5"},
                      AdditionalVolumeCase{true, "305.12", {false}, 5.00002, "5.00002"},
                      AdditionalVolumeCase{true, "305.12", {false, false, true}, 5.00002, "305.12"},
                      AdditionalVolumeCase{false, "-20", {true}, -20.0, "-1220.47"}),
    [](const ::testing::TestParamInfo<AdditionalVolumeCase>& info) {
        // The name lists the start system and each switch in order. It is passed with the index to
        // CaseName.
        std::string name = info.param.typedInEnglish ? "English" : "Metric";
        for (bool english : info.param.switches)
            name += english ? "ToEnglish" : "ToMetric";
        return CaseName(info.index, name);
    });

// Below zero is not zero: the message says which rule the value broke, as the main dialog's do.
struct BoxRefusalCase {
    // Id of the calculator field that receives `text`.
    int edit;
    const char* text;
    int constrain; // 0: none
    const char* message;
};

class OstrelBoxRefusalTest : public OstrelBoxCalculatorTest,
                             public ::testing::WithParamInterface<BoxRefusalCase> {};

// Every refusal shows one Warning box with OK and a stop icon, and leaves the shown total
// unchanged.
TEST_P(OstrelBoxRefusalTest, NamesTheFieldAndTheRuleAndChangesNothing) {
    const BoxRefusalCase& c = GetParam();
    Open([&](Box& box) {
        Edit(box, c.edit)->setText(QString::fromLatin1(c.text));
        if (c.constrain != 0)
            Check(box, c.constrain)->setChecked(true);
        const QString total = Edit(box, Box::IDC_BC_TOTAL_VOLUME)->text();
        const QString width = Edit(box, Box::IDC_BC_WIDTH)->text();
        box.OnCalculate();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(host.messages[0].caption, QStringLiteral("Warning"));
        EXPECT_EQ(host.messages[0].style, MessageStyle::OkStop);
        EXPECT_EQ(Edit(box, Box::IDC_BC_TOTAL_VOLUME)->text(), total);
        // A refused width keeps the text the test typed, so width is only compared when another
        // field was edited.
        if (c.edit != Box::IDC_BC_WIDTH) {
            EXPECT_EQ(Edit(box, Box::IDC_BC_WIDTH)->text(), width);
        }
    });
}

// Addl. V of -99 gives 96.2336 + 2.7637 - 99 ≈ -0.003 l, which is below zero rather than zero.
// Port volume -96.2336 cancels Vb exactly, so the total is 0. Vb of -500 with width fixed shows
// that the total is judged before any side.
INSTANTIATE_TEST_SUITE_P(
    Cases, OstrelBoxRefusalTest,
    ::testing::Values(
        BoxRefusalCase{Box::IDC_BC_LENGTH, "-30", Box::IDC_BC_CONSTRAIN_LENGTH,
                       "Calculation Stopped: Length must be above 0"},
        BoxRefusalCase{Box::IDC_BC_LENGTH, "0", Box::IDC_BC_CONSTRAIN_LENGTH,
                       "Calculation Stopped: Length can't equal 0"},
        BoxRefusalCase{Box::IDC_BC_WIDTH, "-0.5", Box::IDC_BC_CONSTRAIN_WIDTH,
                       "Calculation Stopped: Width must be above 0"},
        BoxRefusalCase{Box::IDC_BC_DEPTH, "-12", Box::IDC_BC_CONSTRAIN_DEPTH,
                       "Calculation Stopped: Depth must be above 0"},
        BoxRefusalCase{Box::IDC_BC_DEPTH, "0", Box::IDC_BC_CONSTRAIN_DEPTH,
                       "Calculation Stopped: Depth can't equal 0"},
        BoxRefusalCase{Box::IDC_BC_ADDL_V, "-200", 0, "Calculation Stopped: Total Volume must be above 0"},
        BoxRefusalCase{Box::IDC_BC_ADDL_V, "-99", 0, "Calculation Stopped: Total Volume must be above 0"},
        BoxRefusalCase{Box::IDC_BC_PORT_VOLUME, "-96.2336", 0,
                       "Calculation Stopped: Total Volume can't equal 0"},
        BoxRefusalCase{Box::IDC_BC_VB, "-500", Box::IDC_BC_CONSTRAIN_WIDTH,
                       "Calculation Stopped: Total Volume must be above 0"}),
    [](const ::testing::TestParamInfo<BoxRefusalCase>& info) {
        // Combines the typed text and the field id into the case name.
        return CaseName(info.index, std::string(info.param.text) + std::to_string(info.param.edit));
    });

// A screen reader names each field by its caption and each check box by the side it fixes.
TEST_F(OstrelBoxCalculatorTest, EachFieldAndCheckBoxHasItsOwnName) {
    for (bool english : {false, true}) {
        if (english)
            main->OnUnitsEnglish();
        // Unit words for the two systems, placed into the expected accessible names.
        const char* volume = english ? "in3" : "liter";
        const char* length = english ? "in" : "cm";
        Open([&](Box& box) {
            const std::pair<int, QString> names[] = {
                {Box::IDC_BC_VB, QStringLiteral("Vb (%1)").arg(QLatin1String(volume))},
                {Box::IDC_BC_ADDL_V, QStringLiteral("Addl. V (%1)").arg(QLatin1String(volume))},
                {Box::IDC_BC_PORT_VOLUME, QStringLiteral("Port Volume (%1)").arg(QLatin1String(volume))},
                {Box::IDC_BC_TOTAL_VOLUME, QStringLiteral("Total Volume (%1)").arg(QLatin1String(volume))},
                {Box::IDC_BC_LENGTH, QStringLiteral("Length (%1)").arg(QLatin1String(length))},
                {Box::IDC_BC_WIDTH, QStringLiteral("Width (%1)").arg(QLatin1String(length))},
                {Box::IDC_BC_DEPTH, QStringLiteral("Depth (%1)").arg(QLatin1String(length))},
                {Box::IDC_BC_CONSTRAIN_LENGTH, QStringLiteral("Constrain Length")},
                {Box::IDC_BC_CONSTRAIN_WIDTH, QStringLiteral("Constrain Width")},
                {Box::IDC_BC_CONSTRAIN_DEPTH, QStringLiteral("Constrain Depth")},
            };
            for (const auto& [id, name] : names) {
                QWidget* control = box.Control(id);
                ASSERT_NE(control, nullptr) << id;
                EXPECT_EQ(control->accessibleName(), name) << id;
                // Reading the name through QAccessible checks that it reaches the accessibility
                // layer, not only the widget property.
                QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
                ASSERT_NE(spoken, nullptr) << id;
                EXPECT_EQ(spoken->text(QAccessible::Name), name) << id;
            }
            // The check boxes still show the one word the layout has room for.
            EXPECT_EQ(Check(box, Box::IDC_BC_CONSTRAIN_WIDTH)->text(), QStringLiteral("Constrain"));
        });
    }
}

} // namespace
