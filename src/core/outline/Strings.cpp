#include "outline/Strings.h"

#include <algorithm>

#include "outline/IntText.h"

namespace vellumo {

std::string SplitPart(std::string_view Data, std::string_view Sep, std::string_view Mode) {
    // p is 1-based, 0 when Sep does not occur (or either text is empty).
    std::size_t p = 0;
    if (!Data.empty() && !Sep.empty()) {
        const std::size_t at = Data.find(Sep);
        if (at != std::string_view::npos) p = at + 1;
    }
    if (Mode == "-") return p > 1 ? std::string(Data.substr(0, p - 1)) : std::string();
    if (Mode == "+") {
        // Without a separator the copy starts at position length(Sep), which
        // for one character is the whole text.
        const std::size_t start = p > 0 ? p + Sep.size() : Sep.size();
        const std::size_t from = start > 0 ? start - 1 : 0;
        return from < Data.size() ? std::string(Data.substr(from)) : std::string();
    }
    return {};
}

std::string ReplaceFirst(std::string_view Data, std::string_view Old, std::string_view New) {
    std::string out(Data);
    if (Old.empty()) return out;
    const std::size_t at = out.find(Old);
    if (at != std::string::npos) out.replace(at, Old.size(), New);
    return out;
}

std::string ReplaceAll(std::string_view Data, std::string_view Old, std::string_view New) {
    if (Old.empty()) return std::string(Data);
    if (New.find(Old) != std::string_view::npos) {
        // Repeating would never end; one pass from left to right instead.
        std::string out;
        std::size_t from = 0;
        for (std::size_t at; (at = Data.find(Old, from)) != std::string_view::npos;
             from = at + Old.size()) {
            out.append(Data.substr(from, at - from));
            out.append(New);
        }
        out.append(Data.substr(from));
        return out;
    }
    // Replacing the first occurrence and searching again from the start, done
    // in one pass: `done` holds the front of the text, which contains no Old;
    // `pending` the rest, reversed. The first occurrence of the whole text is
    // therefore the one that ends as soon as `done` ends with Old. A line of a
    // million blanks is then linear, not quadratic.
    std::string done;
    done.reserve(Data.size());
    std::string pending(Data.rbegin(), Data.rend());
    while (!pending.empty()) {
        done.push_back(pending.back());
        pending.pop_back();
        if (done.size() >= Old.size() &&
            std::string_view(done).substr(done.size() - Old.size()) == Old) {
            done.resize(done.size() - Old.size());
            pending.append(New.rbegin(), New.rend());
        }
    }
    return done;
}

std::string ZeroPad(std::int32_t Number, std::int32_t Width) {
    const std::string d = IntToStr(Number);
    const std::int64_t zeros =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(Width) - std::ssize(d), 0, 6);
    return std::string(static_cast<std::size_t>(zeros), '0') + d;
}

std::string withOwnEnding(std::string_view name, std::string_view ending) {
    const std::size_t slash = name.rfind('/');
    const std::size_t own = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view file = name.substr(own);
    if (file.find_first_not_of('.') == std::string_view::npos) return {};
    std::string out(name.substr(0, own));
    out += file.substr(0, file.find('.'));
    out += ending;
    return out;
}

} // namespace vellumo
