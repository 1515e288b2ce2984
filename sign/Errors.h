#pragma once
#include <stdexcept>
#include <string>

// Failures are exceptions, one class per kind the program can meet. Messages are
// French, in UTF-8, exactly as the user reads them in the error box (before the
// box's period rule).
namespace sign {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

class EFOpenError : public Exception { using Exception::Exception; };
class EFCreateError : public Exception { using Exception::Exception; };
class EReadError : public Exception { using Exception::Exception; };
class EWriteError : public Exception { using Exception::Exception; };
class EInvalidGraphic : public Exception { using Exception::Exception; };
class EClipboardException : public Exception { using Exception::Exception; };

inline const char* const ReadErrorText = "Erreur de lecture du flux";
inline const char* const WriteErrorText = "Erreur d'écriture dans le flux";
inline const char* const InvalidBitmapText = "Image de bitmap non valide";
inline const char* const InvalidClipboardFormatText = "Format de Presse-papiers non valide";

// The error box's rule: a period is appended when the text is not empty and its last
// character's code is greater than that of the period.
std::string withFinalPeriod(const std::string& text);

// The system's description of an error number, in French where we know the wording,
// with trailing blanks, line breaks and periods removed.
std::string systemErrorText(int errorNumber);

// A relative name made absolute against the current folder, with single separators.
std::string fullPath(const std::string& name);

// "Impossible d'ouvrir le fichier "<full path>". <reason>"
EFOpenError openError(const std::string& name, int errorNumber);
EFOpenError openError(const std::string& name, const std::string& reason);

// The reason given for a name that is there but names no ordinary file (a folder, a
// device, a FIFO or a socket), where the system has no error of its own.
inline const char* const NotRegularFileText = "Le nom ne désigne pas un fichier ordinaire";

// A picture size that cannot be made: "Taille d'image non valide : <w> × <h>".
EInvalidGraphic invalidSizeError(long long width, long long height);
// A picture that a file format cannot hold:
// "Le format <format> ne peut pas contenir une image de <w> × <h> pixels".
EInvalidGraphic formatSizeError(const char* format, long long width, long long height);
// "Impossible de créer le fichier "<full path>". <reason>"
EFCreateError createError(const std::string& name, int errorNumber);
EFCreateError createError(const std::string& name, const std::string& reason);
// "Impossible d'ouvrir le Presse-papiers : <reason>"
EClipboardException clipboardOpenError(const std::string& reason);

} // namespace sign
