#include "ui/Dispatch.h"

#include "sign/Errors.h"
#include "ui/Platform.h"

#include <QWidget>

#include <exception>

namespace {

void cancelMouseGrab()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

} // namespace

void showCurrentException(Platform& platform)
{
    std::string text;
    try {
        throw;
    } catch (const sign::Exception& e) {
        text = e.message();
    } catch (...) {
        // Not one of ours: shown as an Exception with no message.
    }
    platform.showErrorBox(sign::withFinalPeriod(text));
}

void dispatch(Platform& platform, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        cancelMouseGrab();
        try {
            showCurrentException(platform);
        } catch (...) {
            // A box that cannot be shown must not take the event loop down with it.
        }
    }
}
