// A window that takes drops, for the end-to-end drag test: on a drop it writes into the
// folder given, as other programs would read them, the formats offered (formats.txt),
// the image/png bytes (dropped.png), the URI list (uris.txt) and a copy of the file it
// names as found at the drop (from-file.png); then it ends.
// usage: drop_target FOLDER
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

class DropTarget : public QWidget {
public:
    explicit DropTarget(QString folder) : folder_(std::move(folder))
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("drop target"));
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }

    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        writeFile(folder_ + QStringLiteral("/dropped.png"), data->data(QStringLiteral("image/png")));
        writeFile(folder_ + QStringLiteral("/uris.txt"), data->data(QStringLiteral("text/uri-list")));
        if (!data->urls().isEmpty()) {
            QFile file(data->urls().front().toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                writeFile(folder_ + QStringLiteral("/from-file.png"), file.readAll());
        }
        // Last, so that the test knows the others are there.
        writeFile(folder_ + QStringLiteral("/formats.txt"), data->formats().join(QLatin1Char('\n')).toUtf8());
        event->acceptProposedAction();
        // Once the drop is over.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

private:
    QString folder_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    DropTarget target(QString::fromLocal8Bit(argv[1]));
    target.setGeometry(760, 100, 200, 200);
    target.show();
    return QApplication::exec();
}
