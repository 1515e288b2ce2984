#pragma once
#include <QHash>
#include <QString>

#include <cstddef>
#include <list>
#include <optional>
#include <utility>

namespace render {

// Which font of the machine draws a text that our fonts lack (one character, or a
// cluster of several that no font of ours holds whole).
struct FontChoice {
    QString family;  // empty where no font of the machine holds it
    bool composed;   // held only in its composed form (render/Clusters.h)
};

// The texts looked up last, at most `capacity` of them, each with its choice: one used
// again goes to the front, and the one unused longest is forgotten first. A text
// forgotten is only looked up again, and found the same, so what is drawn never
// depends on what is remembered. Not safe on several threads at once.
class ClusterMemory {
public:
    explicit ClusterMemory(std::size_t capacity);

    // The choice for `text`, if remembered; it becomes the last used.
    std::optional<FontChoice> recall(const QString& text);
    void remember(const QString& text, const FontChoice& choice);

    std::size_t size() const { return used_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    using Entry = std::pair<QString, FontChoice>;

    std::size_t capacity_;
    std::list<Entry> used_;  // the last used first
    QHash<QString, std::list<Entry>::iterator> where_;
};

} // namespace render
