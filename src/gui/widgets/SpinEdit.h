#pragma once
// An integer field with up and down arrows. Reading converts the text and
// gives MinValue when it is no integer, and never limits; writing limits to
// the bounds when they differ; leaving the field limits an out-of-bounds
// value. Typing takes ASCII digits, the sign, the decimal separator and
// control keys only. Every change of the text emits changed() and runs
// onChange.
#include <QWidget>
#include <cstdint>
#include <functional>

class QLineEdit;
class QToolButton;

namespace vellumo {

class SpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    std::int32_t Value() const;
    void setValue(std::int32_t v);
    std::int32_t MinValue() const { return min_; }
    std::int32_t MaxValue() const { return max_; }
    // Changing a bound does not limit the value shown.
    void setMinValue(std::int32_t v) { min_ = v; }
    void setMaxValue(std::int32_t v) { max_ = v; }
    std::int32_t Increment() const { return increment_; }
    void setIncrement(std::int32_t v) { increment_ = v; }

    QString text() const;
    void setText(const QString& text);
    void setMaxLength(int n);
    // false: the Tab key passes the field by.
    void setTabStop(bool stop);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // The form's change handler: a failure in it ends the command that
    // changed the field.
    std::function<void()> onChange;

signals:
    // After every change of the text, for watchers beside the form's handler
    // (emitted before it, so a failing handler does not hide the change).
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(std::int32_t sign);
    void textChanged();
    bool limited() const { return min_ != max_; }

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    std::int32_t min_ = 0;
    std::int32_t max_ = 0;
    std::int32_t increment_ = 1;
};

} // namespace vellumo
