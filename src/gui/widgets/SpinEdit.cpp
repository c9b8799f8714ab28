#include "widgets/SpinEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QToolButton>

#include "outline/Int32.h"
#include "outline/IntText.h"
#include "widgets/Guard.h"

namespace vellumo {

namespace {

// ASCII digits, the sign, the locale's decimal separator and control
// characters may be typed. Other digits (full-width, Arabic-Indic...) are
// refused like letters: they would look like a number that never reads back
// as one. A decimal separator is taken but makes no integer, so the field
// then reads as its minimum.
bool typable(const QString& typed) {
    const QString separator = QLocale().decimalPoint();
    for (const QChar c : typed) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
                             separator.contains(c) || c.unicode() < 32 || c.unicode() == 127;
        if (!allowed) return false;
    }
    return true;
}

} // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
    setFocusProxy(edit_);
    // Composed text would bypass the typed-character filter.
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->installEventFilter(this);
    for (auto* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(edit_, &QLineEdit::textEdited, this, guarded([this] { textChanged(); }));
    connect(up_, &QToolButton::clicked, this, guarded([this] { step(1); }));
    connect(down_, &QToolButton::clicked, this, guarded([this] { step(-1); }));
    edit_->setText(QStringLiteral("0"));
}

std::int32_t SpinEdit::Value() const {
    std::int32_t v = 0;
    return TryStrToInt(edit_->text().toStdString(), v) ? v : min_;
}

void SpinEdit::setValue(std::int32_t v) {
    // The lower bound is tested first: with crossed bounds it wins.
    if (limited()) {
        if (v < min_)
            v = min_;
        else if (v > max_)
            v = max_;
    }
    setText(QString::fromStdString(IntToStr(v)));
}

QString SpinEdit::text() const {
    return edit_->text();
}

void SpinEdit::setText(const QString& text) {
    if (edit_->text() == text) return;
    {
        // The change handler is called directly, not through the line
        // edit's signal, so a failure in it ends the caller's command.
        QSignalBlocker block(edit_);
        edit_->setText(text);
    }
    textChanged();
}

void SpinEdit::textChanged() {
    emit changed();
    if (onChange) onChange();
}

void SpinEdit::setMaxLength(int n) {
    edit_->setMaxLength(n);
}

void SpinEdit::setTabStop(bool stop) {
    edit_->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void SpinEdit::step(std::int32_t sign) {
    setValue(wrapAdd(Value(), sign > 0 ? increment_ : wrapSub(0, increment_)));
}

void SpinEdit::resizeEvent(QResizeEvent*) {
    const int arrows = 16;
    const int w = width(), h = height();
    edit_->setGeometry(0, 0, w - arrows, h);
    up_->setGeometry(w - arrows, 0, arrows, h / 2);
    down_->setGeometry(w - arrows, h / 2, arrows, h - h / 2);
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
            runGuarded([this] { step(1); });
            return true;
        case Qt::Key_Down:
            runGuarded([this] { step(-1); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            break;
        }
        const QString typed = key->text();
        if (!key->matches(QKeySequence::Paste) && !typable(typed)) return true;
    } else if (event->type() == QEvent::InputMethod) {
        if (!typable(static_cast<QInputMethodEvent*>(event)->commitString())) return true;
    } else if (event->type() == QEvent::FocusOut) {
        runGuarded([this] {
            const std::int32_t v = Value();
            if (limited() && (v < min_ || v > max_)) setValue(v);
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vellumo
