#include "ui/PortalFileChooser.h"

#include "sign/Enlarge.h"
#include "ui/PortalResponse.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <QWidget>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString FileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The portal takes the request at once and answers later, when the user is done; this
// bounds only the taking (an activation of the portal included).
constexpr int RequestTimeoutMs = 20000;

// A filter as the portal's signature a(sa(us)) has it: a name and its rules, each a
// kind (0: a glob pattern) and its text.
struct PortalRule {
    uint kind = 0;
    QString pattern;
};
struct PortalFilter {
    QString name;
    QList<PortalRule> rules;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalRule& rule)
{
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalRule& rule)
{
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

// A choice of the dialog, as the portal's signature a(ssa(ss)s) has it: its id, label,
// options (an id and a label each) and the option first chosen; the answer gives back
// a(ss), each choice's id and the id of the option picked.
struct PortalOption {
    QString id;
    QString label;
};
struct PortalChoice {
    QString id;
    QString label;
    QList<PortalOption> options;
    QString initial;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalOption& option)
{
    argument.beginStructure();
    argument << option.id << option.label;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalOption& option)
{
    argument.beginStructure();
    argument >> option.id >> option.label;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalChoice& choice)
{
    argument.beginStructure();
    argument << choice.id << choice.label << choice.options << choice.initial;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalChoice& choice)
{
    argument.beginStructure();
    argument >> choice.id >> choice.label >> choice.options >> choice.initial;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalRule)
Q_DECLARE_METATYPE(PortalFilter)
Q_DECLARE_METATYPE(PortalOption)
Q_DECLARE_METATYPE(PortalChoice)

namespace {

const QString SizeChoiceId = QStringLiteral("scale");

PortalChoice sizeChoice()
{
    PortalChoice choice{SizeChoiceId, sizeChoiceLabel(), {}, QStringLiteral("1")};
    for (int scale = sign::MinScale; scale <= sign::MaxScale; ++scale)
        choice.options.push_back({QString::number(scale), sizeChoiceText(scale)});
    return choice;
}

// The size picked, from the answer's choices; the sign's own size where none is told.
int scaleOf(const QVariant& choices)
{
    if (!choices.canConvert<QDBusArgument>())
        return 1;
    // Each pair is a choice's id and the id of the option picked in it.
    for (const PortalOption& picked : qdbus_cast<QList<PortalOption>>(choices.value<QDBusArgument>())) {
        const int scale = picked.label.toInt();
        if (picked.id == SizeChoiceId && scale >= sign::MinScale && scale <= sign::MaxScale)
            return scale;
    }
    return 1;
}

PortalFilter portalFilter(const SaveFilter& filter)
{
    PortalFilter out{filter.name, {}};
    for (const QString& pattern : filter.patterns)
        out.rules.push_back({0, pattern});
    return out;
}

// The window the portal's dialog belongs to, as the portal names windows; on Wayland
// that needs a handle exported through a protocol Qt does not offer, and the dialog is
// then the desktop's own window.
QString parentWindow(QWidget* owner)
{
    if (!owner || !QGuiApplication::platformName().startsWith(QLatin1String("xcb")))
        return {};
    return QStringLiteral("x11:") + QString::number(owner->window()->winId(), 16);
}

// While the portal's dialog is up, an invisible application-modal window keeps every
// press and key from the program's windows, as the dialog would if it were ours.
class InputBlocked {
public:
    InputBlocked()
    {
        blocker_.setAttribute(Qt::WA_DontShowOnScreen);
        blocker_.setWindowModality(Qt::ApplicationModal);
        blocker_.show();
    }
    ~InputBlocked() { blocker_.hide(); }

private:
    QWidget blocker_;
};

} // namespace

PortalAnswer askPortalForSaveFile(QWidget* owner, const QString& title, const std::vector<SaveFilter>& filters,
                                  const QString& folder, const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || filters.empty())
        return {};
    qDBusRegisterMetaType<PortalRule>();
    qDBusRegisterMetaType<QList<PortalRule>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();
    qDBusRegisterMetaType<PortalOption>();
    qDBusRegisterMetaType<QList<PortalOption>>();
    qDBusRegisterMetaType<PortalChoice>();
    qDBusRegisterMetaType<QList<PortalChoice>>();

    QList<PortalFilter> portalFilters;
    for (const SaveFilter& filter : filters)
        portalFilters.push_back(portalFilter(filter));

    // The answer comes as a signal on a request object whose path the portal derives
    // from our bus name and a token of ours: listened to before asking, so that a quick
    // answer is not missed.
    const QString token = QStringLiteral("vesk%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expectedRequest = PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;

    QEventLoop loop;
    std::optional<uint> code;
    QVariantMap results;
    PortalResponse receiver([&](uint c, const QVariantMap& r) {
        if (code)
            return;
        code = c;
        results = r;
        loop.quit();
    });
    const char* const slot = SLOT(response(uint,QVariantMap));
    bus.connect(PortalService, expectedRequest, RequestInterface, QStringLiteral("Response"), &receiver, slot);

    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    options.insert(QStringLiteral("current_name"), name);
    // A path, as the portal wants it: bytes ending with a zero.
    options.insert(QStringLiteral("current_folder"), QFile::encodeName(folder).append('\0'));
    options.insert(QStringLiteral("filters"), QVariant::fromValue(portalFilters));
    options.insert(QStringLiteral("current_filter"), QVariant::fromValue(portalFilters.front()));
    options.insert(QStringLiteral("choices"), QVariant::fromValue(QList<PortalChoice>{sizeChoice()}));
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, FileChooserInterface, QStringLiteral("SaveFile"));
    call << parentWindow(owner) << title << options;

    const InputBlocked blocked;
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, RequestTimeoutMs));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        if (!code)
            loop.quit();
    });
    loop.exec();
    if (!code) {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            bus.disconnect(PortalService, expectedRequest, RequestInterface, QStringLiteral("Response"), &receiver,
                           slot);
            return {};
        }
        // An older portal names the request its own way.
        const QString request = reply.value().path();
        if (request != expectedRequest)
            bus.connect(PortalService, request, RequestInterface, QStringLiteral("Response"), &receiver, slot);
        // Until the user answers, or the program is told to end.
        if (!code)
            loop.exec();
    }

    PortalAnswer answer;
    answer.outcome = PortalAnswer::Cancelled;
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    if (!code || *code != 0 || uris.isEmpty())
        return answer;
    const QUrl chosen(uris.front());
    if (!chosen.isLocalFile())
        return answer;
    answer.outcome = PortalAnswer::Chosen;
    answer.path = QFile::encodeName(chosen.toLocalFile()).toStdString();
    const QVariant filter = results.value(QStringLiteral("current_filter"));
    if (filter.canConvert<QDBusArgument>()) {
        const PortalFilter inForce = qdbus_cast<PortalFilter>(filter.value<QDBusArgument>());
        for (const SaveFilter& offered : filters)
            if (offered.name == inForce.name)
                answer.filter = offered.format;
    }
    answer.scale = scaleOf(results.value(QStringLiteral("choices")));
    return answer;
}
