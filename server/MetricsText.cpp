/*
 * Turns the counters and the readings of one scrape into a single Prometheus text. metricsText
 * writes the families one after another into an Exposition, which puts the common prefix on names
 * and lays out the lines, then moves the finished string out. Counters are loaded one by one while
 * other threads go on counting, so the families of one scrape may differ by the few events that
 * came in between.
 */
#include "server/MetricsText.h"

#include <charconv>
#include <cmath>

namespace server {

namespace {

// Put in front of every name by Exposition alone, so callers pass names without it; changing it
// renames every series.
constexpr std::string_view Prefix = "vesk_mivalys2_";

// The shortest text that reads back as the same double, in %g's style (0.0001, not
// 1e-04), as Prometheus' own clients write a bucket's bound.
std::string numberText(double value)
{
    // to_chars would write "inf", while the format's usual spelling for the last bucket is "+Inf".
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
    return std::string(text, end.ptr);
}

// Builds the text in one growing string. A family's heading must be written before its samples,
// and all its samples before the next heading, since the format keeps a family's lines together;
// the order is up to the caller.
class Exposition {
public:
    // A family's HELP and TYPE lines. The help texts are ours: neither backslash nor
    // line feed.
    void family(std::string_view name, std::string_view type, std::string_view help)
    {
        line("# HELP ").append(Prefix).append(name).append(" ").append(help).append("\n");
        line("# TYPE ").append(Prefix).append(name).append(" ").append(type).append("\n");
    }

    // A sample; `labels` already written (name="value",...), or empty.
    void sample(std::string_view name, std::string_view labels, std::string_view value)
    {
        line(Prefix).append(name);
        if (!labels.empty())
            text_.append("{").append(labels).append("}");
        text_.append(" ").append(value).append("\n");
    }
    void sample(std::string_view name, std::string_view labels, std::uint64_t value)
    {
        sample(name, labels, std::to_string(value));
    }

    void one(std::string_view name, std::string_view type, std::string_view help, std::uint64_t value)
    {
        family(name, type, help);
        sample(name, {}, value);
    }

    void histogram(std::string_view name, std::string_view help, const Durations::Reading& reading)
    {
        family(name, "histogram", help);
        const std::string bucket = std::string(name) + "_bucket";
        for (std::size_t i = 0; i < reading.cumulative.size(); ++i) {
            // There is one more count than there are bounds: indexes 0 to 11 give le="0.0001" to
            // le="1", and index 12 gives le="+Inf".
            const double bound = i < Durations::Bounds.size() ? Durations::Bounds[i] : INFINITY;
            sample(bucket, "le=\"" + numberText(bound) + "\"", reading.cumulative[i]);
        }
        sample(std::string(name) + "_sum", {}, numberText(reading.sumSeconds));
        // Taken from the same reading as the buckets, so _count equals the +Inf bucket even while
        // other threads observe durations.
        sample(std::string(name) + "_count", {}, reading.cumulative.back());
    }

    // Empties the builder into the result without a copy, so it comes last.
    std::string take() { return std::move(text_); }

private:
    // Returns the whole buffer so that calls can be chained; the caller ends the line itself.
    std::string& line(std::string_view start) { return text_.append(start); }

    std::string text_;
};

// Escapes the value but not the name: route and sign give route="sign".
std::string label(std::string_view name, std::string_view value)
{
    return std::string(name) + "=\"" + labelValueText(value) + "\"";
}

void writeAnswers(Exposition& out, const Metrics& counts)
{
    out.family("http_requests_total", "counter",
               "Requêtes répondues, par route (sign, share, oembed, page, health, metrics ; other : toute autre "
               "adresse, ou une requête refusée avant d'être routée) et par statut HTTP.");
    // Casting the index to a Route relies on the enumerators running from 0 without gaps and on
    // RouteCount matching them. Counts of zero are left out, so a series first appears once its
    // route has answered with that status, instead of 3500 lines on every scrape.
    for (std::size_t r = 0; r < RouteCount; ++r) {
        const Route route = Route(r);
        const std::string routeLabelText = label("route", routeLabel(route));
        for (int status = Metrics::FirstStatus; status <= Metrics::LastStatus; ++status)
            if (const std::uint64_t n = counts.answers(route, status))
                out.sample("http_requests_total", routeLabelText + "," + label("status", std::to_string(status)), n);
        // Status 0 is outside 100 to 599, so it reads the slot shared by all such statuses.
        if (const std::uint64_t n = counts.answers(route, 0))
            out.sample("http_requests_total", routeLabelText + "," + label("status", "other"), n);
    }
}

} // namespace

std::string labelValueText(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    // One pass, so the backslashes it adds are not escaped again. Going byte by byte cannot split
    // a UTF-8 character, whose bytes beyond ASCII never equal these three.
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string metricsText(const Metrics& counts, const MetricsReadings& readings)
{
    Exposition out;
    out.family("build_info", "gauge",
               "Toujours 1 : la version du serveur et l'empreinte des polices de la machine qui remplacent les "
               "nôtres ; deux instances où elles diffèrent dessinent et étiquettent certaines pancartes autrement.");
    // The value stays 1; the information is in the labels.
    out.sample("build_info", label("version", readings.version) + "," + label("machine_fonts", readings.machineFonts),
               std::uint64_t(1));
    writeAnswers(out, counts);
    out.histogram("render_duration_seconds", "Temps de dessin d'une pancarte, en secondes.", counts.render.read());
    out.histogram("encode_duration_seconds", "Temps d'encodage d'une pancarte dessinée dans son format, en secondes.",
                  counts.encode.read());
    out.one("cache_hits_total", "counter", "Pancartes demandées trouvées dans le cache.", counts.cacheHits());
    out.one("cache_misses_total", "counter", "Pancartes demandées absentes du cache, à dessiner.", counts.cacheMisses());
    out.one("cache_entries", "gauge", "Pancartes gardées dans le cache.", readings.cachedSigns);
    out.one("cache_bytes", "gauge", "Mémoire comptée du cache (fichiers, clés et leur surcoût), en octets.",
            readings.cachedBytes);
    out.one("render_queue_depth", "gauge", "Pancartes en attente d'un fil de rendu.", readings.queuedSigns);
    // These are the same 503s that http_requests_total shows by route, added up over all routes.
    out.one("overload_refusals_total", "counter",
            "Pancartes refusées par 503 (avec Retry-After) parce que la file de rendu était pleine.",
            counts.overloads());
    out.one("open_connections", "gauge", "Connexions HTTP ouvertes.", readings.openConnections);
    out.one("log_lines_dropped_total", "counter",
            "Lignes du journal perdues parce que la sortie d'erreur ne suivait pas.", readings.logLinesDropped);
    out.one("font_fallbacks_total", "counter",
            "Caractères (ou groupes de caractères) dessinés par une police de la machine, faute d'être dans les "
            "nôtres.",
            readings.fontFallbacks);
    return out.take();
}

} // namespace server
