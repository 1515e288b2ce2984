/*
 * Turns the command line into a ServerOptions, and holds the help and version texts.
 * parseServerOptions first collects the options as text, then settles help and version, and last
 * converts the values through one checker per kind: whole numbers, listening addresses, the public
 * URL, peer ranges. A value that does not fit throws with a message in French that names the
 * option. An option not given leaves the default of ServerOptions untouched.
 */
#include "server/ServerOptions.h"

#include "sign/OptionReader.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <strings.h>

#include <cctype>
#include <cstring>
#include <map>
#include <optional>

#ifndef VESK_VERSION
// Must be a string literal, as serverVersionText joins it to its neighbours at compile time.
#define VESK_VERSION "?"
#endif

namespace server {

namespace {

// The first list holds the options that carry a value, the second the plain switch. A new option
// needs its name here, a branch in parseServerOptions and its lines in serverHelpText; one that
// takes a value and has no branch would be accepted and ignored.
const sign::OptionNames Options{
    {"--listen", "--faces", "--threads", "--cache-mb", "--timeout", "--max-per-address", "--public-url", "--metrics-from"}, {"--quiet"}};

// An option's name inside a message, as it was typed.
std::string quotedName(std::string_view name) { return "« " + std::string(name) + " »"; }

std::optional<unsigned long> wholeNumber(const std::string& text, unsigned long max)
{
    // Nine digits make at most 999999999, which fits an unsigned long of 32 bits, so the sum below
    // cannot overflow. The length counts leading zeros: 064 is 64, but ten digits are refused
    // whatever their value.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

unsigned long numberOption(const std::string& option, const std::string& text, unsigned long min, unsigned long max)
{
    // Text that is no number, a number above max and one below min end in the same message, which
    // gives both bounds; both are themselves accepted.
    const std::optional<unsigned long> value = wholeNumber(text, max);
    if (!value || *value < min)
        throw UsageError(option + " attend un nombre entier de " + std::to_string(min) + " à " + std::to_string(max)
                         + ", pas « " + text + " »");
    return *value;
}

std::vector<ListenAddress> listenAddresses(const std::vector<std::string>& texts)
{
    std::vector<ListenAddress> out;
    for (const std::string& text : texts)
        for (ListenAddress& address : parseListenAddresses(text)) {
            // One text may give several addresses, so the new one is compared with those of
            // earlier --listen options and with those already taken from its own text. The order
            // given is kept.
            for (const ListenAddress& before : out)
                if (sameAddress(before, address))
                    throw UsageError("--listen nomme deux fois l'adresse « " + address.shown + " »");
            out.push_back(std::move(address));
        }
    return out;
}

} // namespace

std::string parsePublicUrl(const std::string& text)
{
    // Built ahead because three separate checks throw it; it quotes the text as typed, not the
    // trimmed form.
    const UsageError wrong("--public-url attend une adresse http:// ou https:// sans ? ni #, par exemple "
                           "https://pancartes.example, pas « " + text + " »");
    std::size_t schemeEnd = 0;
    for (const char* scheme : {"http://", "https://"})
        if (text.size() > std::strlen(scheme) && ::strncasecmp(text.c_str(), scheme, std::strlen(scheme)) == 0)
            schemeEnd = std::strlen(scheme);
    if (schemeEnd == 0 || text.size() > 512)
        throw wrong;
    // Spaces, control characters, DEL and bytes beyond ASCII are refused by range, the listed ones
    // by name. A zero byte must be caught by the range test, since strchr would find it as the end
    // of its list.
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F || std::strchr("?#\"<>\\^`{|}'", c))
            throw wrong;
    std::string out = text;
    while (out.size() > schemeEnd && out.back() == '/')
        out.pop_back();
    // Without a slash after the host, the length wraps to a huge number and substr stops at the
    // end of the text. A port stays part of the host, so a.example:8080 passes and :8080 alone
    // does not; an @ is refused in the host but accepted in a path.
    const std::string host = out.substr(schemeEnd, out.find('/', schemeEnd) - schemeEnd);
    if (host.empty() || host.front() == ':' || host.find('@') != std::string::npos)
        throw wrong;
    for (std::size_t i = 0; i < schemeEnd; ++i)
        out[i] = char(std::tolower((unsigned char)out[i]));
    return out;
}

ServerOptions parseServerOptions(const std::vector<std::string>& args)
{
    ServerOptions out;
    bool help = false, version = false;
    // Holds one value per name, so the last one given wins. Values are converted after the loop,
    // once it is known that neither help nor version was asked for.
    std::map<std::string, std::string> values;
    // --listen adds up rather than replaces: every address gets its socket.
    std::vector<std::string> listens;
    for (const sign::GivenOption& option : sign::readOptions(args, Options, quotedName)) {
        if (option.name == "--listen")
            listens.push_back(*option.value);
        else if (option.name == "--help")
            help = true;
        else if (option.name == "--version")
            version = true;
        else if (option.name == "--quiet" && option.value)
            throw UsageError("option inconnue " + quotedName(option.name));
        else if (option.name == "--quiet")
            out.quiet = true;
        else
            values[option.name] = *option.value;
    }
    // Comes before any value is converted: --threads abc --help shows the help rather than an
    // error. Help wins over version when both are given. What the loop itself refuses, such as
    // --quiet with a value, still throws first.
    if (help) {
        out.mode = ServerOptions::Mode::Help;
        return out;
    }
    if (version) {
        out.mode = ServerOptions::Mode::Version;
        return out;
    }
    if (!listens.empty())
        out.listen = listenAddresses(listens);
    // The map goes by name, not by the order typed: with both --threads and --cache-mb wrong, the
    // message is about --cache-mb. A wrong --listen is reported before either.
    for (const auto& [option, value] : values) {
        if (option == "--faces" && value.empty())
            throw UsageError("--faces attend un dossier");
        else if (option == "--faces")
            out.facesDir = value;
        else if (option == "--threads")
            out.threads = int(numberOption(option, value, 1, MaxThreads));
        else if (option == "--cache-mb")
            out.cacheMb = numberOption(option, value, 0, MaxCacheMb);
        else if (option == "--timeout")
            out.timeoutSeconds = unsigned(numberOption(option, value, 1, MaxTimeoutSeconds));
        else if (option == "--max-per-address")
            out.maxPerAddress = unsigned(numberOption(option, value, 0, MaxPerAddress));
        else if (option == "--public-url")
            out.publicUrl = parsePublicUrl(value);
        else if (option == "--metrics-from")
            out.metricsFrom = parsePeerRanges(option, value);
    }
    return out;
}

std::string serverHelpText()
{
    // The raw literal starts right after its parenthesis, so the text has no blank first line, and
    // it ends at the first closing parenthesis followed by a double quote, which the text must
    // therefore not contain. The defaults and limits it quotes are plain text: they do not follow
    // a change of the constants.
    return R"(Utilisation :
  vesk-mivalys2-server [--listen ADRESSE:PORT]... [--faces DOSSIER] [--threads N]
                       [--cache-mb N] [--timeout SECONDES] [--max-per-address N]
                       [--public-url URL] [--metrics-from ADRESSE[/PRÉFIXE],...]
                       [--quiet]

Sert les pancartes de Vesk-Mivalys2 par HTTP : chaque adresse donne l'image que la
fenêtre enregistrerait pour le même visage, les mêmes lignes et les mêmes couleurs,
octet pour octet.

  GET /signe/NN/ligne1/ligne2/ligne3.png?writing=RRGGBB&board=RRGGBB&background=RRGGBB
      NN : le visage, 01 à 16 (2 lignes) ou 20 à 27 (3 lignes) ; les lignes absentes
      restent vides ; extension .gif, .png, .jpg, .bmp ou .webp ; couleurs en option ;
      &scale=2, 3 ou 4 : chaque pixel devient un carré de 2, 3 ou 4 pixels de côté.
      Dans une ligne : _ espace, __ souligné, ~q ?, ~s /, ~h #, ~p %, ~~ ~.
  GET /pancarte/NN/ligne1/ligne2?board=RRGGBB
      l'adresse à partager : une page dont les balises (Open Graph, oEmbed)
      font apparaître la pancarte dans une discussion, et qui mène une personne
      à la page qui fait les pancartes, cette pancarte chargée
  GET /oembed?url=ADRESSE&format=json   la pancarte en oEmbed (« photo »)
  GET /visages.json   les visages ; GET /openapi.json   la description de l'API
  GET /healthz   répond « ok »
  GET /metrics   les mesures du serveur pour Prometheus (requêtes, temps de
                 rendu, cache, file d'attente...), à la boucle locale seule
                 sauf --metrics-from ; les autres clients reçoivent 404
  GET /          la page qui fait les pancartes dans un navigateur

  --listen ADRESSE:PORT  où écouter (127.0.0.1:8080 par défaut ; [::1]:8080 pour
                         IPv6 ; 0.0.0.0:8080 pour toutes les interfaces en IPv4,
                         [::]:8080 en IPv6 seul, *:8080 dans les deux ; port 0 :
                         un port libre, annoncé au démarrage) ; répétée, le
                         serveur écoute sur chaque adresse
  --faces DOSSIER        le dossier des visages 01.bmp à 27.bmp (par défaut Faces/
                         du dossier courant s'il existe, sinon les visages installés)
  --threads N            les fils qui dessinent les pancartes (par défaut, un par
                         cœur de la machine)
  --cache-mb N           la mémoire des pancartes gardées pour être servies à
                         nouveau, en Mio (64 par défaut ; 0 : aucune)
  --timeout SECONDES     le temps qu'une connexion peut rester muette, ou mettre à
                         envoyer les en-têtes d'une requête (10 par défaut)
  --max-per-address N    les connexions ouvertes à la fois depuis une même adresse
                         (64 par défaut ; 0 : sans limite, derrière un relais qui
                         les fait toutes venir de la sienne)
  --public-url URL       l'adresse publique du serveur (https://pancartes.example),
                         début des adresses absolues des pages à partager ; sans
                         elle, seules les requêtes dont l'en-tête Host nomme
                         l'adresse d'écoute (ou localhost) en reçoivent, les
                         autres ont des adresses relatives
  --metrics-from ADRESSE[/PRÉFIXE],...
                         les clients à qui /metrics répond, IPv4 ou IPv6, à la
                         place de la boucle locale (127.0.0.0/8 et ::1) ; par
                         exemple 127.0.0.1,10.0.0.0/8,fd00::/8
  --quiet                pas de ligne par requête sur la sortie d'erreur
  -h, --help             cette aide
  --version              la version

Les visages sont lus au démarrage, et de nouveau à chaque SIGHUP, et gardés en
mémoire ; les requêtes ne lisent ni n'écrivent aucun fichier. Un visage illisible
est signalé et ses pancartes répondent 500 ; les autres visages servent. Si aucun
visage ne peut être lu, le serveur ne démarre pas.

Chaque requête écrit une ligne sur la sortie d'erreur : méthode, adresse, statut,
octets envoyés, millisecondes. SIGHUP : les visages sont relus et servent aux
pancartes demandées ensuite, les réponses en cours finissent avec les anciens ; si
aucun ne peut être relu, les anciens restent. Les polices restent celles lues au
démarrage (un redémarrage prend celles installées depuis). SIGTERM ou SIGINT : le
serveur n'accepte plus de connexion, finit les réponses en cours (5 secondes au
plus) et sort avec le code 0. Chaque signal reçu écrit une ligne.

Sous systemd, le serveur dit quand il est prêt (Type=notify), et les prises
d'écoute qu'une unité .socket lui passe remplacent --listen.

Codes de sortie : 0 arrêt demandé ; 1 erreur d'utilisation ou démarrage impossible.

Exemple :
  vesk-mivalys2-server --listen 127.0.0.1:8080 --faces /usr/share/vesk-mivalys2/Faces
  curl -o salut.png http://127.0.0.1:8080/signe/22/Salut/les_amis.png
)";
}

std::string serverVersionText() { return "vesk-mivalys2-server (Vesk-Mivalys2) " VESK_VERSION "\n"; }

} // namespace server
