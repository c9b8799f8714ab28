#pragma once
// The list of text lines through which every outline is read and written.
// It holds one text and presents it as lines: a final line break adds no
// empty last line, and lines are separated by CR LF.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "outline/FileIo.h"

namespace vellumo {

class LineList {
public:
    int count() const { return static_cast<int>(lines_.size()); }
    // Empty text for an index outside the list.
    std::string line(int i) const;
    const std::vector<std::string>& lines() const { return lines_; }
    // Replaces line i; its line break stays. Out of range does nothing.
    void replace(int i, std::string_view s);
    // When the text is empty or ends with a line break, s and CR LF are added;
    // otherwise CR LF and s, and the text still ends without a line break.
    void append(std::string_view s);
    // Removes line i with its line break. Out of range does nothing.
    void remove(int i);
    // Empties the text. Raises no change notification.
    void clear();

    // The whole text, lines joined by CR LF, with a final CR LF exactly when
    // the text ends with a line break.
    std::string text() const;
    bool endsWithLineBreak() const { return endsWithBreak_; }

    // Replaces the text with raw, every CR LF, lone LF and lone CR made a line
    // break. Returns false (and notifies nothing) when the result equals the
    // text already held.
    bool load(std::string_view raw);
    void loadFromFile(const std::filesystem::path& name);
    // Writes text() to the file through the one careful writer (FileIo).
    void saveToFile(const std::filesystem::path& name, const SaveOptions& options = {}) const;

    // Sets the text without any notification: a view mirroring user typing
    // uses it, then raises the change notification itself.
    void assign(std::string_view raw);

    // Replaces every line at once (lines hold no line break) and raises the
    // change notification once, as one change.
    void assignLines(std::vector<std::string> lines, bool endsWithLineBreak);

    // Lines at to at + count - 1 replaced by `with` (lines holding no line
    // break), the final break set as given; one change notification. Undo
    // uses it to put back only the lines a step changed.
    void replaceRange(int at, int count, std::vector<std::string> with, bool endsWithLineBreak);

    // While a batch lasts, the view update and the change notification are
    // held back; when the outermost batch ends, each runs once if any change
    // (or, for the notification, any notifying change) happened meanwhile.
    // A command that changes many lines shows its result once this way.
    class Batch {
    public:
        explicit Batch(LineList& list);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Runs what is held back now, before a message box shows the list.
        void flush();

    private:
        LineList& list_;
    };

    // Called after every change of the text, emptying included, so that a
    // view can show it.
    std::function<void()> onTextChanged;
    // The change notification: after append, replace, remove and a load of a
    // different text; not after clear.
    std::function<void()> onChange;

private:
    void changed(bool notify);
    void runHeld();
    std::vector<std::string> lines_;
    bool endsWithBreak_ = false;
    int batchDepth_ = 0;
    bool heldView_ = false;
    bool heldChange_ = false;
};

} // namespace vellumo
