#include "CommandRun.h"

#include <QFile>
#include <QImage>
#include <QProcess>

CommandResult runCommand(const QStringList& arguments, const QString& folder,
                         const QProcessEnvironment& environment, const QString& standardInput)
{
    QProcess process;
    if (!standardInput.isEmpty())
        process.setStandardInputFile(standardInput);
    process.setProgram(QStringLiteral(VESK_SIGN_COMMAND));
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start();
    CommandResult result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

bool writeTextFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool isSign(const QString& path)
{
    const QImage image(path);
    return image.width() == 132 && image.height() == 122;
}
