#pragma once
// What a read of a BMP ends in: a picture, or a failure's kind and French text and, for
// the reader's own refusals, the check that refused.
#include "sign/BmpRefusal.h"
#include "sign/Errors.h"

#include <optional>
#include <ostream>
#include <string>

namespace bmp_outcome {

// A reason by its name, for the messages of a failed test; the compiler names a reason
// missing here.
inline const char* reasonName(sign::BmpRefusal reason)
{
    using enum sign::BmpRefusal;
    switch (reason) {
    case FileHeaderCutShort: return "FileHeaderCutShort";
    case InfoHeaderCutShort: return "InfoHeaderCutShort";
    case PixelRowsCutShort: return "PixelRowsCutShort";
    case RleStreamCutShort: return "RleStreamCutShort";
    case ReadFailed: return "ReadFailed";
    case NoSignature: return "NoSignature";
    case UnknownHeaderSize: return "UnknownHeaderSize";
    case PlanesNotOne: return "PlanesNotOne";
    case WidthNotPositive: return "WidthNotPositive";
    case HeightZero: return "HeightZero";
    case UnsupportedCompression: return "UnsupportedCompression";
    case UnsupportedDepth: return "UnsupportedDepth";
    case TopDownRle: return "TopDownRle";
    case PixelOffsetInHeaders: return "PixelOffsetInHeaders";
    case PixelOffsetPastEnd: return "PixelOffsetPastEnd";
    case NoPalette: return "NoPalette";
    case MaskWiderThanPixel: return "MaskWiderThanPixel";
    case MaskWithHoles: return "MaskWithHoles";
    case RlePictureLargerThanStream: return "RlePictureLargerThanStream";
    case WiderThanLimit: return "WiderThanLimit";
    case TallerThanLimit: return "TallerThanLimit";
    case MorePixelsThanLimit: return "MorePixelsThanLimit";
    case FileLargerThanLimit: return "FileLargerThanLimit";
    }
    return "?";
}

struct Outcome {
    std::string failure; // "read", or "<kind>: <text>"
    std::optional<sign::BmpRefusal> reason;
    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& o)
    {
        out << o.failure;
        if (o.reason)
            out << " (" << reasonName(*o.reason) << ')';
        return out;
    }
};

inline const Outcome Read{"read", std::nullopt};

// The two shared texts, spelled out here so that a changed text shows.
inline Outcome readError(sign::BmpRefusal reason) { return {"EReadError: Erreur de lecture du flux", reason}; }
inline Outcome invalidBitmap(sign::BmpRefusal reason) { return {"EInvalidGraphic: Image de bitmap non valide", reason}; }

template <class Reading>
Outcome outcomeOf(Reading&& read)
{
    const auto reasonOf = [](const sign::Exception& e) -> std::optional<sign::BmpRefusal> {
        if (const auto* refused = dynamic_cast<const sign::BmpRefused*>(&e))
            return refused->reason();
        return std::nullopt;
    };
    try {
        read();
        return Read;
    } catch (const sign::EFOpenError& e) {
        return {"EFOpenError: " + e.message(), reasonOf(e)};
    } catch (const sign::EReadError& e) {
        return {"EReadError: " + e.message(), reasonOf(e)};
    } catch (const sign::EInvalidGraphic& e) {
        return {"EInvalidGraphic: " + e.message(), reasonOf(e)};
    }
}

} // namespace bmp_outcome
