// The window and its stored layout: every component with its place, colours, fonts,
// texts, hints and pictures. Parents are made before their children and siblings in
// paint order, so that the stacking follows creation.
#include "ui/Unit1.h"

#include "render/Fonts.h"
#include "sign/JpegReader.h"
#include "sign/SignPanel.h"
#include "sign/SignState.h"
#include "ui/BitmapConvert.h"
#include "ui/Look.h"
#include "ui/Platform.h"

#include <QRadioButton>

namespace {

const char* const FormCaption = "Vesk-Pancartes-Mivalys @Septembre 2010-12";

// Hands the control back with its own type, so one expression can create it, set its place and
// store it in its member. The place is relative to the parent: SpeedButton1 at (142, 77) on
// Panel1, itself at (360, 32), stands at (502, 109) in the window.
template <class T>
T* place(T* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

// `name` is the bare file name, without folder or extension, and must match the resource exactly,
// case included.
sign::Bitmap glyph(const char* name)
{
    return resourcePicture(QStringLiteral(":/glyphs/") + QString::fromLatin1(name) + QStringLiteral(".bmp"));
}

// The sign's parts keep their places and properties; the sign panel draws them.
template <class T>
T* signPart(T* control, const sign::Rect& r)
{
    control->setShownByParent(true);
    return place(control, r.left, r.top, r.width, r.height);
}

TLabel* signLine(QWidget* parent, int number)
{
    auto* line = signPart(new TLabel(parent), sign::LineRects[number - 1]);
    line->setAutoSize(false);
    line->setLabelFont(render::writingFont(true));
    line->setAlignment(Qt::AlignHCenter);
    return line;
}

// Glyph and caption are centred together when painted, so their place depends on `width`. At 187
// wide the content is 183: a 16-pixel glyph, the gap of 4 and a 100-pixel caption start at 2 +
// (183 - 120 + 1) / 2 = 34, and the caption at 54.
TSpeedButton* commandButton(QWidget* parent, int left, int top, int width, const QString& caption,
                            const char* glyphName)
{
    auto* button = place(new TSpeedButton(parent), left, top, width, 25);
    button->setCaption(caption);
    button->setGlyph(glyph(glyphName));
    return button;
}

// As tall as the title bar. There is no caption, so the glyph is centred alone and the hint is the
// only text the button offers.
TSpeedButton* titleButton(QWidget* parent, int left, const char* glyphName, const QString& hint)
{
    auto* button = place(new TSpeedButton(parent), left, 0, 45, 25);
    button->setFlat(true);
    button->setGlyph(glyph(glyphName));
    button->setHint(hint);
    return button;
}

// The starting text is set before bindEvents attaches OnChange, so filling the box here runs no
// handler and leaves the sign as it is.
TEdit* lineEdit(QWidget* parent, int top, const QString& text)
{
    auto* edit = place(new TEdit(parent), 8, top, 129, 21);
    edit->setFont(render::writingFont(false));
    edit->setColor(sign::clBtnFace);
    edit->setText(text);
    return edit;
}

} // namespace

TForm1::TForm1(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), platform_(platform)
{
    // The frameless window draws no system caption; this title is for the places where the desktop
    // lists its windows.
    setWindowTitle(QString::fromUtf8(FormCaption));
    setWindowIcon(QIcon(QPixmap::fromImage(resourceIcon(QStringLiteral(":/icon/icon-32.png")))));
    setFont(windowFont());
    // Every component has a fixed place and no layout moves it, so the window must not change
    // size.
    setFixedSize(sign::WindowWidth, sign::WindowHeight);
    move(0, 0);
    // This must come first: the calls after it use the component pointers, which are null until
    // now. nameControls also needs faceSheetKeys_, still null after createComponents, so it has to
    // stay after bindKeyboard.
    createComponents();
    bindEvents();
    bindKeyboard();
    bindSignDrag();
    nameControls();
    platform_.setMainWindow(*this);
}

// Members are destroyed before the QWidget base, so preview_ deletes its image first and the base
// then deletes the children that remain.
TForm1::~TForm1() = default;

void TForm1::createComponents()
{
    // Made before Shape3, so it lies under it: its 204 to 336 by 97 to 219 falls wholly inside the
    // box's 180 to 346 by 31 to 248. Label1 is made after the box and stays visible on it.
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
    Label1->setLabelFont(render::writingFont(true));
    Label1->setFontColor(sign::clNavy);
    Label1->setAlignment(Qt::AlignHCenter);
    Label1->setCaption(QString::fromUtf8("Prêt !"));
    Panel2 = place(new TSignPanel(this), sign::SignPanelRect.left, sign::SignPanelRect.top,
                   sign::SignPanelRect.width, sign::SignPanelRect.height);
    Panel1 = place(new TPanel(this), 360, 32, 337, 217);
    Panel3 = place(new TPanel(this), 0, 0, 705, 25);
    Panel3->setBevelOuter(TPanel::bvNone);
    Panel3->setColor(sign::WindowColor);
    createSignPanel();
    createCommandPanel();
    createTitleBar();
    // Last, because it needs the sign panel and all the parts to exist. The state is passed by
    // value, so handing over the member itself is harmless.
    showSign(sign_);
}

void TForm1::createSignPanel()
{
    // The sign as the stored layout makes it, until the first activation resets it.
    sign_.FacePicture = resourcePicture(QStringLiteral(":/initial-face.bmp"));
    // Board, then image background, then face, then lines: each later part lies above the earlier
    // ones and gets the press where they overlap.
    Shape2 = signPart(new TShape(Panel2), {sign::ShapeLeft, sign::BoardTop, sign::ShapeWidth, sign_.BoardHeight});
    Shape1 = signPart(new TShape(Panel2),
                      {sign::ShapeLeft, sign_.BackgroundTop, sign::ShapeWidth, sign_.BackgroundHeight});
    Visu = signPart(new TImage(Panel2), sign::FaceAreaRect);
    Visu->setCenter(true);
    Visu->setTransparent(true);
    Pancarte1 = signLine(Panel2, 1);
    Pancarte2 = signLine(Panel2, 2);
    // Not a signPart: it paints itself over the panel's drawing and keeps its own clicks. Made
    // before Pancarte3, it lies under that line wherever the two overlap.
    BRaz = place(new TSpeedButton(Panel2), 16, 176, 132, 25);
    BRaz->setCaption(QString::fromUtf8("Remise à Zéro"));
    BRaz->setFlat(true);
    BRaz->setFont(resetButtonFont());
    BRaz->setFontColor(217);
    Pancarte3 = signLine(Panel2, 3);
}

void TForm1::createCommandPanel()
{
    Label3 = place(new TLabel(Panel1), 8, 47, 122, 39);
    Label3->setLabelFont(render::writingFont(true));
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
    Label2->setLabelFont(render::writingFont(true));
    Label2->setFontColor(sign::clGreen);
    Label2->setAlignment(Qt::AlignHCenter);
    Label2->setWordWrap(true);
    Label2->setCaption(QStringLiteral("1 Double Clic efface le contenu des cellules"));
    // The three boxes are 27 pixels apart and 21 high, which leaves 6 between them; they end at
    // 137, short of the buttons that start at 142.
    Edit1 = lineEdit(Panel1, 133, QStringLiteral("Ecrivez ICI, la ligne 1"));
    Edit2 = lineEdit(Panel1, 160, QStringLiteral("Ecrivez ICI, la ligne 2"));
    Edit3 = lineEdit(Panel1, 187, QStringLiteral("Ecrivez ICI, la ligne 3"));
    RadioGroup1 = new TRadioGroup(Panel1, QStringLiteral(" Choix du format de sauvegarde:"),
                                  {QStringLiteral("Gif"), QStringLiteral("Png"), QStringLiteral("Jpg"),
                                   QStringLiteral("Bmp")},
                                  2);
    place(RadioGroup1, 143, 133, 186, 50);
    // The index follows the order of the list above, so Gif is chosen at the start; reordering the
    // list changes that choice.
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
    // Must be made after BAD2: it covers 650 to 697 and so hides the whole of that button, which
    // ends at 695. The other order would put BAD2 on top and let it take the presses meant for
    // closing.
    PanQ = place(new TPanel(Panel3), 650, 0, 47, 25);
    PanQ->setBevelOuter(TPanel::bvNone);
    PanQ->setColor(8421631);
    PanQ->setFont(windowFont());
    // A child of PanQ, so its 0 is the window's 650; it is 45 wide and leaves the last two columns
    // of the area to PanQ.
    BB3 = titleButton(PanQ, 0, "BB3", QStringLiteral("Fermer"));
}
