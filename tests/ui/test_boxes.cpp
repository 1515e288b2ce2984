// The desktop's own boxes and colour dialog, as the program shows them: text as it
// stands, the information box centred by its frame, and nothing of the run left in the
// user's files.
#include "WindowFixture.h"

#include "sign/Errors.h"
#include "ui/QtPlatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>

namespace {

// Calls `look` with the first dialog of type D that comes up, then closes it with OK.
template <class D>
struct DialogAnswerer {
    std::function<void(D&)> look;
    int seen = 0;
    QTimer poll;
    explicit DialogAnswerer(std::function<void(D&)> l) : look(std::move(l))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* shown = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible())
                return;
            // Let the window system settle its place first.
            QTest::qWait(50);
            ++seen;
            look(*shown);
            shown->accept();
        });
        poll.start(10);
    }
};

struct BoxLook {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString labelText;
    QString title;
    QRect frame;
};

BoxLook lookAt(QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return {box.text(), box.textFormat(),           label ? label->textFormat() : Qt::AutoText,
            label ? label->text() : QString(), box.windowTitle(), box.frameGeometry()};
}

} // namespace

TEST_F(WindowTest, BoxesShowTheirTextExactlyAsItStands)
{
    // A working folder whose name reads as markup.
    const QString markup = QStringLiteral("a<b>bold</b>z");
    ASSERT_TRUE(QDir::current().mkpath(markup + QStringLiteral("/Faces")));
    for (const QString& name : QDir(QStringLiteral("Faces")).entryList({QStringLiteral("*.bmp")}))
        ASSERT_TRUE(QFile::copy(QStringLiteral("Faces/") + name, markup + QStringLiteral("/Faces/") + name));
    ASSERT_TRUE(QDir::setCurrent(markup));
    ASSERT_TRUE(QFile::remove(QStringLiteral("Faces/22.bmp")));

    QtPlatform desktop;
    form = std::make_unique<TForm1>(desktop);
    showWindow();
    std::vector<BoxLook> boxes;
    DialogAnswerer<QMessageBox> answer([&](QMessageBox& box) { boxes.push_back(lookAt(box)); });
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(214, 200)); // face 22
    desktop.showInformationBox("<i>Enregistrée</i> & <br>");

    ASSERT_EQ(boxes.size(), 2u);
    const QString failure =
        QString::fromStdString(sign::withFinalPeriod(sign::openError("Faces//22.bmp", ENOENT).message()));
    ASSERT_TRUE(failure.contains(QStringLiteral("/a<b>bold</b>z/Faces/22.bmp")));
    const QString expected[] = {failure, QStringLiteral("<i>Enregistrée</i> & <br>")};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes[i].text, expected[i]);
        EXPECT_EQ(boxes[i].format, Qt::PlainText);
        EXPECT_EQ(boxes[i].labelFormat, Qt::PlainText);
        EXPECT_EQ(boxes[i].labelText, expected[i]);
        EXPECT_EQ(boxes[i].title, QStringLiteral("Vesk-Mivalys2"));
    }
    form.reset();
}

TEST_F(WindowTest, TheInformationBoxIsCentredByItsFrame)
{
    QtPlatform desktop;
    form = std::make_unique<TForm1>(desktop);
    showWindow();
    std::vector<QRect> frames;
    DialogAnswerer<QMessageBox> answer([&](QMessageBox& box) { frames.push_back(box.frameGeometry()); });
    // A short text and a long one: the box's size changes between them.
    desktop.showInformationBox(" L'immage a été Enregistrée sous 'Image01'");
    std::string longer;
    for (int i = 0; i < 12; ++i)
        longer += "Une ligne de plus pour le message. ";
    desktop.showInformationBox(longer);
    ASSERT_EQ(frames.size(), 2u);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QRect& frame : frames) {
        // Centred to the pixel: an odd difference leaves half a pixel to one side.
        EXPECT_LE(std::abs(2 * (frame.left() - area.left()) + frame.width() - area.width()), 1) << frame.left();
        EXPECT_LE(std::abs(2 * (frame.top() - area.top()) + frame.height() - area.height()), 1) << frame.top();
    }
    EXPECT_NE(frames[0].size(), frames[1].size());
    form.reset();
}

namespace {

// Every file and folder under `root` with its size and time, to see what a run changed.
QStringList tree(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) + QLatin1Char(' ')
                       + it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
    }
    entries.sort();
    return entries;
}

// HOME and XDG_CONFIG_HOME pointed at a temporary folder, and put back.
struct TemporaryHome {
    QTemporaryDir folder;
    QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    TemporaryHome()
    {
        qputenv("HOME", folder.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/.config")).toUtf8());
    }
    ~TemporaryHome()
    {
        qputenv("HOME", home);
        if (config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config);
    }
};

} // namespace

TEST_F(WindowTest, CustomColoursLiveForTheRunAndNothingIsWrittenToTheUsersFiles)
{
    TemporaryHome home;
    ASSERT_TRUE(home.folder.isValid());
    const QStringList before = tree(home.folder.path());
    std::array<sign::TColor, 16> custom;
    custom.fill(sign::clWhite);
    custom[5] = sign::fromRgb(1, 2, 3);
    std::optional<sign::TColor> chosen;
    {
        QtPlatform desktop;
        // In the dialog, the user adds the colour it opened on to the custom colours.
        DialogAnswerer<QColorDialog> answer([](QColorDialog& dialog) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text().contains(QStringLiteral("personnalis"), Qt::CaseInsensitive))
                    button->click();
        });
        chosen = desktop.runColorDialog(sign::fromRgb(200, 40, 10), custom);
        ASSERT_EQ(answer.seen, 1);
    }
    // Qt would write its custom colours when the dialog goes.
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, sign::fromRgb(200, 40, 10));
    EXPECT_EQ(custom[0], sign::fromRgb(200, 40, 10));
    EXPECT_EQ(custom[5], sign::fromRgb(1, 2, 3));
    EXPECT_EQ(tree(home.folder.path()), before);
}
