#include "Icon.h"

#include "Raster.h"

#include <QImageWriter>
#include <QPainter>
#include <QPolygon>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace artgen {
namespace {

// The motif is laid out on a 256-unit square. One description of it serves two pens:
// the raster pen draws it at a size in pixels with hard edges, the vector pen writes
// it as SVG shapes for desktops that scale the icon themselves.
class MotifPen {
public:
    virtual ~MotifPen() = default;
    // A disc of radius r units around (cx, cy).
    virtual void disc(int cx, int cy, int r, QRgb c) = 0;
    // The same disc less the rim's width, so that it leaves the rim of an outer disc.
    virtual void innerDisc(int cx, int cy, int r, QRgb c) = 0;
    // A vertical stem of twice the rim's width centred on x, lit down its middle.
    virtual void stem(int x, int top, int bottom, int litBottom, QRgb dark, QRgb lit) = 0;
    virtual void polygon(std::initializer_list<QPoint> units, QRgb c) = 0;
    // The lower half of an ellipse's rim, as thick as the rim, inside the box.
    virtual void lowerRim(int x0, int y0, int x1, int y1, QRgb c) = 0;
};

constexpr int RimUnits = 7;

class RasterPen : public MotifPen {
public:
    explicit RasterPen(QImage& img) : img_(img), size_(img.width()) {}

    void disc(int cx, int cy, int r, QRgb c) override
    {
        fillEllipse(img_, px(cx - r), px(cy - r), px(cx + r) - 1, px(cy + r) - 1, c);
    }
    void innerDisc(int cx, int cy, int r, QRgb c) override { disc(cx, cy, r - rimUnits(), c); }
    void stem(int x, int top, int bottom, int litBottom, QRgb dark, QRgb lit) override
    {
        const int t = rim();
        fillRect(img_, px(x) - t, px(top), px(x) + t - 1, px(bottom), dark);
        if (t > 1)
            fillRect(img_, px(x) - t / 2, px(top), px(x) + (t + 1) / 2 - 1, px(litBottom), lit);
    }
    void polygon(std::initializer_list<QPoint> units, QRgb c) override
    {
        // As fillPolygon draws, on points scaled to the size.
        QPolygon points;
        for (QPoint u : units)
            points << QPoint(px(u.x()), px(u.y()));
        QPainter painter(&img_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(c | 0xff000000u));
        painter.drawPolygon(points);
    }
    void lowerRim(int x0, int y0, int x1, int y1, QRgb c) override
    {
        for (int i = 0; i < rim(); ++i)
            ellipseRim(img_, px(x0) + i, px(y0), px(x1) - 1 - i, px(y1) - 1 - i, c, 1);
    }

private:
    int px(int units) const { return (units * size_ + 128) / 256; }
    int rim() const { return std::max(1, px(RimUnits)); }
    // The rim's width back in units, so that an inner disc leaves exactly the rim.
    int rimUnits() const { return (rim() * 256 + size_ - 1) / size_; }

    QImage& img_;
    int size_;
};

std::string hex(QRgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
    return text;
}

class SvgPen : public MotifPen {
public:
    void disc(int cx, int cy, int r, QRgb c) override
    {
        out_ << "  <circle cx=\"" << cx << "\" cy=\"" << cy << "\" r=\"" << r << "\" fill=\"" << hex(c)
             << "\"/>\n";
    }
    void innerDisc(int cx, int cy, int r, QRgb c) override { disc(cx, cy, r - RimUnits, c); }
    void stem(int x, int top, int bottom, int litBottom, QRgb dark, QRgb lit) override
    {
        rect(2 * x - 2 * RimUnits, top, 4 * RimUnits, bottom - top, dark);
        rect(2 * x - RimUnits, top, 2 * RimUnits, litBottom - top, lit);
    }
    void polygon(std::initializer_list<QPoint> units, QRgb c) override
    {
        out_ << "  <polygon points=\"";
        const char* gap = "";
        for (QPoint u : units) {
            out_ << gap << u.x() << ',' << u.y();
            gap = " ";
        }
        out_ << "\" fill=\"" << hex(c) << "\"/>\n";
    }
    void lowerRim(int x0, int y0, int x1, int y1, QRgb c) override
    {
        // The stroke runs half a rim inside the box, as the raster's rings fill it.
        const double rx = (x1 - x0) / 2.0 - RimUnits / 2.0, ry = (y1 - y0) / 2.0 - RimUnits / 4.0;
        const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0 - RimUnits / 4.0;
        out_ << "  <path d=\"M " << cx - rx << ' ' << cy << " A " << rx << ' ' << ry << " 0 0 0 " << cx + rx
             << ' ' << cy << "\" fill=\"none\" stroke=\"" << hex(c) << "\" stroke-width=\"" << RimUnits
             << "\"/>\n";
    }

    std::string text() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
               + out_.str() + "</svg>\n";
    }

private:
    // A rectangle given in half units, so that the lit middle of the stem stays centred.
    void rect(int x2, int y, int width2, int height, QRgb c)
    {
        out_ << "  <rect x=\"" << x2 / 2.0 << "\" y=\"" << y << "\" width=\"" << width2 / 2.0 << "\" height=\""
             << height << "\" fill=\"" << hex(c) << "\"/>\n";
    }

    std::ostringstream out_;
};

void drawMotif(MotifPen& p)
{
    const QRgb outlineBrown = 0xff5a3a10, yellow = 0xffffd21e;
    const QRgb pink = 0xffff78b4, pinkDeep = 0xffe0408c, green = 0xff3aa03a, greenDark = 0xff1e6420;

    // The stem and the leaf, behind the hand.
    p.stem(46, 88, 232, 230, greenDark, green);
    p.polygon({QPoint(44, 200), QPoint(8, 166), QPoint(4, 150), QPoint(26, 156), QPoint(46, 184)}, greenDark);
    p.polygon({QPoint(40, 192), QPoint(12, 166), QPoint(10, 157), QPoint(26, 162), QPoint(42, 182)}, green);

    // The face.
    p.disc(158, 150, 96, outlineBrown);
    p.innerDisc(158, 150, 96, yellow);
    // Large round eyes with a glint.
    for (int ex : {124, 192}) {
        p.disc(ex, 118, 30, outlineBrown);
        p.innerDisc(ex, 118, 30, White);
        p.disc(ex + 6, 126, 16, 0xff20140a);
        p.disc(ex + 1, 118, 6, White);
    }
    // Rosy cheeks and the smile.
    p.disc(100, 178, 14, 0xffffa060);
    p.disc(216, 178, 14, 0xffffa060);
    p.lowerRim(110, 130, 206, 212, outlineBrown);

    // The hand holding the stem.
    p.disc(58, 196, 24, outlineBrown);
    p.innerDisc(58, 196, 24, yellow);

    // The flower: five pink petals round an orange heart.
    const int fx = 52, fy = 62;
    const int petals[5][2] = {{0, -30}, {29, -9}, {18, 24}, {-18, 24}, {-29, -9}};
    for (const auto& d : petals)
        p.disc(fx + d[0], fy + d[1], 25, pinkDeep);
    for (const auto& d : petals)
        p.innerDisc(fx + d[0], fy + d[1], 25, pink);
    p.disc(fx, fy, 17, 0xffc86400);
    p.innerDisc(fx, fy, 17, 0xffffb000);
}

void drawMotif(QImage& img)
{
    RasterPen pen(img);
    drawMotif(pen);
}

// Averages each factor x factor block, with alpha, in integers.
QImage shrink(const QImage& big, int factor)
{
    const int w = big.width() / factor, h = big.height() / factor;
    QImage out(w, h, QImage::Format_ARGB32);
    const int n = factor * factor;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::int64_t a = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const QRgb c = big.pixel(x * factor + i, y * factor + j);
                    a += qAlpha(c);
                    r += qAlpha(c) * qRed(c);
                    g += qAlpha(c) * qGreen(c);
                    b += qAlpha(c) * qBlue(c);
                }
            if (a == 0) {
                out.setPixel(x, y, 0);
                continue;
            }
            out.setPixel(x, y, qRgba(static_cast<int>((r + a / 2) / a), static_cast<int>((g + a / 2) / a),
                                     static_cast<int>((b + a / 2) / a), static_cast<int>((a + n / 2) / n)));
        }
    return out;
}

void save(const QImage& img, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QImageWriter writer(QString::fromStdString(path), "png");
    if (!writer.write(img))
        throw std::runtime_error("cannot write " + path);
}

} // namespace

void writeIcons(const std::string& dir)
{
    // 32 x 32 in 256 colours: drawn straight at its size, fully opaque or transparent.
    QImage small = newLayer(32, 32);
    drawMotif(small);
    QImage indexed(32, 32, QImage::Format_Indexed8);
    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    std::map<QRgb, int> index{{qRgba(0, 0, 0, 0), 0}};
    std::vector<int> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb c = small.pixel(x, y);
            if (qAlpha(c) == 0)
                c = qRgba(0, 0, 0, 0);
            auto [it, added] = index.emplace(c, static_cast<int>(table.size()));
            if (added)
                table.push_back(c);
            pixels.push_back(it->second);
        }
    if (table.size() > 256)
        throw std::runtime_error("the small icon has more than 256 colours");
    indexed.setColorTable(table);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            indexed.setPixel(x, y, static_cast<uint>(pixels[y * 32 + x]));
    save(indexed, dir + "/icon-32.png");

    // The other sizes with smooth edges: drawn four times as large and averaged down.
    for (int size : {16, 22, 24, 48, 64, 128, 256}) {
        QImage big = newLayer(size * 4, size * 4);
        drawMotif(big);
        save(shrink(big, 4), dir + "/icon-" + std::to_string(size) + ".png");
    }

    SvgPen vector;
    drawMotif(vector);
    std::ofstream svg(dir + "/icon.svg", std::ios::binary);
    svg << vector.text();
    if (!svg.flush())
        throw std::runtime_error("cannot write " + dir + "/icon.svg");
}

} // namespace artgen
