#include "ui/Accessible.h"

#include "ui/AccessibleFaceSheet.h"
#include "ui/FaceSheetKeys.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TPanel.h"
#include "ui/TRadioGroup.h"
#include "ui/TShape.h"
#include "ui/TSpeedButton.h"
#include "ui/Unit1.h"

#include <QAccessibleWidget>

#include <cstddef>
#include <optional>

namespace {

// A speed button: a push button named by its caption, or by its hint where it has none.
// Its press does what a click does, a moment later: the action may open a box, and the
// screen reader's call must not wait for the box to close.
class AccessibleSpeedButton : public QAccessibleWidget {
public:
    explicit AccessibleSpeedButton(TSpeedButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->caption().isEmpty() ? button()->hint() : withoutAccelMarks(button()->caption());
        if (t == QAccessible::Accelerator)
            return button()->shortcutText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (coveredByWindowedControl(button())) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (saveButtonOf())
            names.prepend(saveAsAction());
        if (button()->OnClick)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            TSpeedButton* b = button();
            QMetaObject::invokeMethod(b, [b] { b->click(); }, Qt::QueuedConnection);
        } else if (TForm1* form = saveButtonOf(); form && action == saveAsAction()) {
            QMetaObject::invokeMethod(form, [form] { form->requestSaveUnderAnotherName(); }, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() && !button()->shortcutText().isEmpty())
            return {button()->shortcutText()};
        if (action == saveAsAction() && saveButtonOf())
            return {QString::fromLatin1(SaveAsKeys)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    TSpeedButton* button() const { return static_cast<TSpeedButton*>(widget()); }
    // The save button offers the save under another name too, which has no button.
    TForm1* saveButtonOf() const
    {
        auto* form = dynamic_cast<TForm1*>(button()->window());
        return form && form->SavVisu == button() ? form : nullptr;
    }
    static QString saveAsAction() { return QString::fromUtf8(SaveAsActionName); }
};

// The text of the sign's line `index` (0 to 2), as the sign shows it.
QString signLineText(const TForm1& form, std::size_t index)
{
    return withoutAccelMarks(QString::fromStdU16String(form.signState().LineTexts[index]));
}

// A label reads its caption; one with no text left reads its accessible name instead.
// A line of the sign reads its place before its text ("Ligne 1 de la pancarte : ---"),
// so that lines of the same text keep names of their own; its text is the sign's own.
class AccessibleLabel : public QAccessibleWidget {
public:
    // `signLine`: the line of the sign that the label shows, if it is one.
    AccessibleLabel(TLabel* label, QAccessible::Role role, const TForm1* form, std::optional<std::size_t> signLine)
        : QAccessibleWidget(label, role), form_(form), signLine_(signLine)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (form_ && signLine_) {
            const QString line = signLineText(*form_, *signLine_);
            return widget()->accessibleName() + (line.isEmpty() ? QStringLiteral(", vide") : QStringLiteral(" : ") + line);
        }
        const QString caption = withoutAccelMarks(static_cast<TLabel*>(widget())->caption());
        return caption.isEmpty() ? QAccessibleWidget::text(t) : caption;
    }

private:
    const TForm1* const form_;
    const std::optional<std::size_t> signLine_;
};

// The sign: a picture whose description reads the lines it shows.
class AccessibleSign : public QAccessibleWidget {
public:
    AccessibleSign(TImage* image, TForm1* form) : QAccessibleWidget(image, QAccessible::Graphic), form_(form) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Description)
            return QAccessibleWidget::text(t);
        const sign::SignState& sign = form_->signState();
        QStringList lines{signLineText(*form_, 0), signLineText(*form_, 1)};
        if (sign.ThirdLineShown)
            lines << signLineText(*form_, 2);
        return lines.join(QLatin1Char('\n'));
    }

private:
    TForm1* form_;
};

// A save's preview: shown while it holds a picture. The stored one, empty under the
// preview box, is never seen.
class AccessiblePreview : public QAccessibleWidget {
public:
    explicit AccessiblePreview(TImage* image)
        : QAccessibleWidget(image, QAccessible::Graphic, QStringLiteral("Aperçu de l'image sauvegardée"))
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (static_cast<TImage*>(widget())->picture().empty())
            s.invisible = true;
        return s;
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    // Our controls have no meta-object of their own: Qt asks for them as plain widgets.
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* button = dynamic_cast<TSpeedButton*>(widget))
        return new AccessibleSpeedButton(button);
    if (auto* sheet = dynamic_cast<FaceSheetKeys*>(widget))
        return new AccessibleFaceSheet(sheet);
    auto* form = dynamic_cast<TForm1*>(widget->window());
    if (auto* label = dynamic_cast<TLabel*>(widget)) {
        // The status label tells how a save went.
        const bool status = form && label == form->Label1;
        std::optional<std::size_t> signLine;
        if (form) {
            const TLabel* const lines[] = {form->Pancarte1, form->Pancarte2, form->Pancarte3};
            for (std::size_t i = 0; i < 3; ++i)
                if (label == lines[i])
                    signLine = i;
        }
        return new AccessibleLabel(label, status ? QAccessible::StatusBar : QAccessible::StaticText, form,
                                   signLine);
    }
    if (auto* image = dynamic_cast<TImage*>(widget)) {
        if (form && image == form->Visu)
            return new AccessibleSign(image, form);
        if (form && image != form->Image1)
            return new AccessiblePreview(image);
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    if (dynamic_cast<TShape*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (dynamic_cast<TPanel*>(widget))
        return new QAccessibleWidget(widget, form && widget == form->Panel3 ? QAccessible::ToolBar
                                                                             : QAccessible::Pane);
    if (dynamic_cast<TRadioGroup*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (dynamic_cast<TForm1*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

QString withoutAccelMarks(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}
