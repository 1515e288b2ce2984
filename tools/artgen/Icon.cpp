#include "Icon.h"

#include "Raster.h"

#include <QImageWriter>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

namespace artgen {
namespace {

// The motif is laid out on a 256-unit square and drawn at any size with hard edges.
struct Pen {
    QImage& img;
    int size;
    int px(int units) const { return (units * size + 128) / 256; }
    // A disc of radius r units around (cx, cy).
    void disc(int cx, int cy, int r, QRgb c) const
    {
        fillEllipse(img, px(cx - r), px(cy - r), px(cx + r) - 1, px(cy + r) - 1, c);
    }
    int rim() const { return std::max(1, px(7)); }
    // The rim's width back in units, so that an inner disc leaves exactly the rim.
    int rimUnits() const { return (rim() * 256 + size - 1) / size; }
};

void drawMotif(QImage& img)
{
    const Pen p{img, img.width()};
    const QRgb outlineBrown = 0xff5a3a10, yellow = 0xffffd21e;
    const QRgb pink = 0xffff78b4, pinkDeep = 0xffe0408c, green = 0xff3aa03a, greenDark = 0xff1e6420;
    const int t = p.rim();

    // The stem and the leaf, behind the hand.
    fillRect(img, p.px(46) - t, p.px(88), p.px(46) + t - 1, p.px(232), greenDark);
    if (t > 1)
        fillRect(img, p.px(46) - t / 2, p.px(88), p.px(46) + (t + 1) / 2 - 1, p.px(230), green);
    fillPolygon(img, {QPoint(p.px(44), p.px(200)), QPoint(p.px(8), p.px(166)), QPoint(p.px(4), p.px(150)),
                      QPoint(p.px(26), p.px(156)), QPoint(p.px(46), p.px(184))}, greenDark);
    fillPolygon(img, {QPoint(p.px(40), p.px(192)), QPoint(p.px(12), p.px(166)), QPoint(p.px(10), p.px(157)),
                      QPoint(p.px(26), p.px(162)), QPoint(p.px(42), p.px(182))}, green);

    // The face.
    p.disc(158, 150, 96, outlineBrown);
    p.disc(158, 150, 96 - p.rimUnits(), yellow);
    // Large round eyes with a glint.
    for (int ex : {124, 192}) {
        p.disc(ex, 118, 30, outlineBrown);
        p.disc(ex, 118, 30 - p.rimUnits(), White);
        p.disc(ex + 6, 126, 16, 0xff20140a);
        p.disc(ex + 1, 118, 6, White);
    }
    // Rosy cheeks and the smile.
    p.disc(100, 178, 14, 0xffffa060);
    p.disc(216, 178, 14, 0xffffa060);
    for (int i = 0; i < t; ++i)
        ellipseRim(img, p.px(110) + i, p.px(130), p.px(206) - 1 - i, p.px(212) - 1 - i, outlineBrown, 1);

    // The hand holding the stem.
    p.disc(58, 196, 24, outlineBrown);
    p.disc(58, 196, 24 - p.rimUnits(), yellow);

    // The flower: five pink petals round an orange heart.
    const int fx = 52, fy = 62;
    const int petals[5][2] = {{0, -30}, {29, -9}, {18, 24}, {-18, 24}, {-29, -9}};
    for (const auto& d : petals)
        p.disc(fx + d[0], fy + d[1], 25, pinkDeep);
    for (const auto& d : petals)
        p.disc(fx + d[0], fy + d[1], 25 - p.rimUnits(), pink);
    p.disc(fx, fy, 17, 0xffc86400);
    p.disc(fx, fy, 17 - p.rimUnits(), 0xffffb000);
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

    for (int size : {48, 64, 128, 256}) {
        QImage big = newLayer(size * 4, size * 4);
        drawMotif(big);
        save(shrink(big, 4), dir + "/icon-" + std::to_string(size) + ".png");
    }
}

} // namespace artgen
