#pragma once
// How the programs without a window (the sign command, the sign server) start Qt: never
// a window on a screen, Qt's smallest platform, with the fonts of the machine's font
// configuration (the same as the window's, so that the signs' bytes are the window's)
// and the program's own fonts, whatever the environment says.
#include <QGuiApplication>

namespace render {

class HeadlessStart {
public:
    // `programPath`: argv[0]. None of the program's other arguments reach Qt (no
    // -platform among them). Qt's notes (no runtime folder for a user without a
    // session, and the like) say nothing about the signs and would bury the program's
    // own messages: only its errors show, on standard error.
    explicit HeadlessStart(char* programPath);
    HeadlessStart(const HeadlessStart&) = delete;
    HeadlessStart& operator=(const HeadlessStart&) = delete;

private:
    // Qt keeps the argument count by reference: it lives as long as the application.
    int argc_ = 1;
    char* argv_[2];
    QGuiApplication app_;
};

} // namespace render
