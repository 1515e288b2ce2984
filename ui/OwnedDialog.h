#pragma once

class QDialog;
class QWidget;

// The window a dialog belongs to (it stays above it): the active window, or
// `programWindow` when another program is active (or the dialog itself still counts as
// active).
QWidget* dialogOwner(const QWidget& dialog, QWidget* programWindow);

// Runs a dialog application-modal and transient for its owner, which is set on its
// window rather than as its parent widget: a new parent would give it a new palette,
// and Qt's style caches the pictures of the buttons it draws under their palette's key.
// Once it is answered, the owner is made the active window again.
int execOverOwner(QDialog& dialog, QWidget* programWindow);
