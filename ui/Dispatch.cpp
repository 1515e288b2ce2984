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
    } catch (const std::exception& e) {
        // Ours (sign::Exception) and the C++ library's alike: a failure that is not one
        // of the program's kinds says more with its own text than with a blank box.
        text = e.what();
    } catch (...) {
        // Nothing to read a text from: an empty box with the caption.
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
