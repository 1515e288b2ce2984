#pragma once

// Why the BMP reader refused a file. The user reads one French text for most of these
// ("Image de bitmap non valide" or "Erreur de lecture du flux"); the failure carries
// its reason beside that text, as libspng's error codes do, so that a caller or a test
// can tell which check refused.
namespace sign {

enum class BmpRefusal {
    // EReadError: the bytes end before what the header says must be there.
    FileHeaderCutShort, // fewer than the file header's 14 bytes
    InfoHeaderCutShort, // the file ends inside the information header
    PixelRowsCutShort,  // the file ends before the rows the header promises
    RleStreamCutShort,  // an RLE stream ends before its picture does
    ReadFailed,         // the system could not read the file

    // EInvalidGraphic: what the header says cannot be a picture, or not one we read.
    NoSignature,            // the file does not begin with "BM"
    UnknownHeaderSize,      // no version of the information header has this size
    PlanesNotOne,           // a bitmap has one plane
    WidthNotPositive,       // a width of 0 or less
    HeightZero,             // a height of 0 (a negative one stores the rows top-down)
    UnsupportedCompression, // JPEG or PNG inside the file, or a method that is no BMP's
    UnsupportedDepth,       // bits per pixel that this compression and header do not take
    TopDownRle,             // RLE rows always run bottom-up
    PixelOffsetInHeaders,   // the pixels would begin inside the headers or the masks
    PixelOffsetPastEnd,     // the pixels would begin after the end of the file
    NoPalette,              // a paletted picture with no colour before its pixels
    MaskWiderThanPixel,     // a 16-bit picture's colour mask reaches past 16 bits
    MaskWithHoles,          // a colour mask whose bits do not lie together
    RlePictureLargerThanStream, // more pixels than an RLE stream of this length can paint

    // EInvalidGraphic: beyond what the caller allows (BmpLimits).
    WiderThanLimit,
    TallerThanLimit,
    MorePixelsThanLimit,
    FileLargerThanLimit,
};

// Carried by every EReadError and EInvalidGraphic that the BMP reader throws about a
// file (not by the refusal of an area of no pixels, which has a text of its own): catch
// the failure by its kind, and find its reason with dynamic_cast<const BmpRefused*>.
class BmpRefused {
public:
    explicit BmpRefused(BmpRefusal reason) noexcept : reason_(reason) {}
    virtual ~BmpRefused() = default;
    BmpRefusal reason() const noexcept { return reason_; }

private:
    BmpRefusal reason_;
};

} // namespace sign
