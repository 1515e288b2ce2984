// Makes the sign maker page's files at build time, for the resources of the server:
// the face sheet written into the page from the one face table, the script's parts
// joined into one file, every file the page loads named by its content (so that a
// browser may keep it for a year), and a gzip copy of each text file.
//
//   vesk-mivalys2-page-build OUT index.html pancarte.css planche.jpg icone.png openapi.json
//                            renvoi.js part.js...
//
// OUT receives index.html, pancarte.css, pancarte.js, planche.jpg, icone.png,
// visages.json, openapi.json, renvoi.js (the share pages' script), a .gz beside each
// text file, and "noms": one line per file, its resource name and the path it is served at.
#include "server/EntityTag.h"
#include "sign/SignOrder.h"
#include "sign/FaceTable.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + name);
}

// gzip at its strongest, with no name and no time in its header: the same bytes give
// the same file on every build.
std::string gzipped(const std::string& bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

// "pancarte.css" -> "pancarte.1f2e3d4c5b6a.css": the name changes whenever the bytes do.
std::string fingerprinted(const std::string& name, const std::string& bytes)
{
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(server::fnv1a(bytes)));
    const std::size_t dot = name.rfind('.');
    return name.substr(0, dot) + "." + std::string(hex, 12) + name.substr(dot);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string twoDigits(int n)
{
    char out[4];
    std::snprintf(out, sizeof out, "%02d", n);
    return out;
}

std::string label(const sign::FaceEntry& face)
{
    return "Visage " + twoDigits(face.number) + ", " + sign::faceName(face.number);
}

int lineCount(const sign::FaceEntry& face) { return face.layout == sign::ThreeLineLayout ? 3 : 2; }

// One radio of the face sheet per face, in the sheet's order; the style sheet shows
// each one's part of the sheet's picture.
std::string faceButtons()
{
    std::ostringstream out;
    for (const sign::FaceEntry& face : sign::FaceTable) {
        const std::string name = label(face);
        out << "<button type=\"button\" role=\"radio\" class=\"visage\" data-visage=\"" << twoDigits(face.number)
            << "\" data-lignes=\"" << lineCount(face) << "\" aria-checked=\"false\" tabindex=\"-1\" title=\"" << name
            << "\"><span>" << name << "</span></button>\n";
    }
    return out.str();
}

// The face table for whoever asks the server: number, name, lines, and the address of
// the face's empty sign, relative to the table's own (both at the server's root, which
// a proxy may put under a prefix).
std::string facesJson()
{
    std::ostringstream out;
    out << "[\n";
    bool first = true;
    for (const sign::FaceEntry& face : sign::FaceTable) {
        out << (first ? "" : ",\n") << "{\"number\":" << face.number << ",\"name\":\"" << sign::faceName(face.number)
            << "\",\"label\":\"" << label(face) << "\",\"lines\":" << lineCount(face) << ",\"preview\":\"signe/"
            << twoDigits(face.number) << "/.png\"}";
        first = false;
    }
    out << "\n]\n";
    return out.str();
}

struct Output {
    std::string resource; // its name in OUT and in the resources
    std::string served;   // the path it is served at
    std::string bytes;
    bool text;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 9) {
        std::cerr << "usage: " << argv[0]
                  << " OUT index.html pancarte.css planche.jpg icone.png openapi.json renvoi.js part.js...\n";
        return 2;
    }
    try {
        const std::string out = argv[1];
        std::string html = readFile(argv[2]);
        std::string css = readFile(argv[3]);
        const std::string sheet = readFile(argv[4]);
        const std::string icon = readFile(argv[5]);
        const std::string api = readFile(argv[6]);
        const std::string sendOn = readFile(argv[7]);
        // The parts share one scope and see nothing of the page's globals but what they use.
        std::string script = "'use strict';\n(() => {\n";
        for (int i = 8; i < argc; ++i)
            script += readFile(argv[i]) + "\n";
        script += "})();\n";

        const std::string sheetName = fingerprinted("planche.jpg", sheet);
        const std::string iconName = fingerprinted("icone.png", icon);
        replaceAll(css, "planche.jpg", sheetName);
        const std::string cssName = fingerprinted("pancarte.css", css);
        const std::string scriptName = fingerprinted("pancarte.js", script);
        const std::string sendOnName = fingerprinted("renvoi.js", sendOn);
        replaceAll(html, "<!-- visages -->\n", faceButtons());
        replaceAll(html, "{{LigneMax}}", std::to_string(sign::LineMaxLength));
        replaceAll(html, "\"pancarte.css\"", "\"" + cssName + "\"");
        replaceAll(html, "\"pancarte.js\"", "\"" + scriptName + "\"");
        replaceAll(html, "\"icone.png\"", "\"" + iconName + "\"");

        const std::vector<Output> outputs = {
            {"index.html", "/", html, true},
            {"pancarte.css", "/" + cssName, css, true},
            {"pancarte.js", "/" + scriptName, script, true},
            {"planche.jpg", "/" + sheetName, sheet, false},
            {"icone.png", "/" + iconName, icon, false},
            {"visages.json", "/visages.json", facesJson(), true},
            {"openapi.json", "/openapi.json", api, true},
            {"renvoi.js", "/" + sendOnName, sendOn, true},
        };
        std::string names;
        for (const Output& o : outputs) {
            writeFile(out + "/" + o.resource, o.bytes);
            if (o.text)
                writeFile(out + "/" + o.resource + ".gz", gzipped(o.bytes));
            names += o.resource + "\t" + o.served + "\n";
        }
        writeFile(out + "/noms", names);
    } catch (const std::exception& failure) {
        std::cerr << argv[0] << ": " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
