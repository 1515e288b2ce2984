/*
 * Starts a program in a process of its own, waits for it to end and returns its exit code with
 * both output streams. The two public runners share one helper and differ in the program started,
 * the environment and the standard input.
 */
#include "CommandRun.h"

#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

CommandResult run(const QString& program, const QStringList& arguments, const QString& folder,
                  const QProcessEnvironment& environment, const QString& standardInput)
{
    QProcess process;
    if (!standardInput.isEmpty())
        process.setStandardInputFile(standardInput);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start();
    CommandResult result;
    // A program that does not start, crashes or runs beyond 60 seconds leaves the default result:
    // exit code -1 and no output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

CommandResult runCommand(const QStringList& arguments, const QString& folder,
                         const QProcessEnvironment& environment, const QString& standardInput)
{
    return run(QStringLiteral(VESK_SIGN_COMMAND), arguments, folder, environment, standardInput);
}

CommandResult runProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    return run(program, arguments, folder, QProcessEnvironment::systemEnvironment(), QString());
}

bool writeTextFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A partial write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool isSign(const QString& path)
{
    const QImage image(path);
    // A missing or unreadable file gives a null image of 0 x 0, hence false.
    return image.width() == 132 && image.height() == 122;
}
