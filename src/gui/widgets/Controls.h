#pragma once
// Small controls: the bevelled panel with a caption, the self-sizing label,
// the radio group and the page container.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QStringList>
#include <functional>
#include <string_view>
#include <vector>

class QRadioButton;

namespace vellumo {

class Panel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { Raised, Sunken };
    explicit Panel(QWidget* parent = nullptr, Bevel bevel = Bevel::Raised);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel bevel_;
    QString caption_;
};

// Sizes itself to its text, as the layout's labels do.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& text, QWidget* parent = nullptr);
    QString Caption() const { return text(); }
    void setCaption(const QString& text);
};

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int ItemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return buttons_.value(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QRadioButton*> buttons_;
};

// The name of a Notebook page, made once as a constant where the pages are
// laid out. The notebook takes no other, so a misspelt page does not build.
class PageName {
public:
    explicit constexpr PageName(const char* name) : name_(name) {}
    QString text() const { return QLatin1String(name_); }
    friend constexpr bool operator==(PageName a, PageName b) {
        return std::string_view(a.name_) == std::string_view(b.name_);
    }

private:
    const char* name_;
};

// Pages identified by name; making a page current moves the focus to its
// first focusable control. A page added with a builder gets its controls the
// first time it is asked for, so start-up makes only the page shown first.
class Notebook : public QStackedWidget {
    Q_OBJECT
public:
    using Builder = std::function<void(QWidget* page)>;
    explicit Notebook(QWidget* parent = nullptr);
    QWidget* addPage(PageName name, Builder build = {});
    // The current page's name.
    QString ActivePage() const;
    void setActivePage(PageName name);
    // The page, built.
    QWidget* page(PageName name) const;
    bool isBuilt(PageName name) const;

    // Told when a page added with a builder has just got its controls.
    std::function<void(PageName name)> onBuilt;

private:
    void build(int index) const;

    std::vector<PageName> names_;
    // A page's builder until it has run.
    mutable std::vector<Builder> builders_;
};

// A control of a page built on first use: reaching it builds its page, so
// a handler or a caller never meets a control that is not there yet.
template <class W> class OnPage {
public:
    OnPage(Notebook* const& book, PageName page) : book_(book), page_(page) {}
    OnPage& operator=(W* control) {
        control_ = control;
        return *this;
    }
    W* get() const {
        if (!control_) book_->page(page_);
        return control_;
    }
    W* operator->() const { return get(); }
    W& operator*() const { return *get(); }
    operator W*() const { return get(); }
    // The control if its page is built, null otherwise; builds nothing.
    W* peek() const { return control_; }

private:
    Notebook* const& book_;
    PageName page_;
    W* control_ = nullptr;
};

} // namespace vellumo
