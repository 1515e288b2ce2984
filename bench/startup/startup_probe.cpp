// A measuring variant of the program for profilers (callgrind, heaptrack, massif): the
// program's own start-up, which ends the run once the first activation has been handled
// and the window painted, and prints the milliseconds that each stage took.
#include "render/FontSession.h"
#include "render/Fonts.h"
#include "app/Shell.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/QtPlatform.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

QElapsedTimer clock_;

void stage(const char* name)
{
    std::fprintf(stderr, "%8.2f ms  %s\n", double(clock_.nsecsElapsed()) / 1e6, name);
}

// Ends the run after the first activation and the paint that follows it.
class QuitAfterActivation : public QObject {
public:
    explicit QuitAfterActivation(TForm1* form) : form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_)
            return false;
        if (event->type() == QEvent::WindowActivate && !activationSeen_) {
            activationSeen_ = true;
            stage("first activation");
        }
        // The first activation shows the third edit box, which the stored layout hides.
        const bool activated = !form_->Edit3->isHidden();
        if (event->type() == QEvent::Paint && !activated && !earlyPaintSeen_) {
            earlyPaintSeen_ = true;
            stage("first paint starts, before the first activation");
        }
        if (event->type() == QEvent::Paint && activated && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] {
                stage("painted after the first activation");
                QApplication::quit();
            });
        }
        return false;
    }

private:
    TForm1* form_;
    bool done_ = false;
    bool activationSeen_ = false;
    bool earlyPaintSeen_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    clock_.start();
    render::FontSession fonts;
    QApplication app(argc, argv);
    stage("QApplication");
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QtPlatform platform;
    QuitAfterActivation* quitter = nullptr;
    return runProgram(app, platform, [&](Platform& p) {
        stage("look and translation installed");
        std::unique_ptr<TForm1> form = createMainForm(p);
        stage("window built");
        quitter = new QuitAfterActivation(form.get());
        quitter->setParent(&app);
        form->installEventFilter(quitter);
        return form;
    });
}
