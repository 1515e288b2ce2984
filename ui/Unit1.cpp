// The window and its stored layout: every component with its place, colours, fonts,
// texts, hints and pictures. Parents are made before their children and siblings in
// paint order, so that the stacking follows creation.
#include "ui/Unit1.h"

#include "sign/BmpReader.h"
#include "sign/JpegReader.h"
#include "sign/SignState.h"
#include "sign/Snapshot.h"
#include "ui/BitmapConvert.h"
#include "ui/Look.h"

#include <QRadioButton>

TForm1* Form1 = nullptr;

namespace {

const char* const FormCaption = "Vesk-Pancartes-Mivalys @Septembre 2010-12";

template <class T>
T* place(T* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

sign::Bitmap glyph(const char* name)
{
    return resourcePicture(QStringLiteral(":/glyphs/") + QString::fromLatin1(name) + QStringLiteral(".bmp"));
}

TLabel* signLine(QWidget* parent, int top, sign::TColor color, const std::u16string& text)
{
    auto* line = place(new TLabel(parent), 20, top, 125, 13);
    line->setAutoSize(false);
    line->setLabelFont(msSansSerif(true));
    // The writing is saved with the sign: exactly its colour, pixel for pixel.
    line->setCrispWriting(true);
    line->setAlignment(Qt::AlignHCenter);
    line->setFontColor(color);
    line->setCaption(QString::fromStdU16String(text));
    return line;
}

TSpeedButton* commandButton(QWidget* parent, int left, int top, int width, const QString& caption,
                            const char* glyphName)
{
    auto* button = place(new TSpeedButton(parent), left, top, width, 25);
    button->setCaption(caption);
    button->setGlyph(glyph(glyphName));
    return button;
}

TSpeedButton* titleButton(QWidget* parent, int left, const char* glyphName, const QString& hint)
{
    auto* button = place(new TSpeedButton(parent), left, 0, 45, 25);
    button->setFlat(true);
    button->setGlyph(glyph(glyphName));
    button->setHint(hint);
    return button;
}

TEdit* lineEdit(QWidget* parent, int top, const QString& text)
{
    auto* edit = place(new TEdit(parent), 8, top, 129, 21);
    edit->setFont(msSansSerif(false));
    edit->setColor(sign::clBtnFace);
    edit->setText(text);
    return edit;
}

} // namespace

TForm1::TForm1(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), platform_(platform),
      readFace_(sign::readFaceFile)
{
    setWindowTitle(QString::fromUtf8(FormCaption));
    setWindowIcon(QIcon(QPixmap::fromImage(resourceIcon(QStringLiteral(":/icon/icon-32.png")))));
    setFont(tahoma());
    setFixedSize(sign::WindowWidth, sign::WindowHeight);
    move(0, 0);
    createComponents();
    bindEvents();
    bindKeyboard();
    nameControls();
    if (!Form1)
        Form1 = this;
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createComponents()
{
    Visu2 = place(new TImage(this), 204, 97, 132, 122);
    Image1 = place(new TImage(this), 8, 255, 689, 241);
    Image1->setAutoSize(true);
    // Decoded once, at its 664 KB: the sheet is painted often and whole.
    Image1->setPicture(sign::decodeJpegPicture(resourceBytes(QStringLiteral(":/sheet.jpg"))));
    Shape3 = place(new TShape(this), 180, 31, 166, 217);
    Shape3->setBrushColor(sign::clBtnFace);
    Shape3->setPenColor(sign::clBtnFace);
    Label1 = place(new TLabel(this), 188, 47, 133, 13);
    Label1->setAutoSize(false);
    Label1->setLabelFont(msSansSerif(true));
    Label1->setFontColor(sign::clNavy);
    Label1->setAlignment(Qt::AlignHCenter);
    Label1->setCaption(QString::fromUtf8("Prêt !"));
    Panel2 = place(new TPanel(this), 8, 31, 166, 218);
    Panel1 = place(new TPanel(this), 360, 32, 337, 217);
    Panel3 = place(new TPanel(this), 0, 0, 705, 25);
    Panel3->setBevelOuter(TPanel::bvNone);
    Panel3->setColor(sign::WindowColor);
    createSignPanel();
    createCommandPanel();
    createTitleBar();
}

void TForm1::createSignPanel()
{
    // The sign as the stored layout makes it, until the first activation resets it.
    const sign::SignState created;
    Shape2 = place(new TShape(Panel2), 16, 28, 132, created.BoardHeight);
    Shape2->setBrushColor(created.BoardColor);
    Shape2->setPenColor(created.BoardPenColor);
    Shape1 = place(new TShape(Panel2), 16, created.BackgroundTop, 132, created.BackgroundHeight);
    Shape1->setBrushColor(created.BackgroundColor);
    Shape1->setPenColor(created.BackgroundPenColor);
    Visu = place(new TImage(Panel2), 16, 28, 132, 122);
    Visu->setCenter(true);
    Visu->setTransparent(true);
    Visu->setPicture(resourcePicture(QStringLiteral(":/initial-face.bmp")));
    Pancarte1 = signLine(Panel2, 29, created.LineColors[0], created.LineTexts[0]);
    Pancarte2 = signLine(Panel2, 48, created.LineColors[1], created.LineTexts[1]);
    BRaz = place(new TSpeedButton(Panel2), 16, 176, 132, 25);
    BRaz->setCaption(QString::fromUtf8("Remise à Zéro"));
    BRaz->setFlat(true);
    BRaz->setFont(arialBlack());
    BRaz->setFontColor(217);
    Pancarte3 = signLine(Panel2, 67, created.LineColors[2], created.LineTexts[2]);
    Pancarte3->setVisible(created.ThirdLineShown);
}

void TForm1::createCommandPanel()
{
    Label3 = place(new TLabel(Panel1), 8, 47, 122, 39);
    Label3->setLabelFont(msSansSerif(true));
    Label3->setFontColor(sign::clNavy);
    Label3->setAlignment(Qt::AlignHCenter);
    Label3->setWordWrap(true);
    Label3->setCaption(QString::fromUtf8("Pancarte de 3 lignes     +/- 23 caractères.     Selon Maj. ou Min."));
    SpeedButton1 = commandButton(Panel1, 142, 77, 187, QString::fromUtf8("Mini Aide, comment procéder"),
                                 "SpeedButton1");
    SpeedButton13 = commandButton(Panel1, 142, 108, 187, QStringLiteral("Qui, Que, Quoi, Commrent"),
                                  "SpeedButton13");
    SpeedButton2 = commandButton(Panel1, 8, 16, 129, QString::fromUtf8("Couleur de l'écriture"),
                                 "SpeedButton2");
    SpeedButton3 = commandButton(Panel1, 143, 46, 186, QStringLiteral("Couleur du fond de l'image"),
                                 "SpeedButton3");
    // The two background buttons carry the same glyph.
    SpeedButton4 = commandButton(Panel1, 143, 15, 186, QStringLiteral("Couleur du fond de la pancarte"),
                                 "SpeedButton3");
    SavVisu = commandButton(Panel1, 143, 184, 186, QStringLiteral("Sauver l'image dans ce format"), "SavVisu");
    Label2 = place(new TLabel(Panel1), 0, 101, 135, 26);
    Label2->setLabelFont(msSansSerif(true));
    Label2->setFontColor(sign::clGreen);
    Label2->setAlignment(Qt::AlignHCenter);
    Label2->setWordWrap(true);
    Label2->setCaption(QStringLiteral("1 Double Clic efface le contenu des cellules"));
    Edit1 = lineEdit(Panel1, 133, QStringLiteral("Ecrivez ICI, la ligne 1"));
    Edit2 = lineEdit(Panel1, 160, QStringLiteral("Ecrivez ICI, la ligne 2"));
    Edit3 = lineEdit(Panel1, 187, QStringLiteral("Ecrivez ICI, la ligne 3"));
    Edit3->setVisible(sign::SignState().ThirdEditShown);
    RadioGroup1 = new TRadioGroup(Panel1, QStringLiteral(" Choix du format de sauvegarde:"),
                                  {QStringLiteral("Gif"), QStringLiteral("Png"), QStringLiteral("Jpg"),
                                   QStringLiteral("Bmp")},
                                  2);
    place(RadioGroup1, 143, 133, 186, 50);
    RadioGroup1->setItemIndex(0);
    RadioGroup1->setToolTip(QStringLiteral("Format pour la sauvegarde"));
}

void TForm1::createTitleBar()
{
    BAD2 = titleButton(Panel3, 650, "BAD2", QStringLiteral("Reduire-Agrandir"));
    BDE1 = titleButton(Panel3, 605, "BDE1", QStringLiteral("Reduire-Agrandir"));
    BI0 = titleButton(Panel3, 8, "BI0", QStringLiteral("Site  Auteur"));
    Label13 = place(new TLabel(Panel3), 71, 7, 10, 19);
    Label13->setLabelFont(bannerFont());
    Label13->setFontColor(0x0000D900);
    Label13->setCaption(QStringLiteral("Vesk-Pancartes-Mivalys"));
    // The display font's line is 19 pixels high, so its last row falls below the bar.
    Label13->setHeight(19);
    PanQ = place(new TPanel(Panel3), 650, 0, 47, 25);
    PanQ->setBevelOuter(TPanel::bvNone);
    PanQ->setColor(8421631);
    PanQ->setFont(tahoma());
    BB3 = titleButton(PanQ, 0, "BB3", QStringLiteral("Fermer"));
}
