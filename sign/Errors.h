#pragma once
#include <stdexcept>
#include <string>

// Failures are exceptions, one class per kind the program can meet. Messages are
// French, in UTF-8, exactly as the user reads them in the error box (before the
// box's period rule).
namespace sign {

// What kind of failure it is, whatever its text: a door says no by it.
enum class FailureKind {
    Other,          // a failure of the program itself, not of what it was given
    Open,           // a file that cannot be opened
    Create,         // a file that cannot be created
    Read,           // a stream that ends or fails while it is read
    Write,          // a stream that cannot be written
    InvalidGraphic, // a picture that cannot be read or held
    Clipboard,      // the clipboard refuses
    Refused,        // what a user asked cannot be done as asked
};

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
    virtual FailureKind kind() const noexcept { return FailureKind::Other; }
};

// One class per kind, so that a failure is caught by its kind.
template <FailureKind Kind>
class FailureOf : public Exception {
public:
    using Exception::Exception;
    FailureKind kind() const noexcept override { return Kind; }
};

using EFOpenError = FailureOf<FailureKind::Open>;
using EFCreateError = FailureOf<FailureKind::Create>;
using EReadError = FailureOf<FailureKind::Read>;
using EWriteError = FailureOf<FailureKind::Write>;
using EInvalidGraphic = FailureOf<FailureKind::InvalidGraphic>;
using EClipboardException = FailureOf<FailureKind::Clipboard>;
// A failure a user can mend, of what was asked (an order, an option, a batch file):
// what the command line reports and the server answers with a 4xx.
using Refused = FailureOf<FailureKind::Refused>;

// The text a user reads for a failure that is not one of ours (a library's, the C++
// library's): never its own words, which are not French.
inline const char* const UnexpectedFailureText = "erreur interne du programme";
// The French text of any failure: ours as it is, any other the text above.
std::string failureText(const std::exception& failure);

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
