/*
 * These tests exercise the driver editor window and the table of its fields. They cover typing
 * values, which values are derived and in what colour, refused entries and their messages, saving
 * into and loading from a driver database folder, the byte-for-byte return of long texts and
 * comments, unit choices, the voice-coil connection, and the questions asked on closing.
 * DriverEditorTest points the global DriverDatabase at a fresh Drivers folder, shows a new editor
 * for each test, and deletes the editor and any parameter error list afterwards. File dialogs and
 * message boxes are scripted: a test queues the answers before the call that asks, and reads the
 * requests back from the recorded saves, opens and messages. The DriverEditorFieldsTest tests
 * check the field table and its helper functions without a window.
 */
#include "shell/DrvEdit.h"

#include "flatctl/ShownText.h"
#include "flatctl/TFlatEditUnit.h"
#include "flatctl/TFlatMemoUnit.h"
#include "model/DB_Text2.h"
#include "model/Derivation.h"
#include "model/SaveToFile_Utils.h"
#include "model/UsableValues.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "shell/DriverEditorFields.h"
#include "shell/DriverParameterErrors.h"
#include "shell/Settings.h"
#include "tests/flatctl/HeldTexts.h"
#include "tests/platform/ChildWindowKeys.h"
#include "tests/shell/WindowTestSupport.h"
#include "workspace/DragUtil.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocumentFragment>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <set>
#include <sstream>
#include <tuple>

using windowtest::Leave;
using windowtest::Type;
using windowtest::TypeAndLeave;

namespace {

// The text colours of a field, compared with its palette's Text colour: blue for a value the
// editor derived, green for one the user entered.
const QColor Calculated(0, 0, 255);
const QColor Entered(0, 128, 0);

class DriverEditorTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        drivers = folder.path() / "Drivers";
        std::filesystem::create_directories(drivers);
        // The database reads and writes under the fresh folder; the path is given with a trailing
        // separator.
        DriverDatabase.Directory = drivers.string() + "/";
        // This user name is what the tests expect in ProvidedBy and in the edUser field after
        // Clear.
        TC.UserName = "tester";
        editor = new TfrmDriverEditor;
        editor->show();
    }
    void TearDown() override {
        // The QPointer reads as null when the editor has already deleted itself on closing, so
        // this deletes nothing twice. Deleting the error list is a no-op when none was opened.
        delete editor.data();
        delete frmParErrors;
        WindowTest::TearDown();
    }

    // Returns null for an unknown name. Text and Colour dereference it without a check, so they
    // are used only with names known to exist.
    QLineEdit* Edit(const char* name) const { return editor->findChild<QLineEdit*>(name); }
    QString Text(const char* name) const { return Edit(name)->text(); }
    QColor Colour(const char* name) const { return Edit(name)->palette().color(QPalette::Text); }
    // The entry ends the way leaving the field ends it, so the editor takes the value and derives
    // from it.
    void Enter(const char* name, const QString& text) { TypeAndLeave(Edit(name), text); }

    std::string FileText(const std::filesystem::path& path) const {
        // The file is read in binary mode, so line ends and every byte come back unchanged.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path drivers;
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped{dialogs};
    // A QPointer, so a test can see that closing deleted the window.
    QPointer<TfrmDriverEditor> editor;
};

TEST_F(DriverEditorTest, QtsFollowsQmsAndQesInTheCalculatedColour) {
    Enter("edQms", "4");
    Enter("edQes", "0.4");
    // Qts follows as Qms·Qes/(Qms+Qes), shown with three decimals. Here 4·0.4/4.4 = 0.3636, shown
    // "0.364"; below, 4·0.5/4.5 = 0.4444, shown "0.444".
    EXPECT_EQ(Text("edQts"), "0.364");
    EXPECT_EQ(Colour("edQts"), Calculated);
    EXPECT_EQ(Colour("edQms"), Entered);
    EXPECT_EQ(Colour("edQes"), Entered);

    Enter("edQes", "0.5");
    EXPECT_EQ(Text("edQts"), "0.444");
    EXPECT_EQ(Colour("edQts"), Calculated);
    EXPECT_EQ(dialogs.messages.size(), 0u);
}

TEST_F(DriverEditorTest, FsQesAndVasGiveEfficiencyBandwidthAndSensitivityButNoVoltageSensitivity) {
    Enter("edC", "343.68");
    Enter("edRoo", "1.2");
    Enter("edFs", "30");
    Enter("edQes", "0.4");
    Enter("edVas", "0.05");

    const double pi = std::numbers::pi;
    // Efficiency is 4π²·Fs³·Vas/(c³·Qes), and sensitivity is 10·log10(no·roo·c/(2π·p0²)) with p0 =
    // 2e-5. These are the editor's own values, typed first so that the derivation uses them.
    const double no = 4 * pi * pi * 30.0 * 30.0 * 30.0 * 0.05 / (std::pow(343.68, 3) * 0.4);
    const double spl = 10 * std::log10(no * 1.2 * 343.68 / (2 * pi * 2e-5 * 2e-5));
    const TDriverData& data = editor->Driver().Data;
    EXPECT_NEAR(data.no, no, 1e-12);
    EXPECT_NEAR(data.SPL, spl, 1e-9);
    // EBP is Fs/Qes, that is 30/0.4 = 75.
    EXPECT_DOUBLE_EQ(data.EBP, 75.0);
    EXPECT_EQ(Text("edEBP"), "75.00");
    EXPECT_EQ(Colour("edEBP"), Calculated);
    EXPECT_EQ(Text("edSPL"), QString::number(spl, 'f', 2));
    EXPECT_EQ(Colour("edSPL"), Calculated);
    // Voltage sensitivity is not derived from these values: it stays zero, is marked not
    // determined, and is shown as "0.00".
    EXPECT_EQ(data.USPL, 0.0);
    EXPECT_EQ(data.ParState[DriverPar::USPL], ParNotDetermined);
    EXPECT_EQ(Text("edUSPL"), "0.00");
}

TEST_F(DriverEditorTest, LeavingAnUnchangedFieldDerivesButEntersNothing) {
    // With automatic calculation off, entering Qms and Qes derives nothing, and Qts stays at zero.
    editor->findChild<QAbstractButton*>("chkAutoCalc")->click();
    ASSERT_FALSE(editor->AutoCalc());
    Enter("edQms", "4");
    Enter("edQes", "0.4");
    EXPECT_EQ(Text("edQts"), "0.000");
    EXPECT_EQ(editor->Driver().Data.Qts, 0.0);

    editor->findChild<QAbstractButton*>("chkAutoCalc")->click();
    // Switching calculation back on derives at once, without another entry.
    EXPECT_EQ(Text("edQts"), "0.364");

    // Leaving Qts without a change keeps it calculated; a new Qes still reaches it.
    Leave(Edit("edQts"));
    EXPECT_EQ(editor->Driver().Data.ParState[DriverPar::Qts], ParCalculated);
    Enter("edQes", "0.5");
    EXPECT_EQ(Text("edQts"), "0.444");
}

TEST_F(DriverEditorTest, AnInconsistentDriverIsListedAndNotSaved) {
    Enter("edQms", "4");
    Enter("edQes", "0.4");
    // The typed Qts of 0.5 disagrees with the 0.364 that Qms and Qes give, so the three are named
    // together as a single error.
    Enter("edQts", "0.5");
    Edit("edBrand")->setText("Brand");
    editor->btnSaveClick();

    // The refusal comes before the save dialog: no file name is asked for and the folder stays
    // empty.
    EXPECT_TRUE(dialogs.saves.empty());
    ASSERT_NE(frmParErrors, nullptr);
    EXPECT_EQ(frmParErrors->Errors(), QStringList{"Qts, Qms, Qes"});
    EXPECT_TRUE(frmParErrors->isVisible());
    EXPECT_TRUE(std::filesystem::is_empty(drivers));

    // A second refusal reuses the open list.
    TfrmParErrors* first = frmParErrors;
    editor->btnSaveClick();
    EXPECT_EQ(frmParErrors, first);
    // The reused list is given the errors anew instead of having them added, so it still holds one
    // line.
    EXPECT_EQ(frmParErrors->Errors().size(), 1);
}

TEST_F(DriverEditorTest, TheErrorListHasAFixedFrameInTheWorkspace) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto* list = new TfrmParErrors;
    list->SetErrors({"Qts, Qms, Qes"});
    // The frame belongs to the area on the stack, which deletes it when the test ends.
    QMdiSubWindow* frame = area.addSubWindow(list);
    frame->show();
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(frame->isVisible());
    frame->close();
}

// The connection is a list to choose from, which opens on F4: Ctrl+F4 still closes.
TEST_F(DriverEditorTest, CtrlF4InTheConnectionClosesTheWindow) {
    // The helper returns an empty text when Ctrl+F4 closed the window from the connection list.
    EXPECT_EQ(platformtest::CtrlF4ClosesFrom(editor, editor->findChild<QWidget*>("edConMode")), "");
}

TEST(DriverEditorFieldsTest, DefaultFileNameReplacesTheForbiddenCharactersAndFitsAFileName) {
    std::string umlauts;
    for (int i = 0; i < 200; ++i)
        umlauts += "ä";
    const struct {
        std::string brand;
        std::string model;
        std::string name;
    } cases[] = {
        {"A/B", "Mk:2?", "A_B Mk_2_.bvd"},
        {"Peak\"s", "x*y,z|w\\v", "Peak_s x_y_z_w_v.bvd"},
        {"It's", "", "It_s .bvd"},
        {"", "", " .bvd"},
        {"Bärwald", "Ø 8", "Bärwald Ø 8.bvd"},
        // A file name holds at most 255 bytes; a cut never splits a character.
        {std::string(250, 'b'), "M", std::string(250, 'b') + " .bvd"},
        {std::string(1024 * 1024, 'b'), "M", std::string(251, 'b') + ".bvd"},
        {umlauts, "", umlauts.substr(0, 250) + ".bvd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultDriverFileName(c.brand, c.model), c.name) << c.brand << " " << c.model;
}

TEST(DriverEditorFieldsTest, TheTableNamesEachValueByItsLetterOnce) {
    std::set<std::string> edits;
    std::set<std::string> labels;
    int unitLabels = 0;
    for (const TDriverFieldBinding& field : DriverEditorFields) {
        // Each edit's name appears in the table only once.
        EXPECT_TRUE(edits.insert(field.edit).second) << field.edit;
        TDriverData data;
        if (field.letter >= 0) {
            // The letter's parameter and the table's member pointer must land on the same field of
            // a fresh data object.
            EXPECT_EQ(ParameterOfLetter(data, field.letter), &(data.*field.value)) << field.edit;
        }
        if (field.unitLabel != nullptr) {
            ++unitLabels;
            EXPECT_TRUE(labels.insert(field.unitLabel).second) << field.unitLabel;
            // A field that has a unit label needs a nonzero unit kind to convert with.
            EXPECT_NE(field.kind, 0) << field.edit;
        }
        // Only the nominal diameter, "eddia", derives nothing when it is entered.
        EXPECT_EQ(field.recalculates, std::string(field.edit) != "eddia") << field.edit;
    }
    EXPECT_EQ(unitLabels, 44);
    // The two values without a letter are the air constants.
    EXPECT_EQ(FindDriverField("edC")->value, &TDriverData::c);
    EXPECT_EQ(FindDriverField("edRoo")->value, &TDriverData::roo);
    EXPECT_EQ(FindDriverField("edNothing"), nullptr);
}

// One judgement per typed value: below the field's lower rule, above the largest usable value, or
// taken; the message names the field by its caption and the limit in the unit the field shows.
TEST(DriverEditorFieldsTest, AnEntryIsRefusedByTheRuleItBreaks) {
    SetDecimalSeparator('.');
    // `above` is the next double above the largest usable value, and `below` the next one beneath
    // it, so both sides of the limit are tried. The limit itself is taken.
    const double above = std::nextafter(LargestUsableValue, 2 * LargestUsableValue);
    const double below = std::nextafter(LargestUsableValue, 0.0);
    const struct {
        const char* edit;
        int unit;
        double value;
        const char* message; // empty: taken
    } cases[] = {
        {"edFs", 0, 0, ""},
        {"edFs", 0, -5, "Fs cannot be negative."},
        {"edFs", 0, -1e10, "Fs cannot be negative."},
        {"edFs", 0, below, ""},
        {"edFs", 0, LargestUsableValue, ""},
        {"edFs", 0, above, "Fs must not be greater than 1E9 Hz."},
        {"edFs", 1, 1e300, "Fs must not be greater than 1000000 kHz."},
        {"edQts", 0, 2e9, "Qts must not be greater than 1E9."},
        {"edVas", 1, 1e10, "Vas must not be greater than 1E12 l."},
        {"edVas", 3, above, "Vas must not be greater than 3.53147E10 ft^3."},
        {"edXmax", 5, 1e10, "Xmax peak must not be greater than 1.09361329E9 yd."},
        {"edCms", 2, 1e10, "Cms must not be greater than 1E15 um/N."},
        {"edno", 0, 1e10, "no must not be greater than 1E11 %."},
        {"edC", 0, 0, "c must be greater than 0."},
        {"edC", 0, -1e10, "c must be greater than 0."},
        {"edC", 0, LargestUsableValue, ""},
        {"edRoo", 0, 1e10, "roo must not be greater than 1E9 kg/m^3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + std::to_string(c.value));
        const TDriverFieldBinding* field = FindDriverField(c.edit);
        ASSERT_NE(field, nullptr);
        // An empty text means the value is taken.
        EXPECT_EQ(EntryRefusal(*field, c.unit, c.value), c.message);
    }
    SetDecimalSeparator(0);
}

TEST_F(DriverEditorTest, EveryTableFieldIsInTheWindowWithItsUnitLabel) {
    for (const TDriverFieldBinding& field : DriverEditorFields) {
        EXPECT_NE(Edit(field.edit), nullptr) << field.edit;
        if (field.unitLabel != nullptr) {
            auto* label = editor->findChild<QLabel*>(field.unitLabel);
            ASSERT_NE(label, nullptr) << field.unitLabel;
            // Every unit label shows a unit from the start.
            EXPECT_FALSE(label->text().isEmpty()) << field.unitLabel;
        }
    }
    // Row 0 of Fs is Hz, because nothing stored another row for it.
    EXPECT_EQ(editor->findChild<QLabel*>("lblFs")->text(), "Hz");
    EXPECT_EQ(editor->windowTitle(), "Driver editor");
}

TEST_F(DriverEditorTest, SaveProposesTheSanitisedNameAndWritesTheDriverIntoTheDatabase) {
    Edit("edBrand")->setText("A/B");
    Edit("edModel")->setText("Mk:2?");
    Enter("edFs", "31.5");
    const std::filesystem::path target = drivers / "A_B Mk_2_.bvd";
    // The answer is queued before the click that asks for it, and it names the proposed file
    // inside the Drivers folder.
    dialogs.saveAnswers.push_back(target.string());
    editor->btnSaveClick();

    ASSERT_EQ(dialogs.saves.size(), 1u);
    const platform::FileRequest& request = dialogs.saves.front();
    EXPECT_EQ(request.title, "Save driver");
    EXPECT_EQ(request.fileName, "A_B Mk_2_.bvd");
    EXPECT_TRUE(std::filesystem::equivalent(request.folder, drivers));
    EXPECT_EQ(request.defaultExtension, "bvd");
    EXPECT_TRUE(request.confirmOverwrite);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters.front().patterns, std::vector<std::string>{"*.bvd"});
    ASSERT_TRUE(std::filesystem::exists(target));

    std::vector<std::string> names;
    DriverDatabase.GetDriverList(names);
    // The database lists the driver by its file name without the extension.
    EXPECT_EQ(names, std::vector<std::string>{"A_B Mk_2_"});
    TDriverObject stored;
    DriverDatabase.LoadDriver("A_B Mk_2_", stored);
    // The file holds brand and model as typed; only the file name was made safe.
    EXPECT_EQ(stored.Data.Brand, "A/B");
    EXPECT_EQ(stored.Data.Model, "Mk:2?");
    EXPECT_DOUBLE_EQ(stored.Data.Fs, 31.5);
    // ProvidedBy comes from the user name set in SetUp, and DateModified is the day of the save.
    EXPECT_EQ(stored.Data.ProvidedBy, "tester");
    EXPECT_EQ(stored.Data.DateModified, TDate::Today());
}

// A long model gets a name cut to what the file system takes, and the driver saves under it.
TEST_F(DriverEditorTest, ADriverSavesUnderTheLongestNameItIsOffered) {
    const std::string model = "W" + std::string(300, '8');
    Edit("edBrand")->setText("Brand");
    Edit("edModel")->setText(QString::fromStdString(model));
    Enter("edFs", "31.5");
    const std::string proposed = DefaultDriverFileName("Brand", model);
    // "Brand " plus a model of 301 characters is cut to 251 bytes, which makes exactly 255 with
    // ".bvd".
    ASSERT_EQ(proposed.size(), 255u);
    dialogs.saveAnswers.push_back((drivers / proposed).string());
    editor->btnSaveClick();

    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves.front().fileName, proposed);
    // gtest builds the streamed text only when the expectation fails, that is when a message
    // exists, so front() is never read from an empty list.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
    TDriverObject back;
    ASSERT_TRUE(LoadDriverFile(drivers / proposed, back).ok);
    EXPECT_EQ(back.Data.Model, model);
    EXPECT_DOUBLE_EQ(back.Data.Fs, 31.5);
    std::vector<std::filesystem::path> entries(std::filesystem::directory_iterator(drivers),
                                               std::filesystem::directory_iterator{});
    // The folder holds exactly the one file, so the save wrote nothing beside it.
    EXPECT_EQ(entries, std::vector<std::filesystem::path>{drivers / proposed});
}

TEST_F(DriverEditorTest, TheSavedFileKeepsItsKeyOrderAndLoadsBackWithValuesAndColours) {
    Edit("edManufacturer")->setText("Maker");
    Edit("edBrand")->setText("Brand");
    Edit("edModel")->setText("W8");
    editor->findChild<QPlainTextEdit*>("memoComment")->setPlainText("first\nsecond");
    Enter("edQms", "4");
    Enter("edQes", "0.4");
    Enter("edFs", "30");
    const std::filesystem::path target = drivers / "Brand W8.bvd";
    dialogs.saveAnswers.push_back(target.string());
    editor->btnSaveClick();
    ASSERT_TRUE(std::filesystem::exists(target));

    const std::string text = FileText(target);
    std::vector<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    // Only the first 8 characters are compared, so a line end after the section name does not
    // matter. Lines without "=" are not keys and are skipped.
    EXPECT_EQ(line.substr(0, 8), "[Driver]");
    while (std::getline(lines, line))
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            keys.push_back(line.substr(0, equals));
    const std::vector<std::string> expected = {
        "Brand",    "Model",  "Manufacturer", "ProvidedBy", "Comment", "DateAdded", "DateModified",
        "Qts",      "Znom",   "Fs",           "Pe",         "SPL",     "Re",        "Le",
        "fLe",      "KLe",    "BL",           "Xmax",       "Cms",     "Qms",       "Qes",
        "Rms",      "Mms",    "Sd",           "Vas",        "Dia",     "Vd",        "no",
        "Dd",       "EBP",    "numVC",        "Hc",         "Hg",      "SPLmax",    "SPLmaxLF",
        "USPL",     "alfaVC", "Rt",           "Ct",         "gamma",   "Rme",       "Mpow",
        "Mcost",    "Gloss",  "VCCon",        "c",          "roo",     "Thick",     "Depth",
        "MagDepth", "Magnet", "Basket",       "Outer",      "Vcd",     "DVol",      "ParState"};
    EXPECT_EQ(keys, expected);

    // Clear asks first; the queued Yes lets it empty the fields, so the load below has to bring
    // everything back.
    dialogs.messageAnswers.push_back(platform::ButtonYes);
    editor->btnClearClick();
    EXPECT_EQ(Text("edQts"), "0.000");
    EXPECT_EQ(Text("edBrand"), "");

    dialogs.openAnswers.push_back({target.string()});
    editor->btnLoadClick();
    ASSERT_EQ(dialogs.opens.size(), 1u);
    EXPECT_EQ(dialogs.opens.front().title, "Select driver to load");
    EXPECT_EQ(Text("edBrand"), "Brand");
    EXPECT_EQ(Text("edManufacturer"), "Maker");
    EXPECT_EQ(editor->findChild<QPlainTextEdit*>("memoComment")->toPlainText(), "first\nsecond");
    // Colours come back with the values: Qts was derived, so it is blue, and Qms was typed, so it
    // is green. EBP, 30/0.4 = 75, is read from the file.
    EXPECT_EQ(Text("edQts"), "0.364");
    EXPECT_EQ(Colour("edQts"), Calculated);
    EXPECT_EQ(Text("edQms"), "4.000");
    EXPECT_EQ(Colour("edQms"), Entered);
    EXPECT_EQ(Text("edFs"), "30.00");
    EXPECT_EQ(Text("edEBP"), "75.00");
}

TEST_F(DriverEditorTest, LoadingStartsFromAnEmptyDriverAndAFailedLoadChangesNothing) {
    TDriverObject other;
    other.Data.Brand = "Other";
    other.Data.Fs = 40;
    other.Data.ParState[DriverPar::Fs] = ParEntered;
    const std::filesystem::path file = drivers / "Other.bvd";
    ASSERT_TRUE(SaveDriverFile(file, other));

    Edit("edBrand")->setText("Mine");
    Enter("edQms", "4");
    Enter("edXmax", "0.005");
    dialogs.openAnswers.push_back({(drivers / "Missing.bvd").string()});
    editor->btnLoadClick();
    // Exactly one error message is shown for a missing file, and nothing in the editor changes.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().kind, platform::MessageKind::Error);
    EXPECT_EQ(Text("edBrand"), "Mine");
    EXPECT_DOUBLE_EQ(editor->Driver().Data.Qms, 4.0);

    dialogs.openAnswers.push_back({file.string()});
    editor->btnLoadClick();
    EXPECT_EQ(Text("edBrand"), "Other");
    EXPECT_EQ(Text("edFs"), "40.00");
    // Qms and Xmax were entered before, but the file does not hold them, so they come back as
    // zero. Loading starts from an empty driver rather than merging into the old one.
    EXPECT_EQ(editor->Driver().Data.Qms, 0.0);
    EXPECT_EQ(editor->Driver().Data.Xmax, 0.0);
    EXPECT_EQ(Text("edQms"), "0.000");
    // Loading neither derives nor checks.
    EXPECT_EQ(editor->Driver().Data.EBP, 0.0);
}

// A file that holds no driver is refused with a message that names it; the fields keep the
// driver being edited.
TEST_F(DriverEditorTest, AFileThatHoldsNoDriverIsRefusedAndTheFieldsStay) {
    Edit("edBrand")->setText("Mine");
    Enter("edQms", "4");
    const std::filesystem::path file = drivers / "none.bvd";
    // The three contents are an empty file, stray bytes followed by another section, and ten
    // megabytes of one letter. None of them has a [Driver] section.
    for (const std::string& bytes : {std::string(), std::string("\x01\xff garbage\n[Box]\nVr=1\n"),
                                     std::string(10 * 1024 * 1024, 'x')}) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        // Messages are cleared on each pass, so the single message checked belongs to this load.
        dialogs.messages.clear();
        dialogs.openAnswers.push_back({file.string()});
        editor->btnLoadClick();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages.front().text, "The driver could not be loaded: The file \"" +
                                                     file.string() +
                                                     "\" holds no driver: it has no section [Driver]");
        EXPECT_EQ(Text("edBrand"), "Mine");
        EXPECT_DOUBLE_EQ(editor->Driver().Data.Qms, 4.0);
    }
}

// Values a driver file holds that cannot be used are named in one message after loading.
TEST_F(DriverEditorTest, UnusableValuesOfADriverAreNamedAfterLoading) {
    const std::filesystem::path file = drivers / "odd.bvd";
    {
        std::ofstream out(file, std::ios::binary);
        out << "[Driver]\nBrand=Odd\nFs=30\nVas=-0.05\nRe=nan\n";
    }
    dialogs.openAnswers.push_back({file.string()});
    editor->btnLoadClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().text,
              "Some values in \"" + file.string() +
                  "\" cannot be used and were not taken (a number reads as 0):\n"
                  "[Driver] Re = nan\n[Driver] Vas = -0.05");
    EXPECT_EQ(Text("edBrand"), "Odd");
    // The refused Vas reads as zero, while Fs and Brand from the same file are taken.
    EXPECT_EQ(editor->Driver().Data.Vas, 0.0);
}

// A data sheet whose Qts and Qms disagree derives a negative Qes: saved and loaded again, it is
// the same driver, and nothing is said about it.
TEST_F(DriverEditorTest, ADerivedNegativeQesIsSavedAndLoadedBackAsItWasWithoutAWord) {
    Edit("edBrand")->setText("Odd");
    Edit("edModel")->setText("Sheet");
    Enter("edQts", "0.5");
    Enter("edQms", "0.4");
    Enter("edFs", "30");
    // Qes follows as Qts·Qms/(Qms−Qts), that is 0.5·0.4/(0.4−0.5) = 0.2/−0.1 = −2.
    ASSERT_EQ(editor->Driver().Data.Qes, -2.0);
    const std::filesystem::path target = drivers / "Odd Sheet.bvd";
    dialogs.saveAnswers.push_back(target.string());
    editor->btnSaveClick();
    ASSERT_TRUE(std::filesystem::exists(target));
    // No consistency error is raised: the three values agree, even though one of them is negative.
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;

    dialogs.messageAnswers.push_back(platform::ButtonYes);
    editor->btnClearClick();
    dialogs.openAnswers.push_back({target.string()});
    editor->btnLoadClick();
    EXPECT_EQ(dialogs.messages.size(), 1u); // the question of Clear only
    EXPECT_EQ(editor->Driver().Data.Qes, -2.0);
    EXPECT_EQ(Text("edQes"), "-2.000");
    // The loaded Qes keeps its calculated state, so it shows in blue.
    EXPECT_EQ(Colour("edQes"), Calculated);
}

// Texts too long to lay out fast are shown cut and cannot be edited; every text, shown whole or
// cut, goes back into the file as it came, byte for byte, while the whole ones stay editable.
TEST_F(DriverEditorTest, LongTextsLoadShownCutAndSaveBackWhole) {
    std::string manyLines;
    // Many short lines reach a megabyte, so the comment is big but each line is short. This is the
    // case the first row contrasts with one single line of a megabyte.
    while (manyLines.size() < 1024 * 1024)
        manyLines += "Line " + std::to_string(manyLines.size()) + " of the comment\xA4";
    const struct {
        const char* name;
        std::string comment;
        bool commentWhole;
    } rows[] = {
        {"a megabyte on one line", std::string(1024 * 1024, 'c'), false},
        {"a megabyte of lines", manyLines, true},
    };
    const std::string brand(100000, 'b');
    const std::string model(1024 * 1024, 'm');
    const std::filesystem::path file = drivers / "long.bvd";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            // Brand and model lie beyond EditTextBound, while ProvidedBy is exactly at the bound,
            // to find the edge.
            out << "[Driver]\nBrand=" << brand << "\nModel=" << model
                << "\nManufacturer=Acme\nProvidedBy=" << std::string(EditTextBound, 'p')
                << "\nComment=" << row.comment << "\nFs=30\n";
        }
        dialogs.openAnswers.push_back({file.string()});
        editor->btnLoadClick();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
        auto* comment = editor->findChild<TFlatMemo*>("memoComment");
        for (const char* name : {"edBrand", "edModel"}) {
            auto* edit = editor->findChild<TFlatEdit*>(name);
            EXPECT_FALSE(edit->HoldsWholeText()) << name;
            EXPECT_TRUE(edit->isReadOnly()) << name;
            EXPECT_EQ(edit->text().size(), EditTextBound) << name;
        }
        // A text of exactly the bound is held whole and stays editable.
        EXPECT_EQ(Text("edUser"), QString(EditTextBound, 'p')) << "a name within the bound is held whole";
        EXPECT_FALSE(Edit("edUser")->isReadOnly());
        EXPECT_EQ(comment->HoldsWholeText(), row.commentWhole);
        EXPECT_EQ(comment->isReadOnly(), !row.commentWhole);
        // Each page of the editor is brought forward, so every field is laid out before saving.
        // Showing the cut texts must not change what goes back into the file.
        for (int page = 0; page < editor->findChild<QTabWidget*>()->count(); ++page)
            editor->findChild<QTabWidget*>()->setCurrentIndex(page);
        QCoreApplication::processEvents();

        // Saved untouched: every text as it was.
        const std::filesystem::path saved = drivers / "saved.bvd";
        dialogs.saveAnswers.push_back(saved.string());
        editor->btnSaveClick();
        ASSERT_TRUE(std::filesystem::exists(saved));
        // The huge brand and model still give a proposed name within 255 bytes.
        EXPECT_LE(dialogs.saves.back().fileName.size(), 255u);
        const platform::IniFile before(file);
        const platform::IniFile after(saved);
        for (const char* key : {"Brand", "Model", "Manufacturer", "ProvidedBy", "Comment"})
            EXPECT_TRUE(after.ReadString("Driver", key, "") == before.ReadString("Driver", key, "")) << key;

        // A whole field still takes what is typed, and the cut ones keep their texts.
        Type(Edit("edManufacturer"), "Maker");
        if (row.commentWhole) {
            comment->moveCursor(QTextCursor::End);
            comment->insertPlainText("!");
        }
        dialogs.saveAnswers.push_back(saved.string());
        editor->btnSaveClick();
        TDriverObject back;
        ASSERT_TRUE(LoadDriverFile(saved, back).ok);
        EXPECT_EQ(back.Data.Manufacturer, "Maker");
        EXPECT_TRUE(back.Data.Brand == brand);
        EXPECT_TRUE(back.Data.Model == model);
        TDriverObject loaded;
        ASSERT_TRUE(LoadDriverFile(file, loaded).ok);
        // The whole comment gains the typed "!". The cut one cannot be typed in and must come back
        // as it was loaded.
        EXPECT_TRUE(back.Data.Comment == loaded.Data.Comment + (row.commentWhole ? "!" : ""));
        std::filesystem::remove(saved);
    }
}

// Text copied from a data sheet holds characters that a plain-text view turns into others: a
// no-break space, a line or a paragraph separator. Saved untouched, a loaded comment goes back
// into the file as it was read, byte for byte; a keystroke elsewhere in it changes only itself.
TEST_F(DriverEditorTest, ACommentSavesBackAsItWasReadPlusWhatWasTyped) {
    const struct {
        const char* name;
        std::string stored;
        std::string saved; // its bytes as this program writes the text (UTF-8)
    } rows[] = {
        {"UTF-8", "Data\xC2\xA0sheet\xE2\x80\xA8line\xE2\x80\xA9paragraph\xA4next",
         "Data\xC2\xA0sheet\xE2\x80\xA8line\xE2\x80\xA9paragraph\xA4next"},
        {"Windows-1252", "Data\xA0sheet\xA4next", "Data\xC2\xA0sheet\xA4next"},
        {"blanks and empty lines inside", "two  blanks\ttab\xA4\xA4one more line",
         "two  blanks\ttab\xA4\xA4one more line"},
    };
    const std::filesystem::path file = drivers / "sheet.bvd";
    const std::filesystem::path saved = drivers / "saved.bvd";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << "[Driver]\nBrand=Acme\nModel=W8\nComment=" << row.stored << "\nFs=30\n";
        }
        dialogs.openAnswers.push_back({file.string()});
        editor->btnLoadClick();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
        dialogs.saveAnswers.push_back(saved.string());
        editor->btnSaveClick();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
        // A save straight after loading must give back the comment as it was read.
        EXPECT_EQ(platform::IniFile(saved).ReadString("Driver", "Comment", ""), row.saved);

        auto* comment = editor->findChild<TFlatMemo*>("memoComment");
        comment->moveCursor(QTextCursor::End);
        QTest::keyClicks(comment, "!");
        dialogs.saveAnswers.push_back(saved.string());
        editor->btnSaveClick();
        // A keystroke at the end adds only itself; the characters a plain-text view would change
        // stay as they were.
        EXPECT_EQ(platform::IniFile(saved).ReadString("Driver", "Comment", ""), row.saved + "!");
    }
}

// The driver editor and the project window take a text back from their memo by the same rule.
TEST_F(DriverEditorTest, ACommentTakenBackIsTheTextItWasShownPlusWhatWasTyped) {
    auto* comment = editor->findChild<TFlatMemo*>("memoComment");
    for (const auto& row : heldtexts::MultiLineTexts()) {
        SCOPED_TRACE(row.name);
        TDriverObject shown;
        // The shown driver is a copy of the editor's own driver with only its comment replaced.
        shown.Assign(editor->Driver());
        shown.Data.Comment = row.text;
        editor->ShowDriver(shown);
        comment->moveCursor(QTextCursor::End);
        QTest::keyClicks(comment, "!");
        // FieldsToDriver takes the fields back without a save, so the comment is compared as the
        // editor holds it.
        editor->FieldsToDriver();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
        EXPECT_EQ(editor->Driver().Data.Comment, row.text + "!");
    }
}

// Separators kept in a comment stay through the edits that leave them be, down to the bytes
// saved, beside line breaks too; a break the user makes is the file's line break. '#' in a row
// stands for the separator.
TEST_F(DriverEditorTest, ACommentKeepsItsSeparatorsThroughEditsBesideThem) {
    auto* comment = editor->findChild<TFlatMemo*>("memoComment");
    // Places the memo's cursor at a character position. Positions count the separator as one
    // character, as the document does.
    const auto at = [comment](int position) {
        QTextCursor cursor(comment->document());
        cursor.setPosition(position);
        comment->setTextCursor(cursor);
    };
    const struct {
        const char* name;
        std::string stored;
        std::function<void()> edit;
        std::string saved;
    } rows[] = {
        {"Enter on the empty line between two", "One##Three",
         [&] {
             // "One##Three": "One" takes positions 0 to 2 and the first separator is at 3, so
             // position 4 is the empty line between the two separators.
             at(4);
             QTest::keyClick(comment, Qt::Key_Return);
         },
         "One#\xA4#Three"},
        {"Shift+Enter", "One#Two",
         [&] {
             comment->moveCursor(QTextCursor::End);
             QTest::keyClick(comment, Qt::Key_Return, Qt::ShiftModifier);
         },
         "One#Two\xA4"},
        {"a deleted separator undone", "One#Two",
         [&] {
             at(4);
             QTest::keyClick(comment, Qt::Key_Backspace);
             comment->undo();
         },
         "One#Two"},
        {"a word dragged past two", "word One##Three",
         [&] {
             // As the memo's drop does it: one edit takes the word away and inserts it as plain
             // text where it fell.
             QTextCursor insertion(comment->document());
             // In "word One##Three", position 10 is just before "Three". The word and its blank,
             // positions 0 to 5, are removed, the insertion cursor moves back with the text, and
             // the result is "One##word Three".
             insertion.setPosition(10);
             insertion.beginEditBlock();
             QTextCursor word(comment->document());
             word.setPosition(5, QTextCursor::KeepAnchor);
             const QString dragged = word.selection().toPlainText();
             word.removeSelectedText();
             insertion.insertFragment(QTextDocumentFragment::fromPlainText(dragged));
             insertion.endEditBlock();
         },
         "One##word Three"},
        {"a line deleted with the line break after it", "One#Two\xA4Three",
         [&] {
             // Position 5 lies inside "Two". Home goes to the start of that line, Shift+Down
             // selects down to the start of the next one, and Delete removes the line together
             // with the break or separator after it.
             at(5);
             QTest::keyClick(comment, Qt::Key_Home);
             QTest::keyClick(comment, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(comment, Qt::Key_Delete);
         },
         "One#Three"},
        {"a line deleted with the separator after it", "One\xA4Two#Three",
         [&] {
             at(5);
             QTest::keyClick(comment, Qt::Key_Home);
             QTest::keyClick(comment, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(comment, Qt::Key_Delete);
         },
         "One\xA4Three"},
        {"Backspace after an empty line between a separator and a line break", "One#\xA4Three",
         [&] {
             // Position 5 is just after the break that follows the separator. Backspace removes
             // only that break and leaves the separator in place.
             at(5);
             QTest::keyClick(comment, Qt::Key_Backspace);
         },
         "One#Three"},
    };
    const std::filesystem::path file = drivers / "kept.bvd";
    const std::filesystem::path saved = drivers / "saved.bvd";
    // U+2029 and U+2028 are given in their UTF-8 bytes, and every row runs once with each of them.
    for (const std::string separator : {"\xE2\x80\xA9", "\xE2\x80\xA8"}) {
        const auto with = [&separator](std::string text) {
            // Replaces every "#" in the row with the separator being tried; a row without "#" is
            // returned unchanged.
            for (std::size_t mark; (mark = text.find('#')) != std::string::npos;)
                text.replace(mark, 1, separator);
            return text;
        };
        for (const auto& row : rows) {
            // The last byte tells the two separators apart in the trace.
            SCOPED_TRACE(std::string(row.name) + (separator.back() == '\xA9' ? ", U+2029" : ", U+2028"));
            {
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out << "[Driver]\nBrand=Acme\nModel=W8\nComment=" << with(row.stored) << "\nFs=30\n";
            }
            dialogs.openAnswers.push_back({file.string()});
            editor->btnLoadClick();
            ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
            row.edit();
            dialogs.saveAnswers.push_back(saved.string());
            editor->btnSaveClick();
            ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
            // The saved comment is compared with the expected row after the same replacement of
            // "#".
            EXPECT_EQ(platform::IniFile(saved).ReadString("Driver", "Comment", ""), with(row.saved));
        }
    }
}

// A profile file drops the blanks around a value when it is read; the editor drops them where a
// text is entered, so that what it shows, the proposed file name, the database's list and a
// reload all give the same name.
TEST_F(DriverEditorTest, BlanksAroundATextAreDroppedWhereItIsEntered) {
    TC.UserName = " me ";
    dialogs.messageAnswers.push_back(platform::ButtonYes);
    editor->btnClearClick();
    // Clear fills in the user name without its blanks.
    EXPECT_EQ(Text("edUser"), "me");
    TypeAndLeave(Edit("edManufacturer"), " Maker ");
    TypeAndLeave(Edit("edBrand"), "Acme ");
    EXPECT_EQ(Text("edManufacturer"), "Maker");
    EXPECT_EQ(Text("edBrand"), "Acme");
    auto* comment = editor->findChild<TFlatMemo*>("memoComment");
    comment->setFocus();
    // Blanks before the first line and after the last one are dropped when the memo is left;
    // blanks inside a line are kept.
    QTest::keyClicks(comment, "  indented");
    QTest::keyClick(comment, Qt::Key_Return);
    QTest::keyClicks(comment, "second  ");
    Leave(comment);
    EXPECT_EQ(comment->toPlainText(), "indented\nsecond");
    // Saved straight from the field: the save takes the entry as leaving would.
    Type(Edit("edModel"), "W30 ");
    Enter("edFs", "30");
    dialogs.saveAnswers.push_back((drivers / "Acme W30.bvd").string());
    editor->btnSaveClick();
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves.front().fileName, "Acme W30.bvd");
    EXPECT_EQ(Text("edModel"), "W30");

    std::vector<std::string> names;
    DriverDatabase.GetDriverList(names);
    EXPECT_EQ(names, std::vector<std::string>{"Acme W30"});
    TDriverObject stored;
    DriverDatabase.LoadDriver("Acme W30", stored);
    const TDriverData& held = editor->Driver().Data;
    // Each text must agree three ways: in the reloaded file, on screen, and in the driver the
    // editor holds. The held comment joins its lines with "\r\n", while the memo shows them with
    // "\n".
    for (const auto& [name, reloaded, shown, value] :
         {std::tuple{"Manufacturer", stored.Data.Manufacturer, "Maker", held.Manufacturer},
          {"Brand", stored.Data.Brand, "Acme", held.Brand},
          {"Model", stored.Data.Model, "W30", held.Model},
          {"ProvidedBy", stored.Data.ProvidedBy, "me", held.ProvidedBy},
          {"Comment", stored.Data.Comment, "indented\r\nsecond", held.Comment}}) {
        EXPECT_EQ(reloaded, shown) << name;
        EXPECT_EQ(value, shown) << name;
    }
}

TEST_F(DriverEditorTest, AFailedWriteSaysWhyAndWritesNothing) {
    Enter("edFs", "30");
    // The folder does not exist, so the write fails; the dialog itself answered with a path.
    dialogs.saveAnswers.push_back((folder.path() / "no such folder" / "x.bvd").string());
    editor->btnSaveClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().kind, platform::MessageKind::Error);
    EXPECT_NE(dialogs.messages.front().text.find("not saved"), std::string::npos);
    // A failed write does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no such folder"));
}

TEST_F(DriverEditorTest, SeriesAndParallelRescaleForceFactorAndResistance) {
    auto* connection = editor->findChild<QComboBox*>("edConMode");
    Enter("edRe", "4");
    Enter("edBL", "10");
    // One voice coil: the switch is refused and the combo shows the connection in force.
    connection->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only on user action, so the signal
    // is emitted by hand as a choice made by the user.
    emit connection->activated(1);
    // With a single voice coil there is nothing to connect, so the combo goes back to the
    // connection in force.
    EXPECT_EQ(connection->currentIndex(), 0);
    EXPECT_EQ(editor->Driver().Data.VCCon, 1);

    Enter("edNumVC", "2");
    Enter("edFs", "30");
    Enter("edMms", "0.02");
    const double qes = editor->Driver().Data.Qes;
    ASSERT_GT(qes, 0);
    connection->setCurrentIndex(1);
    emit connection->activated(1);
    EXPECT_EQ(editor->Driver().Data.VCCon, 2);
    // Going from 1 to 2 doubles BL, 10 to 20, and multiplies Re by four, 4 to 16.
    EXPECT_EQ(Text("edBL"), "20.00000");
    EXPECT_EQ(Text("edRe"), "16.000");
    // The derived values follow the connection: Qes = 2π·Fs·Mms·Re/BL² stays the same.
    EXPECT_NEAR(editor->Driver().Data.Qes, qes, 1e-12);
    // The mechanical resistance BL²/Re gives 100/4 = 25 before and 400/16 = 25 after; the ratio,
    // like Qes, does not change.
    EXPECT_NEAR(editor->Driver().Data.Rme, 400.0 / 16.0, 1e-12);

    connection->setCurrentIndex(0);
    emit connection->activated(0);
    EXPECT_EQ(editor->Driver().Data.VCCon, 1);
    EXPECT_EQ(Text("edBL"), "10.00000");
    // Switching back halves BL and divides Re by four, so the values typed at first return
    // exactly.
    EXPECT_EQ(Text("edRe"), "4.000");
}

TEST_F(DriverEditorTest, ClearAsksFirst) {
    Edit("edBrand")->setText("Keep");
    Enter("edFs", "30");
    // No keeps the fields.
    dialogs.messageAnswers.push_back(platform::ButtonNo);
    editor->btnClearClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().text, "Do you really want to clear all fields?");
    EXPECT_EQ(dialogs.messages.front().buttons, platform::ButtonYes | platform::ButtonNo);
    EXPECT_EQ(Text("edBrand"), "Keep");
    EXPECT_EQ(Text("edFs"), "30.00");

    dialogs.messageAnswers.push_back(platform::ButtonYes);
    editor->btnClearClick();
    EXPECT_EQ(Text("edBrand"), "");
    EXPECT_EQ(Text("edFs"), "0.00");
    // A cleared editor fills in the user name again from the configuration, "tester", and every
    // parameter state goes back to empty.
    EXPECT_EQ(Text("edUser"), "tester");
    EXPECT_EQ(editor->Driver().Data.ParState, EmptyParState());
}

TEST_F(DriverEditorTest, ShowingTheEditorAgainKeepsWhatWasTyped) {
    Edit("edBrand")->setText("Typed");
    Enter("edFs", "30");
    // Minimizing, restoring, hiding and showing again must not reset the fields.
    editor->showMinimized();
    editor->showNormal();
    editor->hide();
    editor->show();
    EXPECT_EQ(Text("edBrand"), "Typed");
    EXPECT_EQ(Text("edFs"), "30.00");
}

TEST_F(DriverEditorTest, UnitChoiceIsRememberedForTheNextEditor) {
    Enter("edFs", "31.5");
    auto* label = editor->findChild<QLabel*>("lblFs");
    // A click on the unit label moves Fs from Hz to kHz. The value stays 31.5 Hz and is shown as
    // 0.03150 kHz, with the five decimals of that unit.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), "kHz");
    EXPECT_EQ(Text("edFs"), "0.03150");
    EXPECT_DOUBLE_EQ(editor->Driver().Data.Fs, 31.5);

    // The record of "edFs" in the unit file holds row 1.
    const std::string units = FileText(folder.path() / "UNITINDEX.DAT");
    // The unit file is a sequence of 260-byte records. Each one holds a length byte, then the
    // field's name from byte 1, and the chosen row at byte 256.
    ASSERT_EQ(units.size() % 260, 0u);
    bool found = false;
    for (std::size_t at = 0; at < units.size(); at += 260) {
        const auto length = static_cast<unsigned char>(units[at]);
        if (units.substr(at + 1, length) == "edFs") {
            found = true;
            EXPECT_EQ(units[at + 256], 1);
        }
    }
    EXPECT_TRUE(found);

    // F4 in the field cycles too, and so does Space on the label (it takes the focus by Tab).
    QTest::keyClick(Edit("edFs"), Qt::Key_F4);
    // F4 moves the unit on from kHz, back to Hz.
    EXPECT_EQ(label->text(), "Hz");
    EXPECT_EQ(label->focusPolicy(), Qt::TabFocus);
    QTest::keyClick(label, Qt::Key_Space);
    EXPECT_EQ(label->text(), "kHz");

    delete editor.data();
    editor = new TfrmDriverEditor;
    // A new editor reads the kHz choice from the unit file. Its empty Fs is shown in kHz as
    // "0.00000".
    EXPECT_EQ(editor->findChild<QLabel*>("lblFs")->text(), "kHz");
    EXPECT_EQ(Text("edFs"), "0.00000");
}

struct RefusedEntry {
    const char* edit;
    // Typed first so that a known value is in the field and the driver before the refused entry.
    const char* before; // typed first, accepted
    const char* typed;
    const char* shown; // what the field shows afterwards
};

class DriverEditorRefusalTest : public DriverEditorTest,
                                public ::testing::WithParamInterface<RefusedEntry> {};

TEST_P(DriverEditorRefusalTest, RestoresTheLastValueAndSaysWhy) {
    const RefusedEntry& entry = GetParam();
    Enter(entry.edit, entry.before);
    // The shown text is recorded after the first entry, so the refusal must restore exactly that
    // formatting.
    const std::string stored = Text(entry.edit).toStdString();
    Enter(entry.edit, entry.typed);
    EXPECT_EQ(Text(entry.edit), entry.shown);
    EXPECT_EQ(Text(entry.edit).toStdString(), stored);
    // A refusal says why with a single warning.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().kind, platform::MessageKind::Warning);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DriverEditorRefusalTest,
    ::testing::Values(RefusedEntry{"edFs", "30", "-5", "30.00"}, RefusedEntry{"edQms", "4", "-0.1", "4.000"},
                      RefusedEntry{"edC", "343", "", "343.00"}, RefusedEntry{"edC", "343", "0", "343.00"},
                      RefusedEntry{"edRoo", "1.2", "-1", "1.20000"}, RefusedEntry{"edNumVC", "2", "0", "2"},
                      RefusedEntry{"edNumVC", "2", "-3", "2"},
                      // More voice coils than a driver file reads back.
                      RefusedEntry{"edNumVC", "2", "1001", "2"}));

// A value above the largest usable value is refused when the entry ends, by Enter or by Tab, with
// a message that names the field and the limit in the unit the field shows, as the project window
// refuses one; the value entered before comes back, and the driver keeps it.
TEST_F(DriverEditorTest, AValueAboveTheLargestUsableValueIsRefusedWithTheLimit) {
    editor->activateWindow();
    // Key clicks reach the field only in an active window, so the test waits for it for up to ten
    // seconds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor, 10000));
    auto* pages = editor->findChild<QTabWidget*>("pgDriverData");
    const struct {
        const char* edit;
        int unit; // row of the field's unit
        const char* before;
        const char* typed;
        Qt::Key end;
        const char* message; // null: taken
    } cases[] = {
        {"edFs", 0, "30", "1e300", Qt::Key_Tab, "Fs must not be greater than 1E9 Hz."},
        {"edFs", 0, "30", "99999999999", Qt::Key_Return, "Fs must not be greater than 1E9 Hz."},
        {"edFs", 1, "0.03", "1000000.01", Qt::Key_Tab, "Fs must not be greater than 1000000 kHz."},
        {"edFs", 0, "30", "-5", Qt::Key_Return, "Fs cannot be negative."},
        {"edFs", 0, "30", "1E9", Qt::Key_Tab, nullptr},
        {"edVas", 1, "50", "1e13", Qt::Key_Return, "Vas must not be greater than 1E12 l."},
        {"edQts", 0, "0.4", "2e9", Qt::Key_Tab, "Qts must not be greater than 1E9."},
        {"edC", 0, "343", "1e10", Qt::Key_Return, "c must not be greater than 1E9 m/s."},
        {"edC", 0, "343", "0", Qt::Key_Tab, "c must be greater than 0."},
        // The nominal diameter derives nothing when left, and is judged all the same.
        {"eddia", 1, "200", "1e13", Qt::Key_Tab, "Dia must not be greater than 1E12 mm."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        const TDriverFieldBinding* binding = FindDriverField(c.edit);
        ASSERT_NE(binding, nullptr);
        // The unit row is stored before the first value is entered, so "0.03" in row 1 means 0.03
        // kHz. Row 0 is stored back at the end of each case, so the next case starts in its own
        // row.
        TUnitStore::Instance().Store(c.edit, c.unit);
        // The field's page is brought forward, so the field can take focus and keys.
        pages->setCurrentIndex(static_cast<int>(binding->page));
        QLineEdit* edit = Edit(c.edit);
        Enter(c.edit, c.before);
        const double stored = editor->Driver().Data.*binding->value;
        dialogs.messages.clear();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        // Both Tab and Return end the entry, and each ending must judge the value.
        QTest::keyClick(edit, c.end);
        if (c.message != nullptr) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages.front().text, c.message);
            EXPECT_EQ(dialogs.messages.front().kind, platform::MessageKind::Warning);
            // The restored text is the stored value formatted in the field's unit, as the editor
            // shows it.
            EXPECT_EQ(Text(c.edit).toStdString(), Val2Str(binding->kind, c.unit, stored));
            EXPECT_EQ(editor->Driver().Data.*binding->value, stored);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            // Exactly 1E9 is taken, since the limit itself is usable, and the driver holds the
            // parsed value.
            EXPECT_EQ(editor->Driver().Data.*binding->value, Str2Val(c.typed, binding->kind, c.unit).Value);
        }
        TUnitStore::Instance().Store(c.edit, 0);
    }
}

// Save judges the entry in progress too: a value above the limit is named, and no file is offered.
TEST_F(DriverEditorTest, SaveRefusesAValueAboveTheLargestUsableValue) {
    Enter("edFs", "30");
    // The entry is typed and not ended, so only Save can judge it.
    Type(Edit("edFs"), "1e300");
    editor->btnSaveClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().text, "Fs must not be greater than 1E9 Hz.");
    EXPECT_TRUE(dialogs.saves.empty());
    // After the refusal the field shows the stored 30 again, and no save dialog was opened.
    EXPECT_EQ(Text("edFs"), "30.00");
    EXPECT_EQ(editor->Driver().Data.Fs, 30.0);
}

TEST_F(DriverEditorTest, EmptyingAParameterMakesItUnknownAndTextIsRefused) {
    Enter("edFs", "30");
    // An emptied field means not known: Fs becomes zero and not determined, without a message.
    Enter("edFs", "");
    EXPECT_EQ(editor->Driver().Data.Fs, 0.0);
    EXPECT_EQ(editor->Driver().Data.ParState[DriverPar::Fs], ParNotDetermined);
    EXPECT_TRUE(dialogs.messages.empty());

    Enter("edFs", "30");
    Enter("edFs", "thirty");
    EXPECT_EQ(Text("edFs"), "30.00");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Text that is not a number is refused with a message naming the field in quotes.
    EXPECT_EQ(dialogs.messages.front().text, "\"Fs\": Can't convert floating point number");

    // Typed and read by Save without leaving the field: the same message, and nothing saved.
    dialogs.messages.clear();
    Edit("edFs")->setText("thirty");
    // setText clears the modified flag, so it is set again, so that Save treats the text as a
    // typed entry waiting to be taken.
    Edit("edFs")->setModified(true);
    editor->btnSaveClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().text, "\"Fs\": Can't convert floating point number");
    EXPECT_EQ(editor->Driver().Data.Fs, 30.0);
}

TEST_F(DriverEditorTest, TheErrorListsHelpSaysSoWhenHelpIsNotBuilt) {
    Enter("edQms", "4");
    Enter("edQes", "0.4");
    Enter("edQts", "0.5");
    // A Qts that disagrees with Qms and Qes opens the error list.
    editor->btnSaveClick();
    ASSERT_NE(frmParErrors, nullptr);
    EXPECT_EQ(frmParErrors->windowTitle(), "Parameter error list");
    // Without built help, the help button says so in an information message.
    frmParErrors->findChild<QPushButton*>("btnHelpPE")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, platform::MessageKind::Information);
    QPointer<TfrmParErrors> list = frmParErrors;
    list->findChild<QPushButton*>("btnOK")->click();
    // OK deletes the list later; delivering the deferred deletions lets the QPointer and the
    // global pointer be seen as cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(frmParErrors, nullptr);
}

TEST_F(DriverEditorTest, ThePictureHandsOutACopyOfTheEditedDriver) {
    Edit("edBrand")->setText("Drag");
    Enter("edFs", "30");
    const std::unique_ptr<QMimeData> data = editor->MakeDragObject();
    const TBV_DragObject* drag = TBV_DragObject::From(data.get());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->Source(), editor.data());
    EXPECT_DOUBLE_EQ(drag->Driver().Data.Fs, 30.0);
    // The drag object carries a copy of the driver, at another address, so a drop elsewhere cannot
    // change the driver being edited.
    EXPECT_NE(&drag->Driver(), &editor->Driver());
}

// A number typed and not yet entered (no Tab, no Enter) is what Save and the close question save;
// a refused one is said and keeps the window; a save leaves nothing typed behind to lose.
TEST_F(DriverEditorTest, SaveAndCloseTakeTheNumberStillBeingTyped) {
    struct Case {
        const char* name;
        // When closing, the queued Yes answers the question of whether to save, and the save
        // dialog then takes the queued path.
        bool closing; // Close, answered Yes; else Save
        const char* typed;
        bool taken;
    };
    const Case cases[] = {
        {"save", false, "31.5", true},
        {"close", true, "31.5", true},
        {"save refused", false, "-1", false},
        {"close refused", true, "-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete editor.data();
        // Each case starts with a new editor, so no value or answer from the previous case
        // remains.
        editor = new TfrmDriverEditor;
        editor->show();
        dialogs.messages.clear();
        dialogs.saves.clear();
        const std::filesystem::path target = drivers / (std::string(c.name) + ".bvd");
        Edit("edFs")->setFocus();
        ASSERT_EQ(editor->focusWidget(), Edit("edFs"));
        Type(Edit("edFs"), c.typed);
        if (c.closing)
            dialogs.messageAnswers.push_back(platform::ButtonYes);
        dialogs.saveAnswers.push_back(target.string());
        if (c.closing)
            editor->btnCloseClick();
        else
            editor->btnSaveClick();
        // Delivers the deferred deletion, so a closed editor is really deleted and the QPointer
        // reads as null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!c.taken) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].kind, platform::MessageKind::Warning);
            EXPECT_TRUE(dialogs.saves.empty());
            ASSERT_FALSE(editor.isNull());
            EXPECT_EQ(editor->Driver().Data.Fs, 0.0);
            // The answers a refusal left unused are dropped, or the next case would take them.
            dialogs.saveAnswers.clear();
            dialogs.messageAnswers.clear();
            continue;
        }
        ASSERT_EQ(dialogs.saves.size(), 1u);
        TDriverObject stored;
        ASSERT_TRUE(LoadDriverFile(target, stored));
        EXPECT_DOUBLE_EQ(stored.Data.Fs, 31.5);
        // Closing after the save deletes the editor; a plain Save keeps it open.
        EXPECT_EQ(editor.isNull(), c.closing);
        if (c.closing)
            continue;
        // Saved: leaving the field keeps the value and closing asks nothing.
        Leave(Edit("edFs"));
        EXPECT_DOUBLE_EQ(editor->Driver().Data.Fs, 31.5);
        EXPECT_TRUE(editor->close());
        // After a save nothing is left unsaved, so closing asks nothing.
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(DriverEditorTest, ADroppedDriverIsShownAndClosingAsksBeforeItIsLost) {
    TDriverObject dropped;
    dropped.Data.Brand = "Dropped";
    dropped.Data.Qts = 0.35;
    dropped.Data.ParState[DriverPar::Qts] = ParEntered;
    editor->ShowDriver(dropped);
    EXPECT_EQ(Text("edBrand"), "Dropped");
    EXPECT_EQ(Text("edQts"), "0.350");
    // A dropped driver keeps its parameter states, so the entered Qts shows in green.
    EXPECT_EQ(Colour("edQts"), Entered);

    // Cancel keeps the window open along with the dropped driver.
    dialogs.messageAnswers.push_back(platform::ButtonCancel);
    EXPECT_FALSE(editor->close());
    ASSERT_FALSE(editor.isNull());
    // No closes without saving, and the window is deleted once the deferred deletion is delivered.
    dialogs.messageAnswers.push_back(platform::ButtonNo);
    EXPECT_TRUE(editor->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    // Closing also clears the global pointer to the editor.
    EXPECT_EQ(frmDriverEditor, nullptr);
}

} // namespace
