/*
 * Turns the records of a batch file into sign requests, or into the text of what is wrong with
 * them. The header fills a map from column to field position, and each later record is read
 * through that map, so readHeader must come before readRow. A bad header throws, whereas a Failure
 * in a record ends up in its row and the next record can still be read. The rows also share the
 * table of outputs already claimed, so the order in which they are read decides which of two equal
 * names is refused.
 */
#include "cli/BatchRows.h"

#include "cli/ShownText.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace cli {

namespace {

// In the order of the Column enum: a position here is used as a Column and the reverse, so both
// must change together.
const std::array<const char*, 9> ColumnNames = {"face",  "line1", "line2",      "line3", "writing",
                                                "board", "background", "output", "scale"};

std::string trimmed(std::string_view text)
{
    // Taken as unsigned char because std::isspace is undefined for a negative char, which a UTF-8
    // byte can be.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "sous//./a.png" and "sous/a.png" name one file; ".." is kept as written, since what
// it climbs depends on the links on the way.
std::string withoutDots(const std::string& path)
{
    // The leading slash is kept apart, since splitting would lose it: "/a//./b/" starts as "/",
    // skips the empty parts and ".", and gives "/a/b".
    std::string out = !path.empty() && path.front() == '/' ? "/" : "";
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = std::string_view(path).substr(start, slash - start);
        if (!part.empty() && part != ".")
            out += std::string(out.empty() || out == "/" ? "" : "/") + std::string(part);
        start = slash + 1;
    }
    return out;
}

bool climbs(const std::string& path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        // Whole parts are compared, so "a/../b" climbs but "a..b/c" does not.
        if (std::string_view(path).substr(start, slash - start) == "..")
            return true;
        start = slash + 1;
    }
    return false;
}

} // namespace

std::string allColumnNames()
{
    std::string names;
    for (const char* name : ColumnNames)
        names += std::string(names.empty() ? "" : ",") + name;
    return names;
}

BatchRows::BatchRows(BatchRules rules) : rules_(rules) {}

void BatchRows::readHeader(const CsvRecord& header)
{
    headerFields_ = header.fields.size();
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        // Case and outer blanks do not count in the header: " Face " is the column face.
        const std::string name = lower(trimmed(header.fields[i]));
        const auto known = std::find_if(ColumnNames.begin(), ColumnNames.end(),
                                        [&](const char* column) { return name == column; });
        if (known == ColumnNames.end())
            throw Failure("la colonne " + quoted(header.fields[i]) + " de l'en-tête est inconnue (colonnes : "
                          + allColumnNames() + ")");
        // The slot holds the field's position in a record: with the header "output,face",
        // where_[Output] is 0 and where_[Face] is 1.
        std::optional<std::size_t>& slot = where_[std::size_t(known - ColumnNames.begin())];
        if (slot)
            throw Failure("la colonne " + quoted(name) + " est deux fois dans l'en-tête");
        slot = i;
    }
    for (Column required : {Face, Output})
        if (!where_[required])
            throw Failure(std::string("l'en-tête n'a pas de colonne « ") + ColumnNames[required]
                          + " » (colonnes : " + allColumnNames() + ")");
}

BatchRow BatchRows::readRow(const CsvRecord& record)
{
    BatchRow row;
    row.line = record.line;
    try {
        if (record.fields.size() > headerFields_)
            throw Failure(std::to_string(record.fields.size()) + " champs pour " + std::to_string(headerFields_)
                          + " colonnes (une virgule dans un texte s'écrit entre guillemets)");
        // A record cut short leaves its last columns empty.
        Fields fields;
        // A column missing from the header gives an empty field too, so request() need not tell
        // the two cases apart.
        for (std::size_t c = 0; c < ColumnCount; ++c)
            if (where_[c] && *where_[c] < record.fields.size())
                fields[c] = record.fields[*where_[c]];
        // Its output is named only once nothing else refuses the row.
        SignRequest made = request(fields);
        claimOutput(made.output, record.line);
        // Set last, after both calls that may throw, so a row never holds a request and a problem
        // together.
        row.request = std::move(made);
    } catch (const Failure& failure) {
        row.problem = failure.what();
    }
    return row;
}

SignRequest BatchRows::request(const Fields& fields)
{
    // No control character anywhere: the text checked is the text that is used, whole.
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        // Relies on Line1, Line2 and Line3 following each other in Column, as do the loops over
        // the lines below.
        const bool isLine = c >= Line1 && c <= Line3;
        if (const auto control = firstControlCharacter(fields[c], isLine))
            throw Failure(std::string("la colonne « ") + ColumnNames[c] + " » contient un caractère de contrôle ("
                          + *control + ")");
    }
    // Numbers and colours hold no blank, so blanks around them are only layout; the
    // lines and the file name are taken as written.
    sign::SignOrder order;
    order.face = trimmed(fields[Face]);
    if (order.face.empty())
        throw Failure("il manque le numéro du visage");
    // The lines up to the last one written; the ones above it stay, empty or not.
    int count = 0;
    // With only line2 filled, count ends at 2 and the order gets an empty line, then line2. With
    // none filled, it gets no line.
    for (int i = 0; i < 3; ++i)
        if (!fields[Line1 + i].empty())
            count = i + 1;
    for (int i = 0; i < count; ++i)
        order.lines.push_back(decodedLine(fields[Line1 + i], i + 1));
    const std::pair<Column, sign::ColourRole> colours[] = {{Writing, sign::ColourRole::Writing},
                                                           {Board, sign::ColourRole::Board},
                                                           {Background, sign::ColourRole::Background}};
    // An empty colour field leaves the order's own default untouched.
    for (const auto& [column, role] : colours)
        if (const std::string text = trimmed(fields[column]); !text.empty())
            sign::colourOf(order, role) = parseColour(text, role);
    if (std::string scale = trimmed(fields[Scale]); !scale.empty())
        order.scale = std::move(scale);
    else
        order.scale = rules_.scale;
    std::string output = checkedOutput(fields[Output]);
    // The format is worked out before the name is moved into the request on the next line.
    order.format = outputFormat(rules_.format, output);
    return requestFor(order, std::move(output));
}

// Judges the name by its text alone and returns it unchanged. The empty name is refused first,
// which the later calls to front() need. Links are not looked at here: runBatch has the saver
// confine the outputs when anyPath is off.
std::string BatchRows::checkedOutput(const std::string& output)
{
    if (output.empty())
        throw Failure("il manque le fichier à écrire (colonne output)");
    if (output == "-")
        throw Failure("un lot n'écrit pas sur la sortie standard : donnez un nom de fichier");
    if (!isUtf8(output))
        throw Failure("le nom du fichier à écrire " + quoted(output) + " n'est pas écrit en UTF-8");
    // Counted in bytes, not characters: an "é" in UTF-8 takes two.
    if (output.size() > OutputMaxBytes)
        throw Failure("le nom du fichier à écrire a " + std::to_string(output.size()) + " octets : "
                      + std::to_string(OutputMaxBytes) + " au plus");
    if (!rules_.anyPath && output.front() == '/')
        throw Failure("le fichier à écrire " + quoted(output)
                      + " est un chemin absolu : un lot n'écrit que dans son dossier (ou dans celui de --out-dir),"
                        " sauf avec --allow-any-path");
    if (!rules_.anyPath && climbs(output))
        throw Failure("le fichier à écrire " + quoted(output)
                      + " remonte d'un dossier (..) : un lot n'écrit que dans son dossier (ou dans celui de"
                        " --out-dir), sauf avec --allow-any-path");
    return output;
}

// Catches repeated names before anything is written. Names that differ through ".." or a link pass
// as different; BatchTargets::check refuses them at the save if they lead to a file already
// written.
void BatchRows::claimOutput(const std::string& output, CsvLine line)
{
    const std::string name = withoutDots(output);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(name.data(), qsizetype(name.size())), QCryptographicHash::Sha256);
    OutputKey key{};
    std::memcpy(key.data(), digest.constData(), std::min(key.size(), std::size_t(digest.size())));
    // emplace leaves an existing entry alone, so the message names the first row that claimed the
    // output, even at a third attempt.
    const auto [first, added] = outputs_.emplace(key, line);
    if (!added)
        throw Failure("le fichier à écrire " + quoted(output) + " est déjà celui de la ligne "
                      + std::to_string(first->second));
}

} // namespace cli
