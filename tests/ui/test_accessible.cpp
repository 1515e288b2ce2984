// The window as assistive technology sees it through QAccessible: a role and a French
// name for every control, the buttons' press, the sign's lines, the face sheet as a
// table of faces. (The status label's announcements reach AT-SPI only: see the
// end-to-end test through the accessibility bus.)
#include "WindowFixture.h"

#include "ui/FaceSheetKeys.h"
#include "ui/Settings.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <map>

namespace {

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString name(QObject* object)
{
    return accessible(object)->text(QAccessible::Name);
}

void doPress(QAccessibleInterface* iface)
{
    ASSERT_TRUE(iface->actionInterface());
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Every object under `iface`, depth first.
void forEachAccessible(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& visit)
{
    visit(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            forEachAccessible(child, visit);
}

} // namespace

TEST_F(WindowTest, EveryControlHasARoleAndAName)
{
    createAndShow();
    int objects = 0;
    forEachAccessible(accessible(form.get()), [&](QAccessibleInterface* iface) {
        ++objects;
        const QString n = iface->text(QAccessible::Name);
        EXPECT_FALSE(n.trimmed().isEmpty()) << "unnamed object of role " << iface->role();
        // Client is what Qt gives a widget it knows nothing of ("filler" on AT-SPI).
        EXPECT_NE(iface->role(), QAccessible::Client) << n.toStdString();
        EXPECT_NE(iface->role(), QAccessible::NoRole) << n.toStdString();
    });
    // The window's controls, the 24 faces, the four formats.
    EXPECT_GE(objects, 33 + 24 + 4);
    // A line emptied by a double click still has a name.
    doubleClick(form->Edit1, QPoint(20, 10));
    EXPECT_EQ(name(form->Pancarte1), QStringLiteral("Ligne 1 de la pancarte, vide"));
}

TEST_F(WindowTest, ControlsAreNamedInFrenchByCaptionHintOrText)
{
    createAndShow();
    const std::pair<std::function<QObject*(TForm1&)>, const char*> names[] = {
        {[](TForm1& f) { return f.SpeedButton2; }, "Couleur de l'écriture"},
        {[](TForm1& f) { return f.SavVisu; }, "Sauver l'image dans ce format"},
        {[](TForm1& f) { return f.BRaz; }, "Remise à Zéro"},
        {[](TForm1& f) { return f.BB3; }, "Fermer"},
        {[](TForm1& f) { return f.BI0; }, "Site  Auteur"},
        {[](TForm1& f) { return f.BDE1; }, "Déplacer la fenêtre"},
        {[](TForm1& f) { return f.BAD2; }, "Réduire la fenêtre"},
        {[](TForm1& f) { return f.Edit1; }, "Ligne 1"},
        {[](TForm1& f) { return f.Edit2; }, "Ligne 2"},
        {[](TForm1& f) { return f.Edit3; }, "Ligne 3"},
        {[](TForm1& f) { return f.RadioGroup1->button(1); }, "Png"},
        {[](TForm1& f) { return f.Label1; }, "Prêt !"},
        {[](TForm1& f) { return faceSheetKeys(f); }, "Visages"},
    };
    for (const auto& [control, expected] : names)
        EXPECT_EQ(name(control(*form)), QString::fromUtf8(expected));
    const std::pair<QObject*, QAccessible::Role> roles[] = {
        {form->BB3, QAccessible::Button},     {form->SavVisu, QAccessible::Button},
        {form->Edit1, QAccessible::EditableText}, {form->RadioGroup1->button(0), QAccessible::RadioButton},
        {form->Visu, QAccessible::Graphic},   {faceSheetKeys(*form), QAccessible::Table},
        {form->Label1, QAccessible::StatusBar}, {form->Label2, QAccessible::StaticText},
    };
    for (const auto& [control, role] : roles)
        EXPECT_EQ(accessible(control)->role(), role) << name(control).toStdString();
    EXPECT_EQ(accessible(form->SavVisu)->text(QAccessible::Accelerator), QStringLiteral("Ctrl+S"));
    // BAD2, wholly under the close area, is never seen: it is not shown to a screen
    // reader either, unlike BDE1 of the same hint.
    EXPECT_TRUE(accessible(form->BAD2)->state().invisible);
    EXPECT_FALSE(accessible(form->BDE1)->state().invisible);
    EXPECT_FALSE(accessible(form->BB3)->state().invisible);
    // So is the stored preview image, empty under the preview box.
    EXPECT_EQ(name(form->Visu2), QString::fromUtf8("Aperçu de l'image sauvegardée"));
    EXPECT_TRUE(accessible(form->Visu2)->state().invisible);
}

TEST_F(WindowTest, TheSignsDescriptionReadsItsLines)
{
    createAndShow();
    doubleClick(form->Edit1, QPoint(20, 10));
    QTest::keyClicks(form->Edit1, QStringLiteral("Bonjour"));
    doubleClick(form->Edit2, QPoint(20, 10));
    form->Edit2->insert(QString::fromUtf8("à tous"));
    EXPECT_EQ(accessible(form->Visu)->text(QAccessible::Description), QString::fromUtf8("Bonjour\nà tous\n---"));
    // A two-line face: the hidden third line is not read.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(accessible(form->Visu)->text(QAccessible::Description), QString::fromUtf8("Bonjour\nà tous"));
}

TEST_F(WindowTest, AButtonsPressDoesWhatAClickDoesOnceTheCallHasReturned)
{
    createAndShow();
    doPress(accessible(form->SpeedButton1));
    // Not yet: the press may open a box, and the screen reader's call must return first.
    EXPECT_TRUE(platform.openedTargets.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.openedTargets.empty(); }));
    EXPECT_EQ(platform.openedTargets[0], HelpPage);

    platform.colorDialogAnswers = {sign::fromRgb(255, 0, 0)};
    doPress(accessible(form->SpeedButton4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Shape2->brushColor() == sign::fromRgb(255, 0, 0); }));
    // The move button has no click: it offers the focus, from where the arrows move
    // the window.
    QAccessibleActionInterface* move = accessible(form->BDE1)->actionInterface();
    EXPECT_EQ(move->actionNames(), QStringList{QAccessibleActionInterface::setFocusAction()});
    move->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(form->BDE1->hasFocus());
    const QPoint at = form->pos();
    QTest::keyClick(form->BDE1, Qt::Key_Right);
    EXPECT_EQ(form->pos(), at + QPoint(10, 0));

    // The minimise area, which no pointer reaches, minimises the window.
    doPress(accessible(form->BAD2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isMinimized(); }));
}

TEST_F(WindowTest, NoTwoObjectsShareAName)
{
    createAndShow();
    std::map<QString, int> names;
    forEachAccessible(accessible(form.get()), [&](QAccessibleInterface* iface) {
        ++names[iface->text(QAccessible::Name)];
    });
    for (const auto& [n, count] : names)
        EXPECT_EQ(count, 1) << n.toStdString();
    // The sign's lines all read "---" after a reset: each is named by its place too.
    EXPECT_EQ(name(form->Pancarte2), QStringLiteral("Ligne 2 de la pancarte : ---"));
    EXPECT_GE(names.size(), std::size_t(33 + 24 + 4));
}

TEST_F(WindowTest, TheSheetIsATableOfFacesWhosePressPicks)
{
    createAndShow();
    QAccessibleInterface* sheet = accessible(faceSheetKeys(*form));
    QAccessibleTableInterface* table = sheet->tableInterface();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 8);
    ASSERT_EQ(sheet->childCount(), 24);
    QStringList cells;
    for (int i = 0; i < 24; ++i) {
        QAccessibleInterface* cell = sheet->child(i);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), sheet);
        EXPECT_EQ(sheet->indexOfChild(cell), i);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), i / 8);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), i % 8);
        cells << cell->text(QAccessible::Name);
    }
    EXPECT_EQ(cells.first(), QStringLiteral("Visage 01"));
    EXPECT_EQ(cells[15], QStringLiteral("Visage 16"));
    EXPECT_EQ(cells[16], QStringLiteral("Visage 20"));
    EXPECT_EQ(cells.last(), QStringLiteral("Visage 27"));
    // The cell stands where its face shows on the screen.
    QAccessibleInterface* face22 = table->cellAt(2, 2);
    EXPECT_EQ(face22->rect().center(), form->Image1->mapToGlobal(QPoint(215, 200)));
    EXPECT_EQ(sheet->childAt(face22->rect().center().x(), face22->rect().center().y()), face22);

    takeReads();
    doPress(face22);
    // The press comes just after the call returns, as with Qt's own buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Visu->picture() == sampleFace(22); }));
    EXPECT_EQ(takeReads(), std::vector<std::string>{"Faces//22.bmp"});
    EXPECT_FALSE(form->Edit3->isHidden());
    // The frame stands on the picked face; focusing a cell puts it there too.
    EXPECT_EQ(std::make_pair(faceSheetKeys(*form)->row(), faceSheetKeys(*form)->column()), std::make_pair(2, 2));
    table->cellAt(0, 4)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(faceSheetKeys(*form)->hasFocus());
    EXPECT_EQ(sheet->focusChild(), table->cellAt(0, 4));
    EXPECT_TRUE(table->cellAt(0, 4)->state().focused);
    EXPECT_FALSE(face22->state().focused);

    // A missing face through the screen reader: the same error box as a press.
    removeFace(5);
    doPress(table->cellAt(0, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.errorBoxes.empty(); }));
    EXPECT_EQ(platform.errorBoxes.size(), 1u);
    EXPECT_TRUE(form->Edit3->isHidden());
    EXPECT_EQ(form->Visu->picture(), sampleFace(22));
}
