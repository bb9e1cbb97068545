/*
 * Checks the main design dialog on a FakeHost. The fixture sets a maker site, builds the dialog
 * and accepts the agreement through its OK button. It then clears the host's recorded messages and
 * modal runs, so each test sees only what it causes. The cases cover start-up and the agreement,
 * the start design, keys, exchange order and refusals, warnings that let the calculation go on,
 * unit switching, the alignment and response check boxes, web commands that open a page only after
 * OK, the menus, accessible names, caption fit and the graph's painting. The last test stands
 * outside the anonymous namespace and builds its own dialog with no site set.
 */
#include "FakeHost.h"
#include "tests/CaseNames.h"

#include "ostrel/AboutDlg.h"
#include "ostrel/AgreementDlg.h"
#include "ostrel/BoxCalculatorDlg.h"
#include "ostrel/MakerSite.h"
#include "ostrel/OstrelDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

using Dlg = COstrelDlg;

QString Label(const Dlg& dialog, int id) {
    // The id must name a QLabel; qobject_cast returns null for any other widget.
    return qobject_cast<QLabel*>(dialog.Control(id))->text();
}

// Accepts the agreement by clicking its OK button, so the button's own wiring is exercised. Any
// other dialog is rejected.
int AcceptAgreement(QDialog& dialog) {
    if (auto* agreement = qobject_cast<CAgreementDlg*>(&dialog)) {
        agreement->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
        return QDialog::Accepted;
    }
    return QDialog::Rejected;
}

// The web site a release would set.
constexpr char TestSite[] = "https://ostrel.example";

class OstrelDlgTest : public ::testing::Test {
protected:
    // The site is set before construction because the window title and web button read it.
    // TearDown clears it again, so later tests start without a site.
    void SetUp() override {
        SetMakerSite(TestSite);
        host.onRunModal = AcceptAgreement;
        dialog = std::make_unique<Dlg>(host);
        ASSERT_TRUE(dialog->OnInitDialog());
        host.messages.clear();
        host.modal.clear();
    }

    // Only changes the text; nothing reaches the members until the dialog runs an exchange.
    void Type(int id, const char* text) { Edit(*dialog, id)->setText(QString::fromLatin1(text)); }
    QString Shown(int id) const { return Edit(*dialog, id)->text(); }
    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto& m : host.messages)
            texts << m.text;
        return texts;
    }

    void TearDown() override { SetMakerSite(""); }

    FakeHost host;
    std::unique_ptr<Dlg> dialog;
};

// Declining the agreement makes OnInitDialog return false after exactly one modal run. No start
// design is shown or stored, so Qts stays at 0.
TEST(OstrelStartUp, TheAgreementComesFirstAndDecliningEndsBeforeAnyValueIsShown) {
    FakeHost host;
    host.onRunModal = [](QDialog& dialog) {
        // dynamic_cast to a reference throws if any other dialog is run first, which fails the
        // test.
        auto& agreement = dynamic_cast<CAgreementDlg&>(dialog);
        EXPECT_EQ(agreement.AgreementEdit()->toPlainText(), CAgreementDlg::AgreementText());
        EXPECT_TRUE(agreement.AgreementEdit()->isReadOnly());
        EXPECT_TRUE(agreement.NoticeEdit()->isReadOnly());
        // One paragraph that names the program twice in capitals.
        EXPECT_FALSE(CAgreementDlg::AgreementText().contains(QLatin1Char('\n')));
        EXPECT_EQ(CAgreementDlg::AgreementText().count(QStringLiteral("OSTREL")), 2);
        agreement.findChild<QPushButton*>(QStringLiteral("IDCANCEL"))->click();
        return QDialog::Rejected;
    };
    Dlg dialog(host);
    EXPECT_FALSE(dialog.OnInitDialog());
    ASSERT_EQ(host.modal.size(), 1u);
    EXPECT_EQ(host.modal[0], QStringLiteral("IDD_AGREEMENT"));
    EXPECT_EQ(dialog.m_Agreement.m_Accepted, 0);
    EXPECT_EQ(Edit(dialog, Dlg::IDC_QTS)->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.m_Qts, 0.0);
}

TEST_F(OstrelDlgTest, AcceptingFillsInTheStartDesign) {
    EXPECT_EQ(dialog->m_Agreement.m_Accepted, 1);
    EXPECT_EQ(Shown(Dlg::IDC_QTS), QStringLiteral("0.342"));
    EXPECT_EQ(Shown(Dlg::IDC_QES), QStringLiteral("0.353"));
    EXPECT_EQ(Shown(Dlg::IDC_VAS), QStringLiteral("186.16"));
    EXPECT_EQ(Shown(Dlg::IDC_FS), QStringLiteral("24"));
    EXPECT_EQ(Shown(Dlg::IDC_PMAX), QStringLiteral("500"));
    EXPECT_EQ(Shown(Dlg::IDC_DIAMETER), QStringLiteral("30.38"));
    EXPECT_EQ(Shown(Dlg::IDC_XMAX), QStringLiteral("6"));
    EXPECT_EQ(Shown(Dlg::IDC_DP), QStringLiteral("10"));
    EXPECT_EQ(Shown(Dlg::IDC_PORTS), QStringLiteral("1"));
    // Vb stays 0 until the first calculation, and m_Calculated records that none has run.
    EXPECT_EQ(Shown(Dlg::IDC_VB), QStringLiteral("0"));
    EXPECT_EQ(Label(*dialog, Dlg::IDC_VASUNIT), QStringLiteral(" liters"));
    EXPECT_EQ(Label(*dialog, Dlg::IDC_XMAXUNIT), QStringLiteral(" mm"));
    EXPECT_EQ(Label(*dialog, Dlg::IDC_LPUNIT), QStringLiteral(" cm"));
    EXPECT_TRUE(Check(*dialog, Dlg::IDC_SBB4)->isChecked());
    EXPECT_FALSE(Check(*dialog, Dlg::IDC_QB3)->isChecked());
    EXPECT_TRUE(Check(*dialog, Dlg::IDC_OUTPUT)->isChecked());
    EXPECT_FALSE(Check(*dialog, Dlg::IDC_POWER)->isChecked());
    EXPECT_EQ(dialog->m_Metric, 1);
    EXPECT_EQ(dialog->m_Calculated, 0);
    EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Ostrel 2.0 ")));
    EXPECT_TRUE(dialog->windowTitle().endsWith(QString::fromLatin1(TestSite)));
}

TEST_F(OstrelDlgTest, CalculateShowsTheStartDesign) {
    dialog->OnCalculate();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(dialog->m_Calculated, 1);
    // Vb = Vas/alpha. With alpha ≈ 1.93446 for SBB4 at Qts 0.342, 186.16 l gives 96.2336 l. Fb
    // equals Fs because h is 1 here.
    EXPECT_EQ(Shown(Dlg::IDC_VB), QStringLiteral("96.2336"));
    EXPECT_EQ(Shown(Dlg::IDC_FB), QStringLiteral("24"));
    EXPECT_EQ(Shown(Dlg::IDC_F3), QStringLiteral("34.249"));
    EXPECT_EQ(Shown(Dlg::IDC_LP), QStringLiteral("35.1882"));
}

TEST_F(OstrelDlgTest, EnterInAnEditCalculatesAndEscapeDoesNothing) {
    dialog->show();
    // Return in an edit runs the calculation. Escape leaves the dialog open, and only close() ends
    // it with Accepted.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Edit(*dialog, Dlg::IDC_QTS), &enter);
    EXPECT_EQ(dialog->m_Calculated, 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &escape);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The exchange reads the number of vents, Pmax, Qes, Qts, Vas, Xmax, Diameter, Dp and Fs in that
// order and stops at the first rejected text, whose edit gets the focus.
struct BadFieldCase {
    // Edits given the unreadable text "12x".
    std::vector<int> badEdits;
    // The first of `badEdits` in exchange order, which must receive the focus.
    int focused;
};

class OstrelExchangeOrderTest : public OstrelDlgTest, public ::testing::WithParamInterface<BadFieldCase> {};

TEST_P(OstrelExchangeOrderTest, StopsAtTheFirstRejectedFieldAndChangesNothing) {
    // Ports and Qts get valid texts. Ports is read before any bad field, so the test proves that
    // nothing read before the stop is stored.
    Type(Dlg::IDC_PORTS, "2");
    Type(Dlg::IDC_QTS, "0.4");
    for (int id : GetParam().badEdits)
        Type(id, "12x");
    dialog->OnCalculate();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("Please enter a number."));
    EXPECT_EQ(dialog->focusWidget(), dialog->Control(GetParam().focused));
    // Nothing calculated, no field half read, nothing the user typed overwritten.
    EXPECT_EQ(dialog->m_Calculated, 0);
    EXPECT_EQ(dialog->m_Ports, 1.0);
    EXPECT_EQ(dialog->m_Qts, 0.342);
    for (int id : GetParam().badEdits) {
        EXPECT_EQ(Shown(id), QStringLiteral("12x"));
    }
    const auto& bad = GetParam().badEdits;
    if (std::find(bad.begin(), bad.end(), int(Dlg::IDC_PORTS)) == bad.end()) {
        EXPECT_EQ(Shown(Dlg::IDC_PORTS), QStringLiteral("2"));
    }
    if (std::find(bad.begin(), bad.end(), int(Dlg::IDC_QTS)) == bad.end()) {
        EXPECT_EQ(Shown(Dlg::IDC_QTS), QStringLiteral("0.4"));
    }
    EXPECT_EQ(Shown(Dlg::IDC_VB), QStringLiteral("0"));
}

// Each pair names the earlier field in exchange order: Ports before Fs, Pmax before Qts, Xmax
// before Dp, Diameter before Fs.
INSTANTIATE_TEST_SUITE_P(Order, OstrelExchangeOrderTest,
                         ::testing::Values(BadFieldCase{{Dlg::IDC_FS}, Dlg::IDC_FS},
                                           BadFieldCase{{Dlg::IDC_FS, Dlg::IDC_PORTS}, Dlg::IDC_PORTS},
                                           BadFieldCase{{Dlg::IDC_QTS, Dlg::IDC_PMAX}, Dlg::IDC_PMAX},
                                           BadFieldCase{{Dlg::IDC_DP, Dlg::IDC_XMAX}, Dlg::IDC_XMAX},
                                           BadFieldCase{{Dlg::IDC_FS, Dlg::IDC_DIAMETER}, Dlg::IDC_DIAMETER}),
                         [](const ::testing::TestParamInfo<BadFieldCase>& info) {
                             return CaseName(info.index, "Focused" + std::to_string(info.param.focused));
                         });

TEST_F(OstrelDlgTest, ARejectedTextStopsEveryAction) {
    // An empty Vas makes every action's exchange fail. The unit switch, the alignment click and
    // Exit each show one message, three in all, and none takes effect.
    Type(Dlg::IDC_VAS, "");
    dialog->OnUnitsEnglish();
    EXPECT_EQ(dialog->m_English, 0);
    EXPECT_EQ(Label(*dialog, Dlg::IDC_VASUNIT), QStringLiteral(" liters"));
    Check(*dialog, Dlg::IDC_QB3)->click();
    EXPECT_EQ(dialog->m_Calculated, 0);
    // The check mark goes back to the selected alignment.
    EXPECT_FALSE(Check(*dialog, Dlg::IDC_QB3)->isChecked());
    EXPECT_TRUE(Check(*dialog, Dlg::IDC_SBB4)->isChecked());
    dialog->OnFileExit();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(Shown(Dlg::IDC_VAS), QString());
}

TEST_F(OstrelDlgTest, AnInputNotAboveZeroStopsAndRestoresTheCheckedFields) {
    // Qes 0 and Fs -3 are both bad, but only the Qes message appears. The checked inputs go back
    // to their stored texts, while the vent inputs keep what was typed.
    Type(Dlg::IDC_QES, "0");
    Type(Dlg::IDC_FS, "-3");
    Type(Dlg::IDC_DP, "12");
    Type(Dlg::IDC_PORTS, "3");
    dialog->OnCalculate();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("Calculation Stopped: Qes can't equal 0"));
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(host.messages[0].style, MessageStyle::OkStop);
    EXPECT_EQ(Shown(Dlg::IDC_QES), QStringLiteral("0.353"));
    EXPECT_EQ(Shown(Dlg::IDC_FS), QStringLiteral("24"));
    // The vent inputs are not among the restored ones.
    EXPECT_EQ(dialog->m_Dp, 12.0);
    EXPECT_EQ(Shown(Dlg::IDC_PORTS), QStringLiteral("3"));
    EXPECT_EQ(dialog->m_Calculated, 0);

    host.messages.clear();
    // A negative vent count is refused by the same check, with its own field name.
    Type(Dlg::IDC_PORTS, "-1");
    dialog->OnCalculate();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("Calculation Stopped: # Ports must be above 0"));
    EXPECT_EQ(dialog->m_Calculated, 0);
}

// The out-of-range warning says the calculation continues with the predicted values, and so it
// does whichever button is pressed: no result of the previous Qts stays beside the new one.
struct OutOfRangeCase {
    int alignment;
    ostrel::Alignment fit;
    const char* qts;
};

class OstrelOutOfRangeTest : public OstrelDlgTest,
                             public ::testing::WithParamInterface<std::tuple<OutOfRangeCase, MessageAnswer>> {
};

TEST_P(OstrelOutOfRangeTest, GoesOnWithThePredictionWhicheverButtonIsPressed) {
    const auto& [c, answer] = GetParam();
    // Wide enough for the lower tunings, so that the warning is the only message.
    Type(Dlg::IDC_DP, "12");
    dialog->OnCalculate();
    ASSERT_TRUE(host.messages.empty());
    const QString before = Shown(Dlg::IDC_VB);
    Type(Dlg::IDC_QTS, c.qts);
    host.answers = {answer};
    // Clicking an alignment check box recalculates with the out-of-range Qts.
    Check(*dialog, c.alignment)->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, QString::fromLatin1(ostrel::OutOfRangeMessage.data()));
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("Online Help"));
    EXPECT_EQ(host.messages[0].style, MessageStyle::OkCancelInformation);
    EXPECT_EQ(dialog->m_Calculated, 1);
    const ostrel::AlignmentValues fit =
        ostrel::alignmentPolynomial(c.fit, QString::fromLatin1(c.qts).toDouble());
    // Vb = Vas/alpha, Fb = Fs·h and F3 = Fs·f3Ratio are expected from alignmentPolynomial at the
    // typed Qts, whether OK or Cancel was pressed.
    EXPECT_FLOAT_EQ(dialog->m_Vb, static_cast<float>(186.16 / fit.alpha));
    EXPECT_FLOAT_EQ(dialog->m_Fb, static_cast<float>(24.0 * fit.h));
    EXPECT_FLOAT_EQ(dialog->m_F3, static_cast<float>(24.0 * fit.f3Ratio));
    EXPECT_NE(Shown(Dlg::IDC_VB), before);
    EXPECT_EQ(Shown(Dlg::IDC_VB), QString::number(dialog->m_Vb, 'g', 6));
    // The curves are the new design's too.
    const double h = static_cast<double>(dialog->m_Fb) / 24.0;
    const double alpha = 186.16 / static_cast<double>(dialog->m_Vb);
    const double qts = QString::fromLatin1(c.qts).toDouble();
    // h and alpha are recovered from the shown results. Element 40 of the output curve must equal
    // outputResponse at 50.0 for them, so the curve belongs to the new design.
    EXPECT_DOUBLE_EQ(dialog->m_OutputCurve[40], ostrel::outputResponse(50.0, 24.0, h, alpha, qts));
}

// Six alignment and Qts pairs times two answers give twelve cases. Each alignment is tried on both
// sides of its range.
INSTANTIATE_TEST_SUITE_P(
    Alignments, OstrelOutOfRangeTest,
    ::testing::Combine(::testing::Values(OutOfRangeCase{Dlg::IDC_SBB4, ostrel::Alignment::SBB4, "0.70"},
                                         OutOfRangeCase{Dlg::IDC_SBB4, ostrel::Alignment::SBB4, "0.19"},
                                         OutOfRangeCase{Dlg::IDC_QB3, ostrel::Alignment::QB3, "0.56"},
                                         OutOfRangeCase{Dlg::IDC_QB3, ostrel::Alignment::QB3, "0.09"},
                                         OutOfRangeCase{Dlg::IDC_SC4, ostrel::Alignment::SC4, "0.70"},
                                         OutOfRangeCase{Dlg::IDC_SC4, ostrel::Alignment::SC4, "0.24"}),
                       ::testing::Values(MessageAnswer::Ok, MessageAnswer::Cancel)),
    [](const auto& info) {
        const OutOfRangeCase& c = std::get<0>(info.param);
        const bool ok = std::get<1>(info.param) == MessageAnswer::Ok;
        return CaseName(info.index, std::to_string(c.alignment) + "Qts" + c.qts + (ok ? "Ok" : "Cancel"));
    });

// A driver of Qts 0.30, Fs 27 Hz and Vas 110 l with a vent of 1 cm: too narrow for the air it
// moves, and too narrow for any length in this box at this tuning. Both messages name one cure.
TEST_F(OstrelDlgTest, ANarrowVentIsCalledNarrowByBothWarnings) {
    Type(Dlg::IDC_QTS, "0.30");
    Type(Dlg::IDC_QES, "0.33");
    Type(Dlg::IDC_FS, "27");
    Type(Dlg::IDC_VAS, "110");
    Type(Dlg::IDC_DP, "1");
    // The QB3 click runs the calculation. A 1 cm vent gets the narrow-vent warning and also a vent
    // length of about -0.249 cm, which brings the second warning.
    Check(*dialog, Dlg::IDC_QB3)->click();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("Port diameter too small. Try using a larger diameter.\n"
                                                    "Note: The diameter can be used but port noise might be "
                                                    "produced.\nCalculation will continue."));
    EXPECT_EQ(host.messages[1].text,
              QStringLiteral("The vent comes out no longer than zero: it is too narrow, or there are too few "
                             "vents, for this box and tuning.\nTry using a larger diameter or more vents."));
    EXPECT_EQ(host.messages[1].caption, QStringLiteral("Warning"));
    for (const auto& shown : host.messages) {
        EXPECT_FALSE(shown.text.contains(QStringLiteral("wide"))) << shown.text.toStdString();
        EXPECT_FALSE(shown.text.contains(QStringLiteral("smaller"))) << shown.text.toStdString();
    }
    EXPECT_EQ(dialog->m_Calculated, 1);
    EXPECT_NEAR(dialog->m_Lp, -0.249, 0.005);

    // From about 1.52 cm the vent has a length, and only the warning about the air it moves stays.
    host.messages.clear();
    // At 1.6 cm the length turns positive, leaving only the first warning.
    Type(Dlg::IDC_DP, "1.6");
    dialog->OnCalculate();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.startsWith(QStringLiteral("Port diameter too small.")));
    EXPECT_GT(dialog->m_Lp, 0.0f);
}

TEST_F(OstrelDlgTest, NarrowVentsAndTooFewVentsWarnButShowTheirResults) {
    // A 3 cm vent only warns. Vb does not depend on the vent, so it still shows 96.2336.
    Type(Dlg::IDC_DP, "3");
    dialog->OnCalculate();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].text.startsWith(QStringLiteral("Port diameter too small.")));
    EXPECT_EQ(dialog->m_Calculated, 1);
    EXPECT_EQ(Shown(Dlg::IDC_VB), QStringLiteral("96.2336"));

    host.messages.clear();
    Type(Dlg::IDC_DP, "40");
    // 0.01 vents of 40 cm give a vent length not above zero, so the too-short text is the last
    // message.
    Type(Dlg::IDC_PORTS, "0.01");
    dialog->OnCalculate();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, QString::fromLatin1(ostrel::VentTooShortMessage.data()));
    EXPECT_LE(dialog->m_Lp, 0.0f);
}

TEST_F(OstrelDlgTest, UnitSwitchConvertsOnlyOnARealChange) {
    dialog->OnCalculate();
    const float vb = dialog->m_Vb;
    const float lp = dialog->m_Lp;
    // The second switch to the same system converts nothing. Vas is litres·0.0353146667 ft³, Xmax
    // is mm·0.0393700787 in, and Vb is litres·61.023744095 in³.
    dialog->OnUnitsEnglish();
    dialog->OnUnitsEnglish();
    EXPECT_DOUBLE_EQ(dialog->m_Vas, 186.16 * 0.0353146667);
    EXPECT_DOUBLE_EQ(dialog->m_Xmax, 6 * 0.0393700787);
    EXPECT_FLOAT_EQ(dialog->m_Vb, vb * 61.023744095f);
    EXPECT_EQ(Label(*dialog, Dlg::IDC_VASUNIT), QStringLiteral(" ft3"));
    EXPECT_EQ(Label(*dialog, Dlg::IDC_VBUNIT), QStringLiteral(" in3"));
    EXPECT_EQ(Label(*dialog, Dlg::IDC_XMAXUNIT), QStringLiteral(" in"));
    EXPECT_EQ(dialog->m_English, 1);
    EXPECT_EQ(dialog->m_Metric, 0);
    // Converting back restores the doubles to within 1e-12. The float results only come back
    // within 1e-4.
    dialog->OnUnitsMetric();
    dialog->OnUnitsMetric();
    EXPECT_NEAR(dialog->m_Vas, 186.16, 1e-12);
    EXPECT_NEAR(dialog->m_Diameter, 30.38, 1e-12);
    EXPECT_NEAR(dialog->m_Xmax, 6.0, 1e-12);
    EXPECT_NEAR(dialog->m_Vb, vb, 1e-4);
    EXPECT_NEAR(dialog->m_Lp, lp, 1e-4);
    EXPECT_EQ(Label(*dialog, Dlg::IDC_VASUNIT), QStringLiteral(" liters"));
    EXPECT_EQ(Label(*dialog, Dlg::IDC_XMAXUNIT), QStringLiteral(" mm"));
    EXPECT_EQ(dialog->m_Metric, 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(OstrelDlgTest, ACalculationInEnglishUnitsShowsInchesAndKeepsTheInputs) {
    dialog->OnCalculate();
    const float vbLitres = dialog->m_Vb;
    const float lpCentimetres = dialog->m_Lp;
    dialog->OnUnitsEnglish();
    const QString vas = Shown(Dlg::IDC_VAS);
    // A calculation in English leaves the Vas text unchanged. The results come out in cubic inches
    // and inches, while Fb stays 24 Hz since frequency has no unit change.
    dialog->OnCalculate();
    EXPECT_EQ(Shown(Dlg::IDC_VAS), vas);
    EXPECT_EQ(Label(*dialog, Dlg::IDC_VBUNIT), QStringLiteral(" in3"));
    EXPECT_NEAR(dialog->m_Vb, vbLitres * 1000.0 / (2.54 * 2.54 * 2.54), 0.01);
    EXPECT_NEAR(dialog->m_Lp, lpCentimetres / 2.54, 1e-4);
    EXPECT_EQ(Shown(Dlg::IDC_FB), QStringLiteral("24"));
}

TEST_F(OstrelDlgTest, AlignmentCheckBoxesCalculateAndKeepOneSelected) {
    // The alignment boxes act as a group: clicking one runs a calculation and clears the other.
    Check(*dialog, Dlg::IDC_QB3)->click();
    EXPECT_EQ(dialog->m_Calculated, 1);
    EXPECT_TRUE(Check(*dialog, Dlg::IDC_QB3)->isChecked());
    EXPECT_FALSE(Check(*dialog, Dlg::IDC_SBB4)->isChecked());
    EXPECT_EQ(dialog->m_QB3, 1);
    EXPECT_EQ(dialog->m_SBB4, 0);
    const float qb3 = dialog->m_Vb;
    // Clicking the selected one leaves it selected.
    Check(*dialog, Dlg::IDC_QB3)->click();
    EXPECT_TRUE(Check(*dialog, Dlg::IDC_QB3)->isChecked());
    EXPECT_EQ(dialog->m_Vb, qb3);
    Check(*dialog, Dlg::IDC_SC4)->click();
    EXPECT_FALSE(Check(*dialog, Dlg::IDC_QB3)->isChecked());
    EXPECT_TRUE(Check(*dialog, Dlg::IDC_SC4)->isChecked());
    EXPECT_NE(dialog->m_Vb, qb3);
}

// Before any calculation, the response boxes only move the mark. Clicking the marked one keeps it
// marked.
TEST_F(OstrelDlgTest, ResponseCheckBoxesOnlyMoveTheMarkBeforeTheFirstCalculation) {
    Check(*dialog, Dlg::IDC_POWER)->click();
    EXPECT_EQ(dialog->m_Calculated, 0);
    EXPECT_EQ(dialog->m_PowerResponse, 1);
    EXPECT_EQ(dialog->m_OutputResponse, 0);
    EXPECT_FALSE(Check(*dialog, Dlg::IDC_OUTPUT)->isChecked());
    Check(*dialog, Dlg::IDC_POWER)->click();
    EXPECT_TRUE(Check(*dialog, Dlg::IDC_POWER)->isChecked());
    EXPECT_EQ(Shown(Dlg::IDC_VB), QStringLiteral("0"));

    dialog->OnCalculate();
    Type(Dlg::IDC_VAS, "100");
    // After a calculation the click recalculates with the typed Vas 100: Vb = 100/1.93446.
    Check(*dialog, Dlg::IDC_OUTPUT)->click();
    EXPECT_EQ(dialog->m_OutputResponse, 1);
    EXPECT_EQ(dialog->m_Vb, static_cast<float>(100.0 / 1.93446));
}

struct WebCase {
    // The handler, called through a pointer to member.
    void (Dlg::*command)();
    QString caption;
    QString page;
};

class OstrelWebCommandTest : public OstrelDlgTest, public ::testing::WithParamInterface<WebCase> {};

TEST_P(OstrelWebCommandTest, OpensThePageOnlyAfterOk) {
    const QString site = QString::fromLatin1(TestSite);
    // The queued Cancel is used by the first call, which must open nothing. The second call finds
    // no answer queued and is expected to open the page.
    host.answers = {MessageAnswer::Cancel};
    (dialog.get()->*GetParam().command)();
    EXPECT_TRUE(host.opened.empty());
    (dialog.get()->*GetParam().command)();
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], site + GetParam().page);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].caption, GetParam().caption);
    EXPECT_EQ(host.messages[0].style, MessageStyle::OkCancelInformation);
    // The prompt ends with the site, so the user sees where the page will open.
    EXPECT_TRUE(host.messages[0].text.endsWith(QStringLiteral(":\n ") + site));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OstrelWebCommandTest,
    ::testing::Values(WebCase{&Dlg::OnOnlineHelp, QStringLiteral("Online Help"),
                              QStringLiteral("/speaker/index.php")},
                      WebCase{&Dlg::OnWebsite, QStringLiteral("Website: ") + QString::fromLatin1(TestSite),
                              QStringLiteral("/speaker/index.php")},
                      WebCase{&Dlg::OnAudioBooks, QStringLiteral("Website: ") + QString::fromLatin1(TestSite),
                              QStringLiteral("/speaker/books.php")}),
    [](const ::testing::TestParamInfo<WebCase>& info) {
        return CaseName(info.index, info.param.page.toStdString());
    });

TEST_F(OstrelDlgTest, AboutRunsItsOwnBox) {
    QString title;
    // The runner records the title of whatever dialog the command runs modally.
    host.onRunModal = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        return QDialog::Accepted;
    };
    dialog->OnHelpAbout();
    ASSERT_EQ(host.modal.size(), 1u);
    EXPECT_EQ(host.modal[0], QStringLiteral("IDD_ABOUTBOX"));
    EXPECT_EQ(title, QStringLiteral("About Ostrel 2.0"));
}

// Each menu command under its resource name and number, wired to its own handler.
struct MenuCase {
    const char* name;
    int command;
    const char* text;
    QString modal; // the dialog it runs, if any
};

class OstrelMenuTest : public OstrelDlgTest, public ::testing::WithParamInterface<MenuCase> {};

// Each menu action must carry its number and text. Triggering it after a calculation, with modal
// runs rejected and a Cancel answer queued, shows its effect. Only Exit accepts the dialog, only
// English switches units, and only Online Help shows a prompt.
TEST_P(OstrelMenuTest, CommandCarriesItsNumberAndRunsItsHandler) {
    const MenuCase& c = GetParam();
    auto* action = dialog->MenuBar()->findChild<QAction*>(QString::fromLatin1(c.name));
    ASSERT_NE(action, nullptr) << c.name;
    EXPECT_EQ(action->data().toInt(), c.command);
    EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
    dialog->OnCalculate();
    host.onRunModal = [](QDialog&) { return int(QDialog::Rejected); };
    host.answers = {MessageAnswer::Cancel};
    action->trigger();
    const QString command = QString::fromLatin1(c.name);
    if (!c.modal.isEmpty()) {
        ASSERT_EQ(host.modal.size(), 1u);
        EXPECT_EQ(host.modal[0], c.modal);
    } else {
        EXPECT_TRUE(host.modal.empty());
    }
    EXPECT_EQ(dialog->m_English, command == QStringLiteral("ID_UNITS_ENGLISH") ? 1 : 0);
    EXPECT_EQ(dialog->result() == QDialog::Accepted, command == QStringLiteral("ID_FILE_EXIT"));
    EXPECT_EQ(host.messages.size(), command == QStringLiteral("ID_HELP_ONLINE") ? 1u : 0u);
    if (command == QStringLiteral("ID_HELP_ONLINE")) {
        EXPECT_EQ(host.messages[0].caption, QStringLiteral("Online Help"));
    }
}

// Command numbers 32771 to 32776, in the order of the handlers above.
INSTANTIATE_TEST_SUITE_P(Menu, OstrelMenuTest,
                         ::testing::Values(MenuCase{"ID_FILE_EXIT", 32771, "&Exit", QString()},
                                           MenuCase{"ID_HELP_ABOUT", 32772, "&About",
                                                    QStringLiteral("IDD_ABOUTBOX")},
                                           MenuCase{"ID_BOX_CALCULATOR", 32773, "&Box Calculator",
                                                    QStringLiteral("IDD_BOX_CALCULATOR")},
                                           MenuCase{"ID_HELP_ONLINE", 32774, "Online Help", QString()},
                                           MenuCase{"ID_UNITS_METRIC", 32775, "&Metric", QString()},
                                           MenuCase{"ID_UNITS_ENGLISH", 32776, "&English", QString()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OstrelDlgTest, MenuBarHoldsTheFourMenusInOrder) {
    QStringList titles;
    for (QAction* menu : dialog->MenuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Units"),
                                   QStringLiteral("&Box Calculator"), QStringLiteral("&Help")}));
}

// A screen reader names each field, input or result, by the caption beside it.
TEST_F(OstrelDlgTest, EachFieldIsNamedByItsCaption) {
    const std::pair<int, const char*> fields[] = {
        {Dlg::IDC_QTS, "Qts"},   {Dlg::IDC_QES, "Qes"},   {Dlg::IDC_FS, "Fs"},
        {Dlg::IDC_VAS, "Vas"},   {Dlg::IDC_PMAX, "Pmax"}, {Dlg::IDC_DIAMETER, "Diameter"},
        {Dlg::IDC_XMAX, "Xmax"}, {Dlg::IDC_DP, "Dp"},     {Dlg::IDC_PORTS, "# Ports"},
        {Dlg::IDC_VB, "Vb"},     {Dlg::IDC_FB, "Fb"},     {Dlg::IDC_F3, "F3"},
        {Dlg::IDC_LP, "Lp"},
    };
    for (const auto& [id, name] : fields)
        EXPECT_EQ(Edit(*dialog, id)->accessibleName(), QString::fromLatin1(name)) << id;
}

// Every caption of the dialogs shows whole in the font it is drawn in.
TEST_F(OstrelDlgTest, NoCaptionIsClipped) {
    dialog->show();
    // More than 20 captions in the main client area, 7 in the About box and 3 in the agreement.
    EXPECT_GT(ExpectCaptionsFit(dialog->ClientArea()), 20);
    CAboutDlg about(dialog.get());
    about.show();
    EXPECT_EQ(ExpectCaptionsFit(&about), 7);
    dialog->m_Agreement.show();
    EXPECT_EQ(ExpectCaptionsFit(&dialog->m_Agreement), 3);
}

// Counts the paints of the client area that cover the graph's title.
class TitlePaints : public QObject {
public:
    // Number of paint events whose region covers the title point.
    int count = 0;

protected:
    // Counts paints whose region covers (405, 215). It returns false so the paint still reaches
    // the widget.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->region().contains(QPoint(405, 215)))
            ++count;
        return false;
    }
};

TEST_F(OstrelDlgTest, TheGraphFollowsTheResponseChoiceEvenWhenTheCalculationStops) {
    dialog->show();
    dialog->OnCalculate();
    QApplication::processEvents();
    TitlePaints paints;
    dialog->ClientArea()->installEventFilter(&paints);
    Type(Dlg::IDC_QTS, "0");
    // The calculation stops at Qts 0, yet the power mark is stored and the graph is repainted.
    Check(*dialog, Dlg::IDC_POWER)->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(dialog->m_PowerResponse, 1);
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
    dialog->ClientArea()->removeEventFilter(&paints);
}

// Counts exact (220, 0, 0) pixels inside the plot area, x 71 to 739 and y 241 to 489.
int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 241; y < 490; ++y)
        for (int x = 71; x < 740; ++x)
            count += image.pixelColor(x, y) == QColor(220, 0, 0);
    return count;
}

TEST_F(OstrelDlgTest, TheGraphShowsItsCurvesOnlyAfterACalculation) {
    dialog->show();
    QImage before = dialog->ClientArea()->grab().toImage();
    // The image must be at least 741 pixels wide so that every pixel read below lies inside it.
    ASSERT_GE(before.width(), 741);
    // Between grid lines the plot area has its fill colour, and no curve yet.
    EXPECT_EQ(before.pixelColor(120, 300), QColor(150, 150, 255));
    EXPECT_EQ(before.pixelColor(300, 491), QColor(0, 0, 0)); // the frame's lower edge
    // The frame's last line, drawn upwards at x 69, stops one pixel short of the top.
    EXPECT_EQ(before.pixelColor(69, 241), QColor(0, 0, 0));
    EXPECT_NE(before.pixelColor(69, 240), QColor(0, 0, 0));
    EXPECT_EQ(RedPixels(before), 0);

    dialog->OnCalculate();
    const QImage after = dialog->ClientArea()->grab().toImage();
    EXPECT_GT(RedPixels(after), 500);
    EXPECT_EQ(after.pixelColor(120, 300), QColor(150, 150, 255));

    // The power response adds the green displacement limit.
    Check(*dialog, Dlg::IDC_POWER)->click();
    const QImage power = dialog->ClientArea()->grab().toImage();
    int green = 0;
    for (int y = 241; y < 490; ++y)
        for (int x = 71; x < 740; ++x)
            green += power.pixelColor(x, y) == QColor(100, 250, 40);
    EXPECT_GT(green, 500);
    EXPECT_GT(RedPixels(power), 500);
}

TEST_F(OstrelDlgTest, NonFiniteCurvePointsAreGaps) {
    dialog->OnCalculate();
    // Every point is NaN, so no segment of the curve is drawn.
    dialog->m_OutputCurve.fill(std::numeric_limits<double>::quiet_NaN());
    dialog->show();
    EXPECT_EQ(RedPixels(dialog->ClientArea()->grab().toImage()), 0);
}

} // namespace

// With an empty site, the title drops its suffix and the web button is disabled. Each web command
// shows NoWebSiteMessage and opens nothing.
TEST(OstrelWithoutWebSite, TitleButtonAndCommandsSayThatNoSiteIsSet) {
    SetMakerSite("");
    FakeHost host;
    host.onRunModal = AcceptAgreement;
    Dlg dialog(host);
    ASSERT_TRUE(dialog.OnInitDialog());
    host.messages.clear();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ostrel 2.0"));
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("IDC_WEBSITE"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Web site"));
    EXPECT_FALSE(button->isEnabled());
    for (void (Dlg::*command)() : {&Dlg::OnWebsite, &Dlg::OnAudioBooks, &Dlg::OnOnlineHelp}) {
        host.messages.clear();
        (dialog.*command)();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, QString::fromLatin1(NoWebSiteMessage));
        EXPECT_TRUE(host.opened.empty());
    }
}
