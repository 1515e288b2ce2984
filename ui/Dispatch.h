#pragma once
#include <functional>

class Platform;

// Every event reaches its handler through here. A failure that leaves the handler ends
// it there, cancels a mouse grab and shows the error box; the program goes on. Nothing
// thrown ever crosses Qt's event code.
void dispatch(Platform& platform, const std::function<void()>& handler);

// The error box for the failure being handled: an Exception shows its message, any other
// std::exception its what(), anything else an empty text. Call from inside a catch block.
void showCurrentException(Platform& platform);
