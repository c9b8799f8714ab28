/*
 * Fills the list lazily with the working directory's files that match the mask, on the first show
 * unless Update ran earlier. Choosing a row writes that name into the linked name box and selects
 * it; re-reading writes the mask back instead. Signals are blocked while the list is refilled or
 * takes the focus, so those row changes never write a name.
 */
#include "widgets/FileListBox.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vellumo {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, &FileListBox::chosen);
}

// Setting readOnce_ first stops the first showEvent from reading the directory a second time.
void FileListBox::Update() {
    readOnce_ = true;
    QDir dir = QDir::current();
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    dir.setNameFilters({mask_});
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    {
        // With signals blocked, the row changes from clearing, refilling and resetting to -1 never
        // reach chosen, so the box shows the mask afterwards, not an entry.
        QSignalBlocker block(this);
        clear();
        for (const QString& name : dir.entryList()) {
            auto* item = new QListWidgetItem(name, this);
            item->setSizeHint(QSize(0, itemHeight_));
        }
        setCurrentRow(-1);
    }
    if (edit_) edit_->setText(mask_);
}

void FileListBox::showEvent(QShowEvent* event) {
    if (!readOnce_) Update();
    QListWidget::showEvent(event);
}

// Taking the focus chooses nothing: the item view would make its first entry
// current, which would write that name into the box.
void FileListBox::focusInEvent(QFocusEvent* event) {
    const bool none = currentRow() < 0;
    {
        QSignalBlocker block(this);
        QListWidget::focusInEvent(event);
        if (none) setCurrentRow(-1);
    }
    viewport()->update();
}

void FileListBox::chosen(int row) {
    // Row -1 comes from resetting the list to no selection, and without a name box there is
    // nowhere to write.
    if (row < 0 || !edit_) return;
    edit_->setText(item(row)->text());
    edit_->selectAll();
}

} // namespace vellumo
