/*
 * Provides the form's basic controls. Panel paints a one- or two-step bevel with an optional
 * centered caption. Label resizes itself to its text. RadioGroup spreads its radio buttons evenly
 * under the caption and maps them to an index. Notebook is a stack of named pages whose contents
 * are built only when page() or setActivePage() first reaches them. onBuilt is told the page's
 * name afterwards.
 */
#include "widgets/Controls.h"

#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionGroupBox>

namespace vellumo {

Panel::Panel(QWidget* parent, Bevel bevel) : QFrame(parent), bevel_(bevel) {}

void Panel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    // Top and left edges take the first color, bottom and right the second.
    auto frame = [&](QRect r, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    // Shrunk by one pixel, since drawLine covers both ends and rect() reaches one past the last
    // pixel.
    QRect r = rect().adjusted(0, 0, -1, -1);
    // Sunken: a lowered outer edge. Raised: a lowered outer edge and a
    // raised inner one.
    frame(r, dark, light);
    if (bevel_ == Bevel::Raised) frame(r.adjusted(1, 1, -1, -1), light, dark);
    if (!caption_.isEmpty()) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

// Sized to its text at once and after each caption change, so a fixed-geometry page shows the
// whole text.
Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) {
    adjustSize();
}

void Label::setCaption(const QString& text) {
    setText(text);
    adjustSize();
}

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    for (const QString& item : items)
        buttons_.append(new QRadioButton(item, this));
}

// The items share the height under the caption evenly. The style's own
// spacing would need 24 px an item, and the laid-out groups are smaller.
void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    if (buttons_.isEmpty()) return;
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    const QRect caption =
        style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, this);
    const int top = caption.bottom() + 1;
    // With a height of 100, a caption ending at 19 and three items: top is 20 and each is (100 - 2
    // - 20) / 3 = 26 px.
    const int each = (height() - 2 - top) / static_cast<int>(buttons_.size());
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(8, top + i * each, width() - 10, each);
}

// -1 when no button is checked.
int RadioGroup::ItemIndex() const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return i;
    return -1;
}

void RadioGroup::setItemIndex(int index) {
    // An index out of range is ignored.
    if (index >= 0 && index < buttons_.size()) buttons_[index]->setChecked(true);
}

Notebook::Notebook(QWidget* parent) : QStackedWidget(parent) {}

// The page starts empty; names_ and builders_ share its stack index.
QWidget* Notebook::addPage(PageName name, Builder build) {
    auto* page = new QWidget(this);
    page->setObjectName(name.text());
    addWidget(page);
    names_.push_back(name);
    builders_.push_back(std::move(build));
    return page;
}

QString Notebook::ActivePage() const {
    const int index = currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) return {};
    return names_[static_cast<std::size_t>(index)].text();
}

// Runs a page's builder at most once; the emptied slot makes later calls return early.
void Notebook::build(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= builders_.size()) return;
    // Taken out first: the builder may reach controls of its own page.
    Builder builder = std::move(builders_[static_cast<std::size_t>(index)]);
    builders_[static_cast<std::size_t>(index)] = nullptr;
    if (!builder) return;
    builder(widget(index));
    if (onBuilt) onBuilt(names_[static_cast<std::size_t>(index)]);
}

namespace {

int positionOf(const std::vector<PageName>& names, PageName name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

} // namespace

// An unknown name gives index -1, which build ignores and widget() answers with null.
QWidget* Notebook::page(PageName name) const {
    const int index = positionOf(names_, name);
    build(index);
    return widget(index);
}

bool Notebook::isBuilt(PageName name) const {
    const int index = positionOf(names_, name);
    // True once the builder has run, and for a page added without one.
    return index >= 0 && !builders_[static_cast<std::size_t>(index)];
}

void Notebook::setActivePage(PageName name) {
    QWidget* target = page(name);
    if (!target || target == currentWidget()) return;
    setCurrentWidget(target);
    // Moves focus to the first widget in the focus chain that lies inside the page and takes tab
    // focus while enabled and visible.
    for (QWidget* w = target->nextInFocusChain(); w != target; w = w->nextInFocusChain()) {
        if (w->isAncestorOf(target) || !target->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(target)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

} // namespace vellumo
