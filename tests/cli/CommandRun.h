#pragma once
// Running the installed-to-be command as a user or a script does: arguments, working
// folder and environment in; exit code, standard output and standard error out.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct CommandResult {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// `standardInput`: a file that the command reads as its standard input (none: empty).
CommandResult runCommand(const QStringList& arguments, const QString& folder,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                         const QString& standardInput = QString());
// The same with the command's file elsewhere (a copy of it, as an install places it).
CommandResult runProgram(const QString& program, const QStringList& arguments, const QString& folder);

// The header row of a batch file that names every column.
inline const QByteArray BatchHeader = "face,line1,line2,line3,writing,board,background,output\n";

// Whether the file holds a picture of a sign's size (132 × 122).
bool isSign(const QString& path);

// Writes `text` (UTF-8) into a file of the folder; false when it cannot.
bool writeTextFile(const QString& path, const QByteArray& text);
