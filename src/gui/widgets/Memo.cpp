#include "widgets/Memo.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "widgets/Guard.h"

namespace vellumo {

namespace {

// A block's text as the box's plain text gives it: paragraph, line and
// frame separators are line breaks and a no-break space is a blank.
std::string plainBytes(const QTextBlock& block) {
    QString text = block.text();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0x2028:
        case 0x2029:
        case 0xfdd0:
        case 0xfdd1:
            c = QLatin1Char('\n');
            break;
        case 0x00a0:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return text.toStdString();
}

bool shows(const QTextBlock& block, const std::string& bytes) {
    return block.text() == QString::fromStdString(bytes);
}

} // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A tab in a line is no outline text: Tab moves on, as in the other boxes.
    setTabChangesFocus(true);
    lines_.onTextChanged = [this] { showLines(); };
    lines_.onChange = [this] {
        if (onChange) onChange();
    };
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { contentsEdited(position, added); });
    connect(this, &QPlainTextEdit::textChanged, this, guarded([this] { typed(); }));
}

void Memo::showLines() {
    QString shown = QString::fromStdString(lines_.text());
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Setting the same text again would only lose the cursor and the scroll.
    if (!(shownKnown_ ? shown == shown_ : shown == toPlainText())) {
        // Our own signal stays quiet: the list notifies by itself.
        QSignalBlocker block(this);
        setting_ = true;
        setPlainText(shown);
        setting_ = false;
    }
    shown_ = std::move(shown);
    shownKnown_ = true;
    // One block per line, and an empty last one after a final break.
    const int expected = std::max(1, lines_.count() + (lines_.endsWithLineBreak() ? 1 : 0));
    if (document()->blockCount() != expected) {
        // A line holding a character the box breaks at: it shows differently.
        takeBlocksFromView();
        return;
    }
    blocks_.clear();
    blocks_.reserve(static_cast<std::size_t>(expected));
    for (int i = 0; i < lines_.count(); ++i)
        blocks_.push_back(lines_.line(i));
    if (static_cast<int>(blocks_.size()) < expected) blocks_.emplace_back();
}

void Memo::takeBlocksFromView() {
    blocks_.clear();
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        blocks_.push_back(plainBytes(b));
}

// The blocks from the one at position to the one at position + added are
// new; those after them are the old ones, moved. Blocks that still show what
// they showed keep their bytes, so only the edited lines are re-encoded.
void Memo::contentsEdited(int position, int added) {
    if (setting_) return;
    QTextDocument* doc = document();
    const QTextBlock first = doc->findBlock(position);
    QTextBlock last = doc->findBlock(position + added);
    if (!first.isValid()) {
        takeBlocksFromView();
        return;
    }
    if (!last.isValid()) last = doc->lastBlock();
    const int f = first.blockNumber();
    const int newEnd = last.blockNumber() + 1;
    const int oldEnd = newEnd + static_cast<int>(blocks_.size()) - doc->blockCount();
    if (oldEnd < f || oldEnd > static_cast<int>(blocks_.size())) {
        takeBlocksFromView();
        return;
    }
    std::vector<QTextBlock> fresh;
    for (QTextBlock b = first; b.isValid() && b.blockNumber() < newEnd; b = b.next())
        fresh.push_back(b);
    std::vector<std::string> old(blocks_.begin() + f, blocks_.begin() + oldEnd);
    std::vector<std::string> replaced(fresh.size());
    std::size_t head = 0;
    while (head < fresh.size() && head < old.size() && shows(fresh[head], old[head])) {
        replaced[head] = std::move(old[head]);
        ++head;
    }
    std::size_t tail = 0;
    while (tail < fresh.size() - head && tail < old.size() - head &&
           shows(fresh[fresh.size() - 1 - tail], old[old.size() - 1 - tail])) {
        replaced[fresh.size() - 1 - tail] = std::move(old[old.size() - 1 - tail]);
        ++tail;
    }
    for (std::size_t i = head; i < fresh.size() - tail; ++i)
        replaced[i] = plainBytes(fresh[i]);
    blocks_.erase(blocks_.begin() + f, blocks_.begin() + oldEnd);
    blocks_.insert(blocks_.begin() + f, std::make_move_iterator(replaced.begin()),
                   std::make_move_iterator(replaced.end()));
}

void Memo::typed() {
    shownKnown_ = false;
    std::string text;
    std::size_t size = 0;
    for (const std::string& b : blocks_)
        size += b.size() + 2;
    text.reserve(size);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += blocks_[i];
    }
    lines_.assign(text);
    if (onChange) onChange();
    if (onTyped) onTyped(textCursor().blockNumber(), pasting_);
}

void Memo::insertFromMimeData(const QMimeData* source) {
    pasting_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{pasting_};
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace vellumo
