// The window's controls as assistive technology names them, in French. Buttons read
// their caption or hint and labels their text (ui/Accessible.cpp); what shows no text of
// its own is named here.
#include "ui/Unit1.h"

#include "ui/Accessible.h"
#include "ui/FaceSheetKeys.h"

void TForm1::nameControls()
{
    installAccessibility();
    Edit1->setAccessibleName(QStringLiteral("Ligne 1"));
    Edit2->setAccessibleName(QStringLiteral("Ligne 2"));
    Edit3->setAccessibleName(QStringLiteral("Ligne 3"));
    const QString clearHint = QStringLiteral("Un double clic efface la ligne");
    for (TEdit* edit : {Edit1, Edit2, Edit3})
        edit->setAccessibleDescription(clearHint);
    RadioGroup1->setAccessibleName(QStringLiteral("Choix du format de sauvegarde"));

    Panel2->setAccessibleName(QStringLiteral("Pancarte"));
    Visu->setAccessibleName(QStringLiteral("Image de la pancarte"));
    Shape2->setAccessibleName(QStringLiteral("Fond de la pancarte"));
    Shape1->setAccessibleName(QStringLiteral("Fond de l'image"));
    // The sign's lines read their place, then their text ("vide" once a double click
    // emptied it).
    Pancarte1->setAccessibleName(QStringLiteral("Ligne 1 de la pancarte"));
    Pancarte2->setAccessibleName(QStringLiteral("Ligne 2 de la pancarte"));
    Pancarte3->setAccessibleName(QStringLiteral("Ligne 3 de la pancarte"));
    Panel1->setAccessibleName(QStringLiteral("Commandes"));
    Shape3->setAccessibleName(QStringLiteral("Aperçu"));
    Image1->setAccessibleName(QStringLiteral("Planche des visages"));
    faceSheetKeys_->setAccessibleName(QStringLiteral("Visages"));
    faceSheetKeys_->setAccessibleDescription(
        QStringLiteral("Flèches : choisir un visage ; Entrée ou Espace : le mettre sur la pancarte"));
    Panel3->setAccessibleName(QStringLiteral("Barre de titre"));
    PanQ->setAccessibleName(QStringLiteral("Zone de fermeture"));
    // The two title-bar buttons share the hint "Reduire-Agrandir"; each is named by
    // what it does.
    BDE1->setAccessibleName(QString::fromUtf8("Déplacer la fenêtre"));
    BDE1->setAccessibleDescription(QStringLiteral("Déplace la fenêtre ; au clavier, avec les flèches"));
    BAD2->setAccessibleName(QString::fromUtf8("Réduire la fenêtre"));
}
