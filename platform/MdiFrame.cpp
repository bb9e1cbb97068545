#include "platform/MdiFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

void MakeFixedFrame(QWidget& window) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    if (frame == nullptr)
        return;
    const Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                                  Qt::MSWindowsFixedSizeDialogHint;
    if (frame->windowFlags() != flags)
        frame->setWindowFlags(flags);
}

void CentreFrame(QWidget& window) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    if (frame == nullptr)
        return;
    frame->adjustSize();
    if (const QWidget* area = frame->parentWidget())
        frame->move(std::max(0, (area->width() - frame->width()) / 2),
                    std::max(0, (area->height() - frame->height()) / 2));
}

namespace {

enum class ChildKey { None, Close, Next, Previous };

ChildKey ChildKeyOf(const QEvent& event) {
    if (event.type() != QEvent::ShortcutOverride && event.type() != QEvent::KeyPress)
        return ChildKey::None;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_F4 && held == Qt::ControlModifier)
        return ChildKey::Close;
    if (key.key() == Qt::Key_F6 && held == Qt::ControlModifier)
        return ChildKey::Next;
    if (key.key() == Qt::Key_F6 && held == (Qt::ControlModifier | Qt::ShiftModifier))
        return ChildKey::Previous;
    return ChildKey::None;
}

// Watches the keys pressed anywhere in the window holding the workspace. They are taken before
// the control with the keyboard sees them: a list to choose from opens on F4 and keeps Ctrl+F4 to
// itself, and a child's own system menu may carry Ctrl+F4 too (on some platforms), where two
// shortcuts for one key would both do nothing.
class ChildWindowKeys final : public QObject {
public:
    explicit ChildWindowKeys(QMdiArea& area) : QObject(&area), area_(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const ChildKey key = ChildKeyOf(*event);
        if (key == ChildKey::None || !Ours(*watched) || area_.activeSubWindow() == nullptr)
            return QObject::eventFilter(watched, event);
        // Claiming the shortcut makes the key arrive as a key press, where it acts once: the
        // press stops at the first control that gets it.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            switch (key) {
            case ChildKey::Close:
                area_.activeSubWindow()->close();
                break;
            case ChildKey::Next:
                area_.activateNextSubWindow();
                break;
            case ChildKey::Previous:
                area_.activatePreviousSubWindow();
                break;
            case ChildKey::None:
                break;
            }
        }
        return true;
    }

private:
    // A key goes to the platform's window before the control with the keyboard: only the
    // control's counts. A dialog over the window keeps its keys.
    bool Ours(const QObject& receiver) const {
        if (!receiver.isWidgetType())
            return false;
        const QWidget* window = area_.window();
        const QWidget* modal = QApplication::activeModalWidget();
        return static_cast<const QWidget&>(receiver).window() == window &&
               (modal == nullptr || modal == window);
    }

private:
    QMdiArea& area_;
};

} // namespace

void GiveChildWindowKeys(QMdiArea& area) {
    QCoreApplication::instance()->installEventFilter(new ChildWindowKeys(area));
}
