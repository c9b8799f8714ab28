#pragma once
// Small controls: the bevelled panel with a caption, the self-sizing label,
// the radio group and the page container.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QStringList>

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

// Pages identified by name; making a page current moves the focus to its
// first focusable control.
class Notebook : public QStackedWidget {
    Q_OBJECT
public:
    explicit Notebook(QWidget* parent = nullptr);
    QWidget* addPage(const QString& name);
    QString ActivePage() const;
    void setActivePage(const QString& name);
    QWidget* page(const QString& name) const;

private:
    QStringList names_;
};

} // namespace vellumo
