/*
 * Builds the format filters and size labels that a save dialog offers, and settles the picture
 * format from the file name that comes back. Filters and name recognition draw on one table, so an
 * extension added there is both offered and recognised.
 */
#include "ui/SaveChoice.h"

#include "sign/SignPanel.h"

#include <QFileInfo>

namespace {

struct FormatFiles {
    sign::ExportFormat format;
    const char* name;
    QStringList extensions;
};

const FormatFiles& filesOf(sign::ExportFormat format)
{
    static const FormatFiles all[] = {
        {sign::ExportFormat::Gif, "Image GIF", {QStringLiteral("gif")}},
        {sign::ExportFormat::Png, "Image PNG", {QStringLiteral("png")}},
        {sign::ExportFormat::Jpg, "Image JPEG", {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
        {sign::ExportFormat::Bmp, "Image BMP", {QStringLiteral("bmp")}},
        {sign::ExportFormat::Webp, "Image WebP", {QStringLiteral("webp")}},
    };
    // The format's numeric value is the row index, so the rows must follow the enum's order.
    return all[static_cast<int>(format)];
}

// The window's format choice, then WebP.
constexpr const auto& ChoiceOrder = sign::AllFormats;

} // namespace

std::vector<SaveFilter> saveFilters(sign::ExportFormat chosen)
{
    std::vector<SaveFilter> filters;
    auto add = [&](sign::ExportFormat format) {
        const FormatFiles& files = filesOf(format);
        QStringList patterns;
        for (const QString& extension : files.extensions)
            patterns << QStringLiteral("*.") + extension;
        filters.push_back({format, QString::fromLatin1(files.name), patterns});
    };
    // The chosen format leads because the portal chooser preselects the first filter; the loop
    // then skips it, so it isn't listed twice.
    add(chosen);
    for (sign::ExportFormat format : ChoiceOrder)
        if (format != chosen)
            add(format);
    return filters;
}

QString filterText(const SaveFilter& filter)
{
    // For JPEG this gives "Image JPEG (*.jpg *.jpeg)".
    return filter.name + QStringLiteral(" (") + filter.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString suggestedName(sign::ExportFormat format)
{
    return QString::fromLatin1(sign::exportFileName(format));
}

sign::ExportFormat formatForSaveName(const std::string& path, sign::ExportFormat filter)
{
    // Only the text after the last dot counts, whatever its case: "a.b.JPEG" gives Jpg even under
    // the PNG filter, while "a" keeps the filter's format.
    const QString extension = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    for (sign::ExportFormat format : ChoiceOrder)
        if (filesOf(format).extensions.contains(extension))
            return format;
    return filter;
}

QString sizeChoiceLabel() { return QStringLiteral("Taille :"); }

QString sizeChoiceText(int scale)
{
    return QString::fromUtf8("×%1 (%2 × %3)")
        .arg(scale)
        .arg(sign::FaceAreaRect.width * scale)
        .arg(sign::FaceAreaRect.height * scale);
}
