#pragma once
// The list of the working directory's ordinary, non-hidden files matching a
// mask, sorted without regard to case, linked to a name box: choosing an
// entry writes its name into the box; re-reading writes the mask there.
#include <QListWidget>

class QLineEdit;

namespace vellumo {

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    void setMask(const QString& mask) { mask_ = mask; }
    QString Mask() const { return mask_; }
    void setFileEdit(QLineEdit* edit) { edit_ = edit; }
    void setItemHeight(int h) { itemHeight_ = h; }

    // Rebuilds the list from the directory, selects nothing and writes the
    // mask into the name box.
    void Update();

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void chosen(int row);
    QString mask_ = QStringLiteral("*.dat");
    QLineEdit* edit_ = nullptr;
    int itemHeight_ = 16;
    bool readOnce_ = false;
};

} // namespace vellumo
