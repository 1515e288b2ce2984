#pragma once
#include <QObject>
#include <QVariantMap>

#include <functional>

// Receives the portal's Response signal (org.freedesktop.portal.Request), which Qt's
// D-Bus delivers to a slot only.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    explicit PortalResponse(std::function<void(uint, const QVariantMap&)> onResponse)
        : onResponse_(std::move(onResponse))
    {
    }

public slots:
    void response(uint code, const QVariantMap& results) { onResponse_(code, results); }

private:
    std::function<void(uint, const QVariantMap&)> onResponse_;
};
