/*
 * Runs the signal generator window. The controls feed frequencies, mode and attenuation into
 * engine_, which plays through a wave device and answers through hooks set in FormCreate. Start
 * toggles playback, and the device's start and stop hooks swap between PlayingLayout, which locks
 * most controls, and IdleLayout, which applies the mode's rules again. A frequency is committed by
 * Enter, an up-down step, leaving the edit for another generator control, the joystick timer or
 * the plot cursor. Each commit runs through CommitFrequency and the clamping in edF1Change or
 * edF2Change. The window also keeps its MDI frame fixed and on the desktop grid.
 */
#include "siggen/SGener.h"

#include "platform/MdiFrame.h"

#include "flatctl/TFlatCheckBoxUnit.h"
#include "flatctl/TFlatComboBoxUnit.h"
#include "flatctl/TFlatEditUnit.h"
#include "help/HelpContexts.h"
#include "platform/Dialogs.h"
#include "platform/FocusExit.h"
#include "shell/Settings.h"
#include "siggen/SignalControls.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Hands the message to the application's dialog service, parented to the given widget.
void ShowMessage(platform::MessageKind kind, const QString& text, QWidget* parent) {
    platform::MessageRequest request;
    request.kind = kind;
    request.text = text.toStdString();
    request.parent = parent;
    platform::AppDialogs().Message(request);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TUpDown::TUpDown(QLineEdit* buddy, int minimum, int maximum, int increment, int position, bool arrowKeys,
                 QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)),
      minimum_(minimum), maximum_(maximum), increment_(increment), position_(position) {
    // No margins or spacing, so the two arrows touch and together match the edit's height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Half the edit's height each, so the pair stands beside the edit as one control.
    const int half = std::max(8, buddy->sizeHint().height() / 2);
    // At least 8 pixels each: an edit with a hint height of 30 gives 15-pixel buttons, 22 wide. No
    // focus, so Tab skips them and the edit keeps the keyboard; auto-repeat keeps stepping while a
    // button is held.
    for (QToolButton* button : {up_, down_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setFixedSize(half * 3 / 2, half);
        layout->addWidget(button);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // Two pairs on the window: each says whose value it steps.
    QString owner = buddy->accessibleName();
    if (owner.endsWith(QLatin1Char(':')))
        owner.chop(1);
    // The accessible name drops a trailing colon: "Frequency:" gives "Frequency up" and "Frequency
    // down".
    up_->setAccessibleName(owner + QStringLiteral(" up"));
    down_->setAccessibleName(owner + QStringLiteral(" down"));
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    // Up and Down in the edit step the value only when asked for; the window asks for this on the
    // second edit alone.
    if (arrowKeys)
        buddy->installEventFilter(this);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // Ignored while disabled, so the keys do nothing while PlayingLayout locks the pair. When
    // handled, the key is consumed.
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Starts from the edit's text when it reads as a number, rounded and held in range, and otherwise
// from the last position, which then overwrites the text. Example with range 10..20000 and step
// 100: text 150.4 goes up to 250, and text 19950 goes up to 20000. Changed is emitted even when
// the value did not move.
void TUpDown::Step(int direction) {
    int current = position_;
    if (const auto typed = ReadFrequencyText(buddy_->text().toStdString()))
        current = static_cast<int>(std::nearbyint(std::clamp(*typed, double(minimum_), double(maximum_))));
    position_ = std::clamp(current + direction * increment_, minimum_, maximum_);
    buddy_->setText(QString::number(position_));
    emit Changed();
}

// ---------------------------------------------------------------------------------------------

TfrmSGenerator::TfrmSGenerator(QWidget* parent) : QWidget(parent), joystick_(&platform::AppJoystick()) {
    setObjectName(QStringLiteral("frmSGenerator"));
    setWindowTitle(QStringLiteral("Signal generator"));
    setProperty("helpContext", HelpContext::SignalGenerator);
    // Deleted on close, so the destructor runs every time the window closes.
    setAttribute(Qt::WA_DeleteOnClose);

    // EngineModeForIndex, IsSweepIndex and kModeIndexNormal all read the current index, so they
    // depend on the order of these items.
    auto* mode = new TFlatComboBox(this);
    mode->SetStyle(TFlatComboBox::csDropDownList);
    cbMode_ = mode;
    cbMode_->setObjectName(QStringLiteral("cbMode"));
    cbMode_->addItems({QStringLiteral("Normal"), QStringLiteral("Slow sweep"), QStringLiteral("Fast sweep"),
                       QStringLiteral("White noise")});
    auto* lblMode = new QLabel(QStringLiteral("Output mode:"), this);
    lblMode->setBuddy(cbMode_);
    cbMode_->setAccessibleName(lblMode->text());

    // The texts 100 and 10000 match what FormCreate gives the engine and the up-downs' start
    // positions.
    edF1_ = new TFlatEdit(QStringLiteral("100"), this);
    edF1_->setObjectName(QStringLiteral("edF1"));
    edF2_ = new TFlatEdit(QStringLiteral("10000"), this);
    edF2_->setObjectName(QStringLiteral("edF2"));
    for (QLineEdit* edit : {edF1_, edF2_}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setMaxLength(12);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000.0")) + 12);
        // Both edits are filtered so that typed text is committed when the focus leaves for
        // another control of this window.
        edit->installEventFilter(this);
    }
    auto* lblF1 = new QLabel(QStringLiteral("Frequency:"), this);
    lblF1->setBuddy(edF1_);
    auto* lblF2 = new QLabel(QStringLiteral("to"), this);
    lblF2->setBuddy(edF2_);
    edF1_->setAccessibleName(lblF1->text());
    edF2_->setAccessibleName(QStringLiteral("Frequency to"));
    // Both pairs run from 10 to 20000 in steps of 100; only the second also takes Up and Down in
    // its edit.
    upDown1_ = new TUpDown(edF1_, 10, 20000, 100, 100, false, this);
    upDown1_->setObjectName(QStringLiteral("UpDown1"));
    upDown2_ = new TUpDown(edF2_, 10, 20000, 100, 10000, true, this);
    upDown2_->setObjectName(QStringLiteral("UpDown2"));
    auto* lblHz = new QLabel(QStringLiteral("Hz"), this);

    cbGetFromCursor_ = new TFlatCheckBox(QStringLiteral("Get frequency from cursor"), this);
    cbGetFromCursor_->setObjectName(QStringLiteral("cbGetFromCursor"));
    cbGetFromCursor_->setToolTip(
        QStringLiteral("Check this to get signal generator frequency from plot window cursor."));
    chkJoyMode_ = new TFlatCheckBox(QStringLiteral("Joystick mode"), this);
    chkJoyMode_->setObjectName(QStringLiteral("chkJoyMode"));

    panel4_ = new QFrame(this);
    panel4_->setObjectName(QStringLiteral("Panel4"));
    panel4_->setFrameShape(QFrame::StyledPanel);
    auto* lblAtt = new QLabel(QStringLiteral("Attenuation:"), panel4_);
    tbAtt_ = new QSlider(Qt::Vertical, panel4_);
    tbAtt_->setObjectName(QStringLiteral("tbAtt"));
    // 0 to 45 dB: one step per arrow key, and three per page and per tick.
    tbAtt_->setRange(0, 45);
    tbAtt_->setPageStep(3);
    tbAtt_->setSingleStep(1);
    tbAtt_->setTickInterval(3);
    tbAtt_->setTickPosition(QSlider::TicksBothSides);
    // 0 dB, the loudest, at the top.
    tbAtt_->setInvertedAppearance(true);
    tbAtt_->setInvertedControls(true);
    tbAtt_->setMinimumHeight(120);
    tbAtt_->setAccessibleName(lblAtt->text());
    lblAtt->setBuddy(tbAtt_);
    edAtt_ = new TFlatEdit(panel4_);
    edAtt_->setObjectName(QStringLiteral("edAtt"));
    // Read-only and out of the tab order: it only shows the slider value.
    edAtt_->setReadOnly(true);
    edAtt_->setFocusPolicy(Qt::NoFocus);
    edAtt_->setAlignment(Qt::AlignRight);
    edAtt_->setFixedWidth(edAtt_->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 14);
    edAtt_->setAccessibleName(QStringLiteral("Attenuation in dB"));
    auto* lblDb = new QLabel(QStringLiteral("dB"), panel4_);
    auto* panelLayout = new QVBoxLayout(panel4_);
    panelLayout->addWidget(lblAtt, 0, Qt::AlignHCenter);
    panelLayout->addWidget(tbAtt_, 1, Qt::AlignHCenter);
    auto* attRow = new QHBoxLayout;
    attRow->addWidget(edAtt_);
    attRow->addWidget(lblDb);
    panelLayout->addLayout(attRow);

    btnStart_ = new QPushButton(QStringLiteral("Start"), this);
    btnStart_->setObjectName(QStringLiteral("btnStart"));
    // Wide enough for either caption, so the button keeps its size while it reads STOP.
    btnStart_->setMinimumWidth(btnStart_->fontMetrics().horizontalAdvance(QStringLiteral("STOP")) + 48);
    btnExit_ = new QPushButton(QStringLiteral("Close"), this);
    btnExit_->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* button : {btnStart_, btnExit_})
        button->setAutoDefault(false);

    auto* controls = new QGridLayout;
    controls->addWidget(lblMode, 0, 0);
    controls->addWidget(cbMode_, 0, 1, 1, 6);
    controls->addWidget(lblF1, 1, 0);
    controls->addWidget(edF1_, 1, 1);
    controls->addWidget(upDown1_, 1, 2);
    controls->addWidget(lblF2, 1, 3);
    controls->addWidget(edF2_, 1, 4);
    controls->addWidget(upDown2_, 1, 5);
    controls->addWidget(lblHz, 1, 6);
    controls->addWidget(cbGetFromCursor_, 2, 0, 1, 7);
    controls->addWidget(chkJoyMode_, 3, 0, 1, 7);
    controls->setRowStretch(4, 1);
    controls->setHorizontalSpacing(4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart_);
    buttons->addWidget(btnExit_);
    controls->addLayout(buttons, 5, 0, 1, 7);

    auto* top = new QHBoxLayout(this);
    top->addLayout(controls, 1);
    top->addWidget(panel4_);
    // A single-line border: the window keeps the size its contents need.
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cbMode_, edF1_);
    setTabOrder(edF1_, edF2_);
    setTabOrder(edF2_, cbGetFromCursor_);
    setTabOrder(cbGetFromCursor_, chkJoyMode_);
    setTabOrder(chkJoyMode_, tbAtt_);
    setTabOrder(tbAtt_, btnStart_);
    setTabOrder(btnStart_, btnExit_);

    timerJoyMode_ = new QTimer(this);
    timerJoyMode_->setObjectName(QStringLiteral("timerJoyMode"));
    // Polls every 100 ms. It is started only by chkJoyModeClick, and stopped there, by a failed
    // read and by closeEvent.
    timerJoyMode_->setInterval(100);

    // activated fires only on a user's choice, so the setCurrentIndex in FormCreate does not reach
    // cbModeChange; FormCreate calls it directly.
    connect(cbMode_, &QComboBox::activated, this, [this] { cbModeChange(); });
    // Enter commits here; the up-downs and the focus-out filter end in these same handlers.
    connect(edF1_, &QLineEdit::returnPressed, this, [this] { edF1Change(); });
    connect(edF2_, &QLineEdit::returnPressed, this, [this] { edF2Change(); });
    connect(upDown1_, &TUpDown::Changed, this, [this] { edF1Change(); });
    connect(upDown2_, &TUpDown::Changed, this, [this] { edF2Change(); });
    // Every slider move passes the new attenuation on and restarts a playing signal.
    connect(tbAtt_, &QSlider::valueChanged, this, [this] { tbAttChange(); });
    connect(btnStart_, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnExit_, &QPushButton::clicked, this, [this] { close(); });
    platform::MarkDiscarding(*btnExit_);
    connect(chkJoyMode_, &QAbstractButton::toggled, this, [this] { chkJoyModeClick(); });
    connect(timerJoyMode_, &QTimer::timeout, this, [this] { timerJoyModeTimer(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the window only while the focus is inside it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });

    // Called last, because it runs handlers that touch every control built above.
    FormCreate();
}

TfrmSGenerator::~TfrmSGenerator() {
    // The device stops before the buffers go; the hooks are let go only then, since the device
    // thread reads them until it ends. The controls they switch still exist here.
    engine_.FreeWaveBuffers();
    engine_.SetHooks({});
}

void TfrmSGenerator::FormCreate() {
    TWaveDevice::THooks hooks;
    // The device's start and stop switch between the two layouts.
    hooks.onStart = [this] { PlayingLayout(); };
    hooks.onStop = [this] { IdleLayout(); };
    // Queued, so HandleStopMessage runs later on this window's thread, whichever thread posted it,
    // with the session number carried along.
    hooks.postStopMessage = [this](std::uint64_t session) {
        QMetaObject::invokeMethod(
            this, [this, session] { engine_.HandleStopMessage(session); }, Qt::QueuedConnection);
    };
    hooks.report = [this](platform::MessageKind kind, const std::string& text) {
        ShowMessage(kind, QString::fromStdString(text), this);
    };
    engine_.SetHooks(std::move(hooks));
    engine_.AllocWaveBuffers();
    engine_.SetF1(100);
    engine_.SetCurrentFrequency(100);
    engine_.SetF2(10000);
    // setCurrentIndex emits no activated, hence the explicit calls that push the starting mode and
    // attenuation to the engine and the controls.
    cbMode_->setCurrentIndex(kModeIndexNormal);
    cbModeChange();
    tbAttChange();
    // The box is shown only while JoystickPresent is set.
    chkJoyMode_->setVisible(JoystickPresent);
}

bool TfrmSGenerator::event(QEvent* event) {
    // In the main window's MDI area: a frame with system menu and minimise box only, kept on the
    // desktop grid. Set when the frame takes the window, before it is shown: new flags hide a
    // shown frame and take the keyboard from the field that has it.
    if (event->type() == QEvent::ParentChange) {
        // Stops watching any earlier frame first, so a reparented window snaps only with its
        // current frame.
        if (frame_ != nullptr)
            frame_->removeEventFilter(this);
        frame_ = nullptr;
        MakeFixedFrame(*this);
        // Only a QMdiSubWindow parent is watched; its Move events drive the grid snapping in
        // eventFilter.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            frame->installEventFilter(this);
            frame_ = frame;
        }
    }
    return QWidget::event(event);
}

bool TfrmSGenerator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == edF1_ || watched == edF2_)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Judged on leaving for another control of the generator, and only when typed into; the
        // program's own writes run the rule themselves.
        if (edit->isEnabled() && edit->isModified() &&
            platform::LeavesForOwnWindow(*edit, *static_cast<QFocusEvent*>(event))) {
            // Cleared before the handler runs, so a later focus-out with no new typing does not
            // commit again.
            edit->setModified(false);
            if (edit == edF1_)
                edF1Change();
            else
                edF2Change();
        }
    } else if (event->type() == QEvent::Move && watched == parentWidget() && !snapping_) {
        auto* frame = static_cast<QWidget*>(watched);
        // A minimised frame is left where it lies.
        if (TC.GridON && !frame->isMinimized()) {
            const QPoint snapped(GridPosition(frame->x(), TC.GridX), GridPosition(frame->y(), TC.GridY));
            if (snapped != frame->pos()) {
                snapping_ = true;
                frame->move(snapped);
                snapping_ = false;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSGenerator::closeEvent(QCloseEvent* event) {
    // The timer stops first, so no joystick tick can start playback while the window closes.
    timerJoyMode_->stop();
    // Closing is never refused; a device still open (also after a sweep that ended by itself)
    // is stopped first.
    if (engine_.DeviceOpen())
        engine_.StopPlayback();
    engine_.SetClosing();
    event->accept();
}

// For a non-number, puts back the text of lastValue, names the field from its accessible name, and
// returns false with value untouched. Example: abc in the second edit shows FrequencyText of F2
// again and says "Frequency to": "abc" is not a valid number.
bool TfrmSGenerator::CommitFrequency(QLineEdit* edit, double lastValue, double& value) {
    const QString text = edit->text();
    const auto typed = ReadFrequencyText(text.toStdString());
    if (!typed) {
        edit->setText(QString::fromStdString(FrequencyText(lastValue)));
        // Which of the two frequencies, by the name its caption gives it.
        const QString field = edit->accessibleName().remove(QLatin1Char(':'));
        ShowMessage(platform::MessageKind::Error,
                    QStringLiteral("\"%1\": \"%2\" is not a valid number.").arg(field, text), this);
        return false;
    }
    value = *typed;
    return true;
}

// Also reached from IdleLayout, so every stop applies these rules again.
void TfrmSGenerator::cbModeChange() {
    // Playing, or a sweep that ended by itself and still holds the device.
    if (engine_.DeviceOpen())
        engine_.StopPlayback();
    const int index = cbMode_->currentIndex();
    engine_.SetMode(EngineModeForIndex(index));
    const bool sweep = IsSweepIndex(index);
    const bool tone = index == kModeIndexNormal;
    // F1 is editable for a fixed tone and for sweeps, and F2 for sweeps only. Any other mode locks
    // both.
    for (QWidget* widget : {static_cast<QWidget*>(edF1_), static_cast<QWidget*>(upDown1_)})
        widget->setEnabled(sweep || tone);
    for (QWidget* widget : {static_cast<QWidget*>(edF2_), static_cast<QWidget*>(upDown2_)})
        widget->setEnabled(sweep);
    // Joystick and cursor control drive only a fixed tone. Unchecking the joystick box also stops
    // its timer through the toggled signal.
    if (!tone) {
        chkJoyMode_->setChecked(false);
        cbGetFromCursor_->setChecked(false);
    }
    chkJoyMode_->setEnabled(tone);
    cbGetFromCursor_->setEnabled(tone);
    // F2 may have been left below F1 in the fixed-tone mode; a sweep needs F1 <= F2.
    if (sweep && engine_.F1() > engine_.F2()) {
        // Example: F1 500 and F2 200 when switching to a sweep: F2 takes F1's text and the value
        // 500.
        edF2_->setText(edF1_->text());
        engine_.SetF2(engine_.F1());
        engine_.ClearTableBuilt();
    }
    engine_.RestartIfPlaying();
}

void TfrmSGenerator::edF1Change() {
    double value = 0;
    if (!CommitFrequency(edF1_, engine_.F1(), value))
        return;
    // Held within ClampFrequency's range, and in a sweep no higher than F2. With F2 at 1000, a
    // typed 2500 becomes 1000, provided ClampFrequency keeps 2500. The edit is rewritten only when
    // the value taken differs from the one typed.
    double taken = ClampFrequency(value);
    if (IsSweepIndex(cbMode_->currentIndex()) && engine_.F2() < taken)
        taken = engine_.F2();
    if (taken != value)
        edF1_->setText(QString::fromStdString(FrequencyText(taken)));
    edF1_->setModified(false);
    engine_.SetF1(taken);
    // The table is marked unbuilt for the new F1, and the current frequency follows F1 directly.
    engine_.ClearTableBuilt();
    engine_.SetCurrentFrequency(taken);
}

void TfrmSGenerator::edF2Change() {
    double value = 0;
    if (!CommitFrequency(edF2_, engine_.F2(), value))
        return;
    // The mirror of F1: in a sweep F2 is held no lower than F1, and a playing signal restarts with
    // it.
    double taken = ClampFrequency(value);
    if (IsSweepIndex(cbMode_->currentIndex()) && engine_.F1() > taken)
        taken = engine_.F1();
    if (taken != value)
        edF2_->setText(QString::fromStdString(FrequencyText(taken)));
    edF2_->setModified(false);
    engine_.SetF2(taken);
    engine_.ClearTableBuilt();
    engine_.RestartIfPlaying();
}

void TfrmSGenerator::tbAttChange() {
    // The slider value is the attenuation in dB, shown in the read-only edit and passed to the
    // engine.
    edAtt_->setText(QString::number(tbAtt_->value()));
    engine_.SetAttenuation(tbAtt_->value());
    engine_.ClearTableBuilt();
    engine_.RestartIfPlaying();
}

void TfrmSGenerator::btnStartClick() {
    // Takes whatever the edits hold, even text not yet committed by Enter. Text that is not a
    // number leaves the engine's value as it was.
    if (const auto f1 = ReadFrequencyText(edF1_->text().toStdString()))
        engine_.SetF1(ClampFrequency(*f1));
    if (const auto f2 = ReadFrequencyText(edF2_->text().toStdString()))
        engine_.SetF2(ClampFrequency(*f2));
    // Toggles playback; while playing, the button reads STOP.
    if (engine_.Playing())
        engine_.StopPlayback();
    else
        engine_.StartPlayback();
}

void TfrmSGenerator::chkJoyModeClick() {
    if (chkJoyMode_->isChecked())
        timerJoyMode_->start();
    else
        timerJoyMode_->stop();
}

// On each tick, a failed read turns joystick mode off with a message. Otherwise button 1 starts
// and button 2 stops playback, and the x axis moves F1 from its current text (100 when that is not
// a number). The result is committed through edF1Change, which clamps it.
void TfrmSGenerator::timerJoyModeTimer() {
    const auto state = joystick_ != nullptr ? joystick_->ReadPosition() : std::nullopt;
    if (!state) {
        timerJoyMode_->stop();
        chkJoyMode_->setChecked(false);
        ShowMessage(platform::MessageKind::Plain,
                    QStringLiteral("Can't read joystick position --> Disabling"), this);
        return;
    }
    if (state->Button(1) && !engine_.Playing())
        engine_.StartPlayback();
    if (state->Button(2) && engine_.Playing())
        engine_.StopPlayback();
    const double frequency = ReadFrequencyText(edF1_->text().toStdString()).value_or(100);
    edF1_->setText(QString::fromStdString(FrequencyText(JoystickFrequency(frequency, state->x))));
    edF1Change();
}

void TfrmSGenerator::SetFrequencyFromCursor(double frequency) {
    // Ignored unless the box is checked; an empty text from CursorFrequencyText leaves F1 alone.
    if (!cbGetFromCursor_->isChecked())
        return;
    const std::string text = CursorFrequencyText(frequency);
    if (text.empty())
        return;
    edF1_->setText(QString::fromStdString(text));
    edF1Change();
}

// While playing, only Start/STOP and the two check boxes stay usable. Close, attenuation,
// frequencies and mode are locked.
void TfrmSGenerator::PlayingLayout() {
    btnStart_->setText(QStringLiteral("STOP"));
    for (QWidget* widget :
         {static_cast<QWidget*>(btnExit_), static_cast<QWidget*>(panel4_), static_cast<QWidget*>(edF1_),
          static_cast<QWidget*>(edF2_), static_cast<QWidget*>(upDown1_), static_cast<QWidget*>(upDown2_),
          static_cast<QWidget*>(cbMode_)})
        widget->setEnabled(false);
}

// cbModeChange first restores each control's state for the mode; then the controls the mode rules
// do not cover are enabled again.
void TfrmSGenerator::IdleLayout() {
    btnStart_->setText(QStringLiteral("Start"));
    cbModeChange();
    for (QWidget* widget :
         {static_cast<QWidget*>(btnExit_), static_cast<QWidget*>(panel4_), static_cast<QWidget*>(cbMode_)})
        widget->setEnabled(true);
}
