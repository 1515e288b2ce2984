#include "ui/TEdit.h"

#include "ui/Look.h"
#include "ui/QtTexts.h"

#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace {

// The box's limit. Qt's own limit cuts what is added after a fixed number of UTF-16
// units, which can split a character in two (an emoji is two units) or take a letter
// without its accent. This one sees every change whole: what goes beyond the limit is
// cut before the first character (letter with its combining marks, emoji sequence)
// that does not fit whole, and a change of which nothing fits is refused, so that a
// full box takes no more.
class WholeCharacterLimit : public QValidator {
public:
    WholeCharacterLimit(const QString& shown, int limit, QObject* parent)
        : QValidator(parent), shown_(shown), limit_(limit)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        if (input.size() <= limit_)
            return Acceptable;
        // The change put something before the caret in place of a part of the text shown
        // until now; what follows the caret was there before.
        const int tail = int(input.size()) - pos;
        int kept = 0;
        const int keepable = std::min(pos, int(shown_.size()) - tail);
        while (kept < keepable && shown_[kept] == input[kept])
            ++kept;
        const int room = std::max(0, limit_ - kept - tail);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, input.left(pos));
        characters.setPosition(kept + room);
        int cut = characters.isAtBoundary() ? kept + room : int(characters.toPreviousBoundary());
        cut = std::max(cut, kept);
        const QString result = input.left(cut) + input.mid(pos);
        if (result == shown_)
            return Invalid;
        input = result;
        pos = cut;
        return Acceptable;
    }

private:
    const QString& shown_;
    int limit_;
};

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    placeAsWindowed(this);
    setValidator(new WholeCharacterLimit(shown_, DefaultMaxLength, this));
    // Bound once here; the window sets the stored text before it sets OnChange, so the
    // stored texts reach no line.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        shown_ = text;
        coverTextInWindow(text, font());
        if (OnChange)
            OnChange(this);
    });
}

void TEdit::setColor(sign::TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(color));
    setPalette(p);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    useFrenchQtTexts();
    QLineEdit::contextMenuEvent(event);
}
