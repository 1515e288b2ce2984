/*
 * Builds the French texts of failures and the exceptions that carry them. An error number becomes
 * a wording in systemErrorText, which the openError and createError overloads taking a number pass
 * on to those taking a reason; these add the full path. The functions return their exception and
 * leave the throw to the caller.
 */
#include "sign/Errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

namespace sign {

// "Accès refusé" gains a period, while a text ending in '.', ')' or '!' stays as it is, since none
// of these codes is above that of the period. The cast matters where char is signed: the last byte
// of "é" would be negative and fail the test.
std::string withFinalPeriod(const std::string& text)
{
    // Every byte of a UTF-8 sequence is above 0x7F, so the last byte decides as the
    // last character would.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        return text + '.';
    return text;
}

namespace {

// Gives nullptr for a number without a wording here, which sends systemErrorText to strerror.
const char* frenchDescription(int e)
{
    switch (e) {
    case ENOENT: return "Le fichier spécifié est introuvable";
    case ENOTDIR: return "Le chemin d'accès spécifié est introuvable";
    case EACCES:
    case EPERM: return "Accès refusé";
    case EROFS: return "Le support est protégé en écriture";
    case ENOSPC: return "Il n'y a pas assez d'espace sur le disque";
    case EDQUOT: return "Le quota du disque est dépassé";
    case EISDIR: return "Le nom désigne un dossier";
    case EBUSY:
    case ETXTBSY: return "Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus";
    case EMFILE:
    case ENFILE: return "Le système ne peut pas ouvrir le fichier";
    case ENAMETOOLONG: return "Le nom de fichier ou l'extension est trop long";
    case EIO: return "La requête n'a pas pu être exécutée en raison d'une erreur d'E/S de périphérique";
    case ENOMEM: return "Mémoire insuffisante pour traiter cette commande";
    case ELOOP: return "Le nom de fichier ne peut pas être résolu par le système";
    default: return nullptr;
    }
}

} // namespace

std::string failureText(const std::exception& failure)
{
    // Every FailureOf class derives from Exception, so this one test covers them all.
    if (const auto* ours = dynamic_cast<const Exception*>(&failure))
        return ours->message();
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return systemErrorText(ENOMEM);
    return UnexpectedFailureText;
}

std::string systemErrorText(int errorNumber)
{
    const char* french = frenchDescription(errorNumber);
    std::string text = french ? french : std::strerror(errorNumber);
    // The empty test must come first, as back() on an empty string is undefined; a text made only
    // of these characters ends up empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'
                             || text.back() == '\t' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string fullPath(const std::string& name)
{
    // With an error_code, a current folder that cannot be read is reported here instead of thrown,
    // and the name is then used as given.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(name, ec);
    if (ec)
        p = name;
    // Works on the text alone, so the file need not exist: "/a/Faces//07.bmp" becomes
    // "/a/Faces/07.bmp".
    return p.lexically_normal().string();
}

EFOpenError openError(const std::string& name, int errorNumber)
{
    return openError(name, systemErrorText(errorNumber));
}

EFOpenError openError(const std::string& name, const std::string& reason)
{
    return EFOpenError("Impossible d'ouvrir le fichier \"" + fullPath(name) + "\". " + reason);
}

EInvalidGraphic invalidSizeError(long long width, long long height)
{
    return EInvalidGraphic("Taille d'image non valide : " + std::to_string(width) + " × "
                           + std::to_string(height));
}

EInvalidGraphic formatSizeError(const char* format, long long width, long long height)
{
    return EInvalidGraphic(std::string("Le format ") + format + " ne peut pas contenir une image de "
                           + std::to_string(width) + " × " + std::to_string(height) + " pixels");
}

EFCreateError createError(const std::string& name, int errorNumber)
{
    return createError(name, systemErrorText(errorNumber));
}

EFCreateError createError(const std::string& name, const std::string& reason)
{
    return EFCreateError("Impossible de créer le fichier \"" + fullPath(name) + "\". " + reason);
}

EClipboardException clipboardOpenError(const std::string& reason)
{
    return EClipboardException("Impossible d'ouvrir le Presse-papiers : " + reason);
}

} // namespace sign
