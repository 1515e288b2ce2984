#pragma once
#include <functional>
#include <memory>

class QApplication;
class Platform;
class TForm1;

using FormFactory = std::function<std::unique_ptr<TForm1>(Platform&)>;

// Start-up and the run: the look, Qt's French texts, the window, the event loop. A
// failure on the way is shown in the error box and ends the run. Always returns 0, the
// program's exit code.
int runProgram(QApplication& app, Platform& platform, const FormFactory& createForm);

// The window as the program builds it.
std::unique_ptr<TForm1> createMainForm(Platform& platform);
