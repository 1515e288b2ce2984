#pragma once
#include "sign/Bitmap.h"
#include "sign/ImageWriters.h"
#include "sign/SignLayout.h"
#include "sign/SignState.h"
#include "sign/Snapshot.h"
#include "ui/TColorDialog.h"
#include "ui/TEdit.h"
#include "ui/TImage.h"
#include "ui/TLabel.h"
#include "ui/TPanel.h"
#include "ui/TRadioGroup.h"
#include "ui/TShape.h"
#include "ui/TSignPanel.h"
#include "ui/TSpeedButton.h"

#include <QWidget>

#include <memory>
#include <string>

class FaceSheetKeys;
class Platform;

// The program's one window: a frameless 705 × 505 surface holding the sign panel, the
// preview box, the command panel, the face sheet and its own title bar. The sign itself
// is one sign::SignState: the handlers make a new one, and showSign puts it on the sign
// panel (drawn by the renderer) and on the sign's parts.
class TForm1 : public QWidget {
public:
    // Builds every component from the stored layout; no handler runs here. Everything
    // the window asks of the desktop goes to `platform`, which must outlive the window.
    explicit TForm1(Platform& platform, QWidget* parent = nullptr);
    ~TForm1() override;

    // The components, named as in the stored layout. Each is owned by its parent
    // control, and so by the window, for the window's whole life; these only point at
    // them, and none is ever pointed elsewhere, but Visu2.
    //
    // Visu2: the stored picture under the preview box, then the preview of the last save
    // while the window shows it (owned by preview_), and none once a save has succeeded.
    TImage* Visu2 = nullptr;
    const std::unique_ptr<TColorDialog> ColorDialog1 = std::make_unique<TColorDialog>();
    TSignPanel* Panel2 = nullptr;
    // The sign's parts. Panel2 draws the sign from its state, and nothing reads the sign
    // back from them: they follow the state (showSign) so that assistive technology finds
    // each part where it is drawn, hidden when it is, and hears a line's new text, and
    // they take the presses that start a drag.
    TShape* Shape2 = nullptr;
    TShape* Shape1 = nullptr;
    TImage* Visu = nullptr;
    TLabel* Pancarte1 = nullptr;
    TLabel* Pancarte2 = nullptr;
    TSpeedButton* BRaz = nullptr;
    TLabel* Pancarte3 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label3 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton13 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TEdit* Edit3 = nullptr;
    TLabel* Label1 = nullptr;
    TImage* Image1 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TSpeedButton* SavVisu = nullptr;
    TLabel* Label2 = nullptr;
    TPanel* Panel3 = nullptr;
    TLabel* Label13 = nullptr;
    TSpeedButton* BAD2 = nullptr;
    TSpeedButton* BDE1 = nullptr;
    TPanel* PanQ = nullptr;
    TSpeedButton* BB3 = nullptr;
    TSpeedButton* BI0 = nullptr;
    TShape* Shape3 = nullptr;

    // What Ctrl+Maj+S and the save button's second accessible action run: the save
    // under another name, through the dispatch guard.
    void requestSaveUnderAnotherName();

    // The sign as the window shows it, and as a save writes it.
    const sign::SignState& signState() const { return sign_; }

    // The window rendered off-screen as it is painted on the screen: the whole of it,
    // exactly 705 × 505, or only `area`, whose pixels are then exactly those of the
    // same rectangle of the whole.
    sign::Bitmap GetFormImage(const QRect& area = QRect(0, 0, sign::WindowWidth, sign::WindowHeight));
    // The window's 156 × 179 top-left corner that a save puts on the clipboard.
    sign::Bitmap renderCorner();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The handlers, bound to their events by the constructor.
    void FormActivate(QObject* Sender);
    void FormMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Image1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void BRazClick(QObject* Sender);
    void Edit1Change(QObject* Sender);
    void Edit1DblClick(QObject* Sender);
    void Edit2Change(QObject* Sender);
    void Edit2DblClick(QObject* Sender);
    void Edit3Change(QObject* Sender);
    void Edit3DblClick(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SavVisuClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton13Click(QObject* Sender);
    void BI0Click(QObject* Sender);
    void Panel3MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Label13MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void BDE1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void BB3Click(QObject* Sender);
    // The minimise area under the close area: reached by assistive technology only.
    void BAD2Click(QObject* Sender);
    // "Enregistrer sous…": the sign written into a file named in the desktop's dialog.
    void SaveUnderAnotherName(QObject* Sender);

    void createComponents();
    void createSignPanel();
    void createCommandPanel();
    void createTitleBar();
    void bindEvents();
    void bindKeyboard();
    void nameControls();
    void bindSignDrag();

    TNotifyEvent guarded(void (TForm1::*handler)(QObject*));
    TMouseEvent guarded(void (TForm1::*handler)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int));

    void handleFirstActivation();
    // The sign from now on: on the sign panel and on the sign's parts.
    void showSign(sign::SignState next);
    // Reads a face file whole before it replaces the face: a failed read leaves the old.
    void loadFace(const std::string& fileName);
    // From a press at (X, Y) in `Sender`.
    void startWindowMove(QObject* Sender, int X, int Y);
    // The status label: a save under way, a save that failed, ready for the next.
    void showSaving();
    void showSaveFailed();
    void showReady();
    // A reset takes back the notice of a failed save.
    void clearSaveFailure();

    Platform& platform_;
    sign::SignState sign_;
    bool activated_ = false;
    FaceSheetKeys* faceSheetKeys_ = nullptr;
    // The preview of the last save: a successful save lets it go once the user has seen
    // it; a failed one leaves it showing what it tried to write, until the next save
    // makes its own. Destroyed before the window's children.
    std::unique_ptr<TImage> preview_;
    // The window's own move, where the window system offers none: the pointer's and the
    // window's positions when the button went down.
    bool movingByHand_ = false;
    QPoint movePointerStart_;
    QPoint moveWindowStart_;
};

// The key of the save under another name, which has no button of its own, and the name
// of the save button's second accessible action, which runs it too.
inline constexpr const char* SaveAsKeys = "Ctrl+Shift+S";
inline constexpr const char* SaveAsActionName = "Enregistrer sous…";
