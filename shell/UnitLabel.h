#pragma once
// A field's unit label that switches the field to its next display unit: by a click, by Space or
// Enter while the label has the focus (it takes it by Tab), or by F4 in the field itself. With the
// focus it draws the focus frame, so the keyboard is never seen to vanish. A screen reader names
// it after its field ("Unit of Vas") and hears the unit shown ("l") as its description.

#include <QLabel>

class QFontMetrics;
class QWidget;

class TUnitLabel : public QLabel {
    Q_OBJECT
public:
    // The unit label of a field of quantity kind `kind`: wide enough for the kind's longest unit
    // and the focus mark around it, so switching units never moves the fields, and no wider.
    explicit TUnitLabel(int kind, QWidget* parent = nullptr);

    // The width a label reserves for the units of `kind` in `metrics`.
    static int ReservedWidth(const QFontMetrics& metrics, int kind);

    // Lets F4 in `field` act as a click on this label.
    void AttachField(QWidget* field);
    // What the label is the unit of, as its field is named.
    void SetUnitOf(const QString& quantity);
    // Shows `unit`; every unit the label shows goes through here, so a screen reader hears the
    // one on screen.
    void SetUnit(const QString& unit);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ReserveWidth();

    int m_Kind;
    QWidget* m_Field = nullptr;
};
