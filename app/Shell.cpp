#include "app/Shell.h"

#include "ui/Dispatch.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/Unit1.h"

#include <QApplication>

std::unique_ptr<TForm1> createMainForm(Platform& platform)
{
    return std::make_unique<TForm1>(platform);
}

int runProgram(QApplication& app, Platform& platform, const FormFactory& createForm)
{
    try {
        installLook(app);
        std::unique_ptr<TForm1> form = createForm(platform);
        // Its first activation resets the sign; a close request from the window system
        // ends the loop like the close button.
        form->show();
        form->activateWindow();
        QApplication::exec();
    } catch (...) {
        showCurrentException(platform);
    }
    return 0;
}
