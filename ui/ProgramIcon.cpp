#include "lumavex/ui/ProgramIcon.h"

#include <QImage>
#include <QPixmap>
#include <array>

namespace lumavex::ui {

namespace {

// One character a pixel: . transparent, n navy, w white, g grey, c copper, y yellow.
constexpr std::array<const char*, 32> kPicture{
    "....nnnnnnnnnnnnnnnnnnnnnnnn....", "..nnnnnnnnnnnnnnnnnnnnnnnnnnnn..",
    ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.", ".nnnnnnnnnnnwwwwwwwwnnnnnnnnnnn.",
    "nnnnnnnnnnwwwnnnnnnwwwnnnnnnnnnn", "nnnnnnnnwwnnnnnnnnnnnnwwnnnnnnnn",
    "nnnnnnnwwnnnnnnnnnnnnnnwwnnnnnnn", "nnnnnnwwnnnnnnnnnnnnnnnnwwnnnnnn",
    "nnnnnwwnnnnnnnnnnnnnnnnnnwwnnnnn", "nnnnnwnnnnnncccnnnnnggggnnwnnnnn",
    "nnnnwnnnnnyycnnnnngggnnnggnwnnnn", "nnnnwnnnnnyynnnnnggnnnnnnngwnnnn",
    "nnnwwnnnnccnnnnnggnnnnnnnnngwnnn", "nnnwnnnnncnnnnnngnnnnnnnnnnggnnn",
    "nnnwnnnnncnnnnnngnnnnnnnnnnngnnn", "nnnwnnnnccnnnnnggnnnnnnnnnnngnnn",
    "nnnwwwwwccwwwwwggwwwwwwwwwwwgnnn", "nnnwnnnnncnnnnnngnnnnnnnnnnngnnn",
    "nnnwnnnnncnnnnnngnnnnnnnnnnggnnn", "nnnwwnnnnccnnnnnggnnnnnnnnngwnnn",
    "nnnnwnnnnncnnnnnnggnnnnnnngwnnnn", "nnnnwnnnnnnccnnnnngggnnnggnwnnnn",
    "nnnnnwnnnnnnnnnnnnnnggggnnwnnnnn", "nnnnnwwnnnnnnnnnnnnnnnnnnwwnnnnn",
    "nnnnnnwwnnnnnnnnnnnnnnnnwwnnnnnn", "nnnnnnnwwnnnnnnnnnnnnnnwwnnnnnnn",
    "nnnnnnnnwwnnnnnnnnnnnnwwnnnnnnnn", "nnnnnnnnnnwwwnnnnnnwwwnnnnnnnnnn",
    ".nnnnnnnnnnnwwwwwwwwnnnnnnnnnnn.", ".nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.",
    "..nnnnnnnnnnnnnnnnnnnnnnnnnnnn..", "....nnnnnnnnnnnnnnnnnnnnnnnn....",
};

QRgb colourOf(char code) {
    switch (code) {
        case 'n':
            return qRgb(0x1c, 0x2a, 0x5a);
        case 'w':
            return qRgb(0xf4, 0xf4, 0xf4);
        case 'g':
            return qRgb(0x8c, 0x9c, 0xb4);
        case 'c':
            return qRgb(0xd2, 0x78, 0x2d);
        case 'y':
            return qRgb(0xff, 0xd7, 0x00);
        default:
            return qRgba(0, 0, 0, 0);
    }
}

}  // namespace

QIcon programIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            image.setPixel(x, y, colourOf(kPicture[static_cast<std::size_t>(y)][x]));
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace lumavex::ui
