// The level select's icons: white shapes on a clear ground (the UI tints them), drawn from
// signed distances with a one-pixel soft edge, and a rounded panel for sliced frames.
#include "artgen.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Signed distance of a shape at (x, y) in a unit square (0..1, y up); negative inside.
using Shape = std::function<double(double x, double y)>;

double Circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

double Box(double x, double y, double cx, double cy, double hw, double hh, double radius = 0) {
    const double dx = std::abs(x - cx) - hw + radius, dy = std::abs(y - cy) - hh + radius;
    return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0) - radius;
}

// A segment from a to b, `w` wide.
double Stroke(double x, double y, double ax, double ay, double bx, double by, double w) {
    const double px = x - ax, py = y - ay, ux = bx - ax, uy = by - ay;
    const double t = std::clamp((px * ux + py * uy) / (ux * ux + uy * uy), 0.0, 1.0);
    return std::hypot(px - ux * t, py - uy * t) - w / 2;
}

// A triangle through three points (either winding).
double Triangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
    const double s = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1 : -1;
    auto edge = [&](double x0, double y0, double x1, double y1) {
        const double ex = x1 - x0, ey = y1 - y0;
        return s * ((x - x0) * ey - (y - y0) * ex) / std::hypot(ex, ey);
    };
    return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

Image Draw(int size, const Shape& shape) {
    Image img(size, size);
    const double px = 1.0 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = shape((x + 0.5) / size, 1 - (y + 0.5) / size);
            img.Set(x, y, 1, 1, 1, std::clamp(0.5 - d / px, 0.0, 1.0));
        }
    return img;
}

// A five-pointed star about (cx, cy), its tips `r` out and its inner corners `r * inner` out, as
// a true distance (so it can be grown into an outline): folded into one half-point, the distance
// to the edge from the tip to the inner corner.
double Star(double x, double y, double cx, double cy, double r, double inner = 0.45) {
    const double k1x = std::cos(kPi / 5), k1y = -std::sin(kPi / 5);
    double px = std::abs(x - cx), py = y - cy;
    auto fold = [&](double kx, double ky) {
        const double d = 2 * std::max(px * kx + py * ky, 0.0);
        px -= d * kx;
        py -= d * ky;
    };
    fold(k1x, k1y);
    fold(-k1x, k1y);
    px = std::abs(px);
    py -= r;
    const double bx = -inner * k1y, by = inner * k1x - 1;  // tip to inner corner, per unit of r
    const double h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0, r);
    return std::hypot(px - bx * h, py - by * h) * ((py * bx - px * by) > 0 ? 1 : -1);
}

// A ball of radius r with its two crossing seams cut out, `seam` wide.
double SeamedBall(double x, double y, double cx, double cy, double r, double seam) {
    const double seams = std::min(Stroke(x, y, cx - r, cy, cx + r, cy, seam), Stroke(x, y, cx, cy - r, cx, cy + r, seam));
    return std::max(Circle(x, y, cx, cy, r), -seams);
}

// One flat colour over a shape, for pictures drawn in their own colours.
struct Layer {
    Shape shape;
    double r, g, b;
};

// The layers painted in order, each over the ones before; clear where none covers.
Image Paint(int size, const std::vector<Layer>& layers) {
    Image img(size, size);
    const double px = 1.0 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size, v = 1 - (y + 0.5) / size;
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied
            for (const Layer& layer : layers) {
                const double c = std::clamp(0.5 - layer.shape(u, v) / px, 0.0, 1.0);
                r = layer.r * c + r * (1 - c);
                g = layer.g * c + g * (1 - c);
                b = layer.b * c + b * (1 - c);
                a = c + a * (1 - c);
            }
            img.Set(x, y, a > 0 ? r / a : 0, a > 0 ? g / a : 0, a > 0 ? b / a : 0, a);
        }
    return img;
}

}  // namespace

Image LockIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double body = Box(x, y, 0.5, 0.33, 0.3, 0.22, 0.05);
        const double ring = std::abs(Circle(x, y, 0.5, 0.6, 0.19)) - 0.06;
        const double shackle = std::max(ring, 0.52 - y);  // the ring's upper half and its legs
        const double legs = std::min(Box(x, y, 0.31, 0.55, 0.06, 0.08), Box(x, y, 0.69, 0.55, 0.06, 0.08));
        const double keyhole = std::min(Circle(x, y, 0.5, 0.37, 0.055), Box(x, y, 0.5, 0.28, 0.025, 0.07));
        return std::max(std::min({body, shackle, legs}), -keyhole);
    });
}

Image SunIcon(int size) {
    return Draw(size, [](double x, double y) {
        double d = Circle(x, y, 0.5, 0.5, 0.2);
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4, c = std::cos(a), s = std::sin(a);
            d = std::min(d, Stroke(x, y, 0.5 + 0.29 * c, 0.5 + 0.29 * s, 0.5 + 0.42 * c, 0.5 + 0.42 * s, 0.07));
        }
        return d;
    });
}

Image MoonIcon(int size) {
    return Draw(size, [](double x, double y) {
        return std::max(Circle(x, y, 0.47, 0.5, 0.36), -Circle(x, y, 0.64, 0.6, 0.3));
    });
}

Image ArrowIcon(int size) {
    return Draw(size, [](double x, double y) {
        return std::min(Stroke(x, y, 0.35, 0.2, 0.66, 0.5, 0.13), Stroke(x, y, 0.66, 0.5, 0.35, 0.8, 0.13));
    });
}

Image GridIcon(int size) {
    return Draw(size, [](double x, double y) {
        double d = 1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) d = std::min(d, Box(x, y, 0.22 + 0.28 * i, 0.22 + 0.28 * j, 0.1, 0.1, 0.03));
        return d;
    });
}

Image PlayIcon(int size) {
    return Draw(size, [](double x, double y) { return Triangle(x, y, 0.3, 0.18, 0.3, 0.82, 0.82, 0.5) - 0.02; });
}

Image CloseIcon(int size) {
    return Draw(size, [](double x, double y) {
        return std::min(Stroke(x, y, 0.25, 0.25, 0.75, 0.75, 0.12), Stroke(x, y, 0.25, 0.75, 0.75, 0.25, 0.12));
    });
}

// A ball with its seams, the mark of a dunk level.
Image DunkIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double ball = Circle(x, y, 0.5, 0.5, 0.4);
        double seams = std::min(Stroke(x, y, 0.1, 0.5, 0.9, 0.5, 0.045), Stroke(x, y, 0.5, 0.1, 0.5, 0.9, 0.045));
        seams = std::min(seams, std::abs(Circle(x, y, 0.05, 0.5, 0.33)) - 0.022);
        seams = std::min(seams, std::abs(Circle(x, y, 0.95, 0.5, 0.33)) - 0.022);
        return std::max(ball, -seams);
    });
}

// A map pin pointing down at the city.
Image BallPicture(int size) {
    Image img(size, size);
    const double px = 1.0 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size, v = 1 - (y + 0.5) / size;
            const double ball = Circle(u, v, 0.5, 0.5, 0.44);
            double seams = std::min(Stroke(u, v, 0.06, 0.5, 0.94, 0.5, 0.028), Stroke(u, v, 0.5, 0.06, 0.5, 0.94, 0.028));
            seams = std::min(seams, std::abs(Circle(u, v, 0.02, 0.5, 0.36)) - 0.014);
            seams = std::min(seams, std::abs(Circle(u, v, 0.98, 0.5, 0.36)) - 0.014);
            const double onSeam = std::clamp(0.5 - seams / px, 0.0, 1.0);
            const double shade = 0.8 + 0.2 * std::clamp(1 - std::hypot(u - 0.38, v - 0.62) / 0.5, 0.0, 1.0);
            const double r = (0.95 * (1 - onSeam) + 0.12 * onSeam) * shade;
            const double g = (0.50 * (1 - onSeam) + 0.08 * onSeam) * shade;
            const double b = (0.16 * (1 - onSeam) + 0.06 * onSeam) * shade;
            img.Set(x, y, r, g, b, std::clamp(0.5 - ball / px, 0.0, 1.0));
        }
    return img;
}

// The money ball of a rack: the ball with its seams inside a ring.
Image MoneyBallIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double inner = Circle(x, y, 0.5, 0.5, 0.31);
        double seams = std::min(Stroke(x, y, 0.19, 0.5, 0.81, 0.5, 0.035), Stroke(x, y, 0.5, 0.19, 0.5, 0.81, 0.035));
        seams = std::min(seams, std::abs(Circle(x, y, 0.15, 0.5, 0.26)) - 0.017);
        seams = std::min(seams, std::abs(Circle(x, y, 0.85, 0.5, 0.26)) - 0.017);
        const double ring = std::abs(Circle(x, y, 0.5, 0.5, 0.43)) - 0.04;
        return std::min(std::max(inner, -seams), ring);
    });
}

Image PinIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double head = Circle(x, y, 0.5, 0.62, 0.27);
        const double tip = Triangle(x, y, 0.27, 0.5, 0.73, 0.5, 0.5, 0.06);
        return std::max(std::min(head, tip), -Circle(x, y, 0.5, 0.62, 0.11));
    });
}

Image GemIcon(int size) {
    return Draw(size, [](double x, double y) {
        // A cut stone: the crown (a trapezoid) on the pavilion (a triangle to the point), with
        // the girdle and two facet lines cut out of it.
        const double crown = std::max(Box(x, y, 0.5, 0.715, 0.34, 0.105), Triangle(x, y, 0.16, 0.61, 0.84, 0.61, 0.5, 1.12));
        const double pavilion = Triangle(x, y, 0.16, 0.61, 0.84, 0.61, 0.5, 0.14);
        const double cuts = std::min({Stroke(x, y, 0.15, 0.61, 0.85, 0.61, 0.035), Stroke(x, y, 0.39, 0.61, 0.5, 0.2, 0.03),
                                      Stroke(x, y, 0.61, 0.61, 0.5, 0.2, 0.03)});
        return std::max(std::min(crown, pavilion), -cuts);
    });
}

// A cup on a stem and a base, with two handles: an achievement.
Image TrophyIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double bowl = std::max(Circle(x, y, 0.5, 0.66, 0.27), y - 0.84);
        const double rim = Box(x, y, 0.5, 0.83, 0.27, 0.04, 0.02);
        const double handles = std::min(std::abs(Circle(x, y, 0.24, 0.68, 0.1)) - 0.03,
                                        std::abs(Circle(x, y, 0.76, 0.68, 0.1)) - 0.03);
        const double stem = Box(x, y, 0.5, 0.3, 0.05, 0.1);
        const double base = Box(x, y, 0.5, 0.16, 0.2, 0.05, 0.02);
        return std::min({bowl, rim, handles, stem, base});
    });
}

// A round medal hanging from a two-tailed ribbon, a star cut out of its face: a league rank.
Image MedalIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double ribbon = std::min(Stroke(x, y, 0.36, 0.95, 0.46, 0.6, 0.12), Stroke(x, y, 0.64, 0.95, 0.54, 0.6, 0.12));
        const double disc = Circle(x, y, 0.5, 0.38, 0.27);
        double star = 1;
        for (int i = 0; i < 5; ++i) {
            const double a = kPi / 2 + i * 2 * kPi / 5, b = a + 4 * kPi / 5;
            star = std::min(star, Triangle(x, y, 0.5, 0.38, 0.5 + 0.16 * std::cos(a), 0.38 + 0.16 * std::sin(a),
                                           0.5 + 0.16 * std::cos(b), 0.38 + 0.16 * std::sin(b)));
        }
        return std::min(ribbon, std::max(disc, -star));
    });
}

// A backboard with its ring on a post: the store's pole tab.
Image PoleIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double board = std::max(Box(x, y, 0.5, 0.74, 0.3, 0.17, 0.03), -Box(x, y, 0.5, 0.72, 0.1, 0.07));
        const double ring = Box(x, y, 0.5, 0.54, 0.14, 0.03, 0.015);
        const double post = Box(x, y, 0.5, 0.3, 0.045, 0.22);
        const double foot = Box(x, y, 0.5, 0.09, 0.18, 0.04, 0.02);
        return std::min({board, ring, post, foot});
    });
}

// A hand with its index finger pointing up, white with a dark outline so it reads on the sky
// and on the floor alike: the guide's "hold here".
Image HandIcon(int size) {
    auto hand = [](double x, double y) {
        const double finger = Box(x, y, 0.36, 0.64, 0.07, 0.24, 0.07);
        const double palm = Box(x, y, 0.5, 0.3, 0.21, 0.17, 0.1);
        const double knuckles = std::min({Box(x, y, 0.5, 0.44, 0.055, 0.07, 0.055), Box(x, y, 0.61, 0.42, 0.055, 0.065, 0.055),
                                          Box(x, y, 0.71, 0.39, 0.05, 0.06, 0.05)});
        const double thumb = Stroke(x, y, 0.32, 0.28, 0.2, 0.4, 0.11);
        return std::min({finger, palm, knuckles, thumb});
    };
    Image img(size, size);
    const double px = 1.0 / size, outline = 0.05;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = hand((x + 0.5) / size, 1 - (y + 0.5) / size);
            const double fill = std::clamp(0.5 - d / px, 0.0, 1.0);
            const double all = std::clamp(0.5 - (d - outline) / px, 0.0, 1.0);
            const double c = 0.12 + 0.88 * fill;  // dark outline, white inside
            img.Set(x, y, c, c, c + 0.1 * (1 - fill), all);
        }
    return img;
}

Image RoundPanel(int size, double radiusFraction) {
    return Draw(size, [radiusFraction](double x, double y) {
        return Box(x, y, 0.5, 0.5, 0.5 - 1.0 / 64, 0.5 - 1.0 / 64, radiusFraction);
    });
}

namespace {

// The booster's white mark inside a disc of radius 0.36 about the centre.
double BoosterMark(int itemId, double x, double y) {
    switch (itemId) {
        case 1: {  // three balls, two below one
            return std::min({Circle(x, y, 0.37, 0.4, 0.11), Circle(x, y, 0.63, 0.4, 0.11), Circle(x, y, 0.5, 0.62, 0.11)});
        }
        case 2: {  // a clock at ten past
            const double face = std::abs(Circle(x, y, 0.5, 0.5, 0.25)) - 0.035;
            return std::min({face, Stroke(x, y, 0.5, 0.5, 0.5, 0.68, 0.055), Stroke(x, y, 0.5, 0.5, 0.63, 0.44, 0.055)});
        }
        case 3: {  // an arc of dots, smaller along the flight
            double d = 1;
            for (int i = 0; i < 5; ++i) {
                const double a = kPi * (0.95 - 0.2 * i);
                d = std::min(d, Circle(x, y, 0.5 + 0.24 * std::cos(a), 0.36 + 0.3 * std::sin(a), 0.07 - 0.007 * i));
            }
            return d;
        }
        default: {  // a sight: ring, ticks and the centre
            double d = std::min(std::abs(Circle(x, y, 0.5, 0.5, 0.2)) - 0.03, Circle(x, y, 0.5, 0.5, 0.05));
            d = std::min({d, Stroke(x, y, 0.5, 0.22, 0.5, 0.32, 0.05), Stroke(x, y, 0.5, 0.68, 0.5, 0.78, 0.05),
                          Stroke(x, y, 0.22, 0.5, 0.32, 0.5, 0.05), Stroke(x, y, 0.68, 0.5, 0.78, 0.5, 0.05)});
            return d;
        }
    }
}

}  // namespace

Image BoosterIcon(int itemId, int size) {
    static const double colours[4][3] = {{0.93, 0.45, 0.15}, {0.18, 0.5, 0.93}, {0.15, 0.68, 0.38}, {0.6, 0.3, 0.85}};
    const double* c = colours[std::clamp(itemId, 1, 4) - 1];
    Image img(size, size);
    const double px = 1.0 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size, v = 1 - (y + 0.5) / size;
            const double disc = std::clamp(0.5 - Circle(u, v, 0.5, 0.5, 0.46) / px, 0.0, 1.0);
            const double mark = std::clamp(0.5 - BoosterMark(itemId, u, v) / px, 0.0, 1.0);
            img.Set(x, y, c[0] + (1 - c[0]) * mark, c[1] + (1 - c[1]) * mark, c[2] + (1 - c[2]) * mark, disc);
        }
    return img;
}

namespace {

// A versus item's white mark inside a disc of radius 0.36 about the centre: 101 a backboard
// between up and down arrows (the board moves), 102 a backboard behind a cloud (the board
// hides), 103 a barrier on two legs (the obstacle).
double VsItemMark(int itemId, double x, double y) {
    const double board = std::abs(Box(x, y, 0.5, 0.56, 0.2, 0.13, 0.02)) - 0.03;
    const double square = std::abs(Box(x, y, 0.5, 0.52, 0.06, 0.05)) - 0.018;
    switch (itemId) {
        case 101: {
            const double up = Triangle(x, y, 0.4, 0.76, 0.6, 0.76, 0.5, 0.86);
            const double down = Triangle(x, y, 0.4, 0.34, 0.6, 0.34, 0.5, 0.24);
            return std::min({board, square, up, down});
        }
        case 102: {
            const double cloud = std::min({Circle(x, y, 0.36, 0.38, 0.1), Circle(x, y, 0.5, 0.43, 0.13),
                                           Circle(x, y, 0.64, 0.38, 0.1), Box(x, y, 0.5, 0.33, 0.16, 0.05)});
            return std::min(std::max(std::min(board, square), -(cloud - 0.03)), cloud);
        }
        default: {
            const double bar = Box(x, y, 0.5, 0.56, 0.28, 0.1, 0.02);
            const double legs = std::min(Box(x, y, 0.33, 0.34, 0.03, 0.14), Box(x, y, 0.67, 0.34, 0.03, 0.14));
            double stripes = 1;  // slants of the disc's colour across the bar
            for (int i = 0; i < 4; ++i)
                stripes = std::min(stripes, Stroke(x, y, 0.25 + 0.15 * i, 0.48, 0.33 + 0.15 * i, 0.64, 0.035));
            return std::min(std::max(bar, -stripes), legs);
        }
    }
}

}  // namespace

// The disc and the mark are drawn as shapes; the mark lightens the disc's colour to white.
Image VsItemIcon(int itemId, int size) {
    static const double colours[3][3] = {{0.16, 0.55, 0.9}, {0.45, 0.3, 0.75}, {0.9, 0.35, 0.2}};
    const double* c = colours[std::clamp(itemId, 101, 103) - 101];
    Image badge = Draw(size, [](double x, double y) { return Circle(x, y, 0.5, 0.5, 0.46); });
    const Image mark = Draw(size, [itemId](double x, double y) { return VsItemMark(itemId, x, y); });
    for (std::size_t p = 0; p < badge.rgba.size(); p += 4) {
        const double m = mark.rgba[p + 3] / 255.0;
        for (int k = 0; k < 3; ++k) badge.rgba[p + k] = static_cast<unsigned char>(std::lround(255 * (c[k] + (1 - c[k]) * m)));
    }
    return badge;
}

// A single-play mode's mark, white on clear, scaled up from the booster marks where they fit.
Image ModeIcon(int code, int size) {
    return Draw(size, [code](double x, double y) {
        const double arc = std::max(std::abs(Circle(x, y, 0.5, 0.2, 0.5)) - 0.05, 0.2 - y);  // the three-point line
        switch (code) {
            case 9902: return BoosterMark(2, 0.5 + (x - 0.5) * 0.6, 0.5 + (y - 0.5) * 0.6) * 1.6;  // a clock
            case 9903:  // two chevrons: out from the basket
                return std::min(Stroke(x, y, 0.2, 0.25, 0.45, 0.5, 0.1), std::min(Stroke(x, y, 0.45, 0.5, 0.2, 0.75, 0.1),
                                std::min(Stroke(x, y, 0.5, 0.25, 0.75, 0.5, 0.1), Stroke(x, y, 0.75, 0.5, 0.5, 0.75, 0.1))));
            case 9904: return BoosterMark(3, 0.5 + (x - 0.5) * 0.6, 0.5 + (y - 0.5) * 0.6) * 1.6;  // spots on an arc
            case 9905: return std::min(Circle(x, y, 0.5, 0.62, 0.2), Box(x, y, 0.5, 0.2, 0.35, 0.04));  // the line
            case 9906: return std::min(arc, Circle(x, y, 0.5, 0.45, 0.1));
            case 9907: return std::min(arc, Circle(x, y, 0.5, 0.8, 0.1));
            default: {  // a ball with its seams: the arcade
                const double ball = Circle(x, y, 0.5, 0.5, 0.4);
                const double seams = std::min(Stroke(x, y, 0.1, 0.5, 0.9, 0.5, 0.05), Stroke(x, y, 0.5, 0.1, 0.5, 0.9, 0.05));
                return std::max(ball, -seams);
            }
        }
    });
}



// A daily mini-game's mark, white on clear: 9801 a four-leaf clover (luck), 9802 a sight (the
// long shot), 9803 a pyramid of balls, 9804 a stair with a ball on top, 9805 a ball over a
// ring and net (the dunk).
Image MiniGameIcon(int code, int size) {
    return Draw(size, [code](double x, double y) {
        switch (code) {
            case 9801: {
                double leaves = 1;
                for (double dx : {-0.15, 0.15})
                    for (double dy : {-0.15, 0.15}) leaves = std::min(leaves, Circle(x, y, 0.5 + dx, 0.6 + dy, 0.155));
                const double veins = std::min(Stroke(x, y, 0.5, 0.2, 0.5, 1, 0.04), Stroke(x, y, 0, 0.6, 1, 0.6, 0.04));
                const double stem = Stroke(x, y, 0.5, 0.42, 0.62, 0.06, 0.075);
                return std::min(std::max(leaves, -veins), stem);
            }
            case 9802: {
                double d = std::min(std::abs(Circle(x, y, 0.5, 0.5, 0.3)) - 0.04, Circle(x, y, 0.5, 0.5, 0.07));
                d = std::min({d, Stroke(x, y, 0.5, 0.06, 0.5, 0.34, 0.07), Stroke(x, y, 0.5, 0.66, 0.5, 0.94, 0.07),
                              Stroke(x, y, 0.06, 0.5, 0.34, 0.5, 0.07), Stroke(x, y, 0.66, 0.5, 0.94, 0.5, 0.07)});
                return d;
            }
            case 9803: {
                double d = 1;
                const double r = 0.125, dx = 0.28, dy = 0.25;
                for (int row = 0; row < 3; ++row)
                    for (int i = 0; i < 3 - row; ++i)
                        d = std::min(d, Circle(x, y, 0.5 + (i - (2 - row) / 2.0) * dx, 0.22 + row * dy, r));
                return d;
            }
            case 9804: {
                // Each step runs down to the floor, so the steps overlap and leave no seam.
                const double steps = std::min({Box(x, y, 0.5, 0.19, 0.4, 0.1), Box(x, y, 0.63, 0.29, 0.27, 0.2),
                                               Box(x, y, 0.76, 0.39, 0.14, 0.3)});
                return std::min(steps, Circle(x, y, 0.76, 0.82, 0.11));
            }
            default: {
                const double ball = SeamedBall(x, y, 0.5, 0.7, 0.22, 0.05);
                const double rim = Box(x, y, 0.5, 0.41, 0.36, 0.045, 0.02);
                double net = std::min(Stroke(x, y, 0.22, 0.41, 0.34, 0.1, 0.05), Stroke(x, y, 0.78, 0.41, 0.66, 0.1, 0.05));
                net = std::min({net, Stroke(x, y, 0.34, 0.1, 0.66, 0.1, 0.05), Stroke(x, y, 0.4, 0.41, 0.5, 0.1, 0.04),
                                Stroke(x, y, 0.6, 0.41, 0.5, 0.1, 0.04)});
                return std::min({ball, rim, net});
            }
        }
    });
}

// A paint brush, its tip down to the left over a drop of paint: the store's decor tab.
Image BrushIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
        const double u = 0.5 + (x - 0.5) * c + (y - 0.5) * s, v = 0.5 - (x - 0.5) * s + (y - 0.5) * c;  // along the brush
        const double handle = Box(v, u, 0.5, 0.8, 0.075, 0.2, 0.07);
        const double ferrule = Box(v, u, 0.5, 0.53, 0.11, 0.06, 0.015);
        const double bristles = std::min(Box(v, u, 0.5, 0.4, 0.13, 0.06), Box(v, u, 0.5, 0.3, 0.13, 0.13, 0.12));
        return std::min({handle, ferrule, bristles, Circle(x, y, 0.16, 0.14, 0.08)});
    });
}

// A city's skyline under the sun: the store's court (scene) tab.
Image SkylineIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double towers = std::min({Box(x, y, 0.2, 0.34, 0.1, 0.24), Box(x, y, 0.45, 0.44, 0.12, 0.34),
                                        Box(x, y, 0.75, 0.28, 0.13, 0.18), Box(x, y, 0.45, 0.82, 0.02, 0.07)});
        const double gaps = std::min(Box(x, y, 0.31, 0.4, 0.01, 0.4), Box(x, y, 0.605, 0.4, 0.01, 0.4));
        const double sun = Circle(x, y, 0.78, 0.7, 0.13);
        return std::min({std::max(towers, -gaps), sun, Box(x, y, 0.5, 0.08, 0.44, 0.04)});
    });
}

// A flame with a tongue to each side and an inner one: a combo (a run of goals "on fire").
Image FlameIcon(int size) {
    return Draw(size, [](double x, double y) {
        // A round foot under a point: one tongue of fire.
        auto tongue = [x, y](double cx, double cy, double r, double tipX, double tipY) {
            return std::min(Circle(x, y, cx, cy, r), Triangle(x, y, cx - r, cy + 0.1 * r, cx + r, cy + 0.1 * r, tipX, tipY));
        };
        const double outer = std::min({tongue(0.5, 0.32, 0.26, 0.54, 0.96), tongue(0.3, 0.36, 0.12, 0.16, 0.7),
                                       tongue(0.7, 0.38, 0.12, 0.84, 0.76)});
        const double inner = tongue(0.5, 0.26, 0.11, 0.44, 0.6);
        return std::min(std::max(outer, -(inner - 0.05)), inner);
    });
}

// A chequered flag on its pole: a campaign level passed.
Image FlagIcon(int size) {
    return Draw(size, [](double x, double y) {
        const double pole = std::min(Box(x, y, 0.24, 0.48, 0.035, 0.42, 0.02), Circle(x, y, 0.24, 0.91, 0.055));
        const double wave = 0.035 * std::sin((x - 0.28) / 0.56 * 2 * kPi);
        const double fy = y - wave;  // the flag's own height, the wave taken out
        const double flag = Box(x, fy, 0.56, 0.67, 0.28, 0.19);
        const double border = std::abs(flag) - 0.02;
        const int col = static_cast<int>(std::floor((x - 0.28) / 0.14)), row = static_cast<int>(std::floor((fy - 0.48) / 0.127));
        const double square = (col + row) % 2 == 0 ? flag : 1.0;
        return std::min({pole, border, std::max(square, flag)});
    });
}

// A ranking's medal in its own colours: gold, silver or bronze for ranks 1 to 3, a darker
// middle so the white rank number drawn over it reads, hung from a ribbon.
Image MedalPicture(int rank, int size) {
    static const double metal[3][3] = {{1.0, 0.8, 0.22}, {0.86, 0.89, 0.94}, {0.88, 0.55, 0.27}};
    static const double middle[3][3] = {{0.78, 0.5, 0.05}, {0.45, 0.49, 0.56}, {0.58, 0.3, 0.12}};
    const int i = std::clamp(rank, 1, 3) - 1;
    const double *m = metal[i], *d = middle[i];
    return Paint(size, {{[](double x, double y) { return std::max(Stroke(x, y, 0.26, 1.05, 0.46, 0.55, 0.2), y - 0.98); },
                         0.78, 0.13, 0.17},
                        {[](double x, double y) { return std::max(Stroke(x, y, 0.74, 1.05, 0.54, 0.55, 0.2), y - 0.98); },
                         0.16, 0.32, 0.78},
                        {[](double x, double y) { return Circle(x, y, 0.5, 0.45, 0.4); }, 0.18, 0.12, 0.05},
                        {[](double x, double y) { return Circle(x, y, 0.5, 0.45, 0.37); }, m[0], m[1], m[2]},
                        {[](double x, double y) { return Circle(x, y, 0.5, 0.45, 0.28); }, d[0], d[1], d[2]}});
}

// An all-star league's emblem in its own colours: a shield of the league group's metal (bronze
// for leagues 1 to 3, silver 4 to 6, gold 7 to 10, crystal 11 to 14, as the rank panel's
// colours group them) round a dark field with a ball, and a star for each rank within the group.
Image LeagueEmblem(int league, int size) {
    struct Tier {
        int first;
        double metal[3], shade[3];
    };
    static const Tier tiers[4] = {{1, {0.86, 0.55, 0.3}, {0.55, 0.31, 0.14}},
                                  {4, {0.85, 0.89, 0.95}, {0.5, 0.55, 0.63}},
                                  {7, {1.0, 0.82, 0.25}, {0.74, 0.5, 0.06}},
                                  {11, {0.62, 0.92, 1.0}, {0.32, 0.5, 0.86}}};
    league = std::clamp(league, 1, 14);
    const Tier& t = *std::find_if(std::rbegin(tiers), std::rend(tiers), [league](const Tier& x) { return league >= x.first; });
    const int stars = league - t.first + 1;
    auto shield = [](double x, double y, double grow) {
        // Straight sides and a flat top with round corners, cut to a point below by two wide
        // circles through the top corners and the point.
        const double sides = Box(x, y, 0.5, 0.45, 0.33, 0.37, 0.05);
        const double arch = std::max(Circle(x, y, 1.165, 0.82, 0.995), Circle(x, y, -0.165, 0.82, 0.995));
        return std::max(sides, arch) - grow;
    };
    auto starRow = [stars](double x, double y, double grow) {
        double d = 1;
        for (int i = 0; i < stars; ++i) d = std::min(d, Star(x, y, 0.5 + (i - (stars - 1) / 2.0) * 0.16, 0.915, 0.075));
        return d - grow;
    };
    const double dark[3] = {0.1, 0.08, 0.14};
    return Paint(size, {{[shield](double x, double y) { return shield(x, y, 0.035); }, dark[0], dark[1], dark[2]},
                        {[shield](double x, double y) { return shield(x, y, 0); }, t.metal[0], t.metal[1], t.metal[2]},
                        {[shield](double x, double y) { return shield(x, y, -0.045); }, t.shade[0], t.shade[1], t.shade[2]},
                        {[shield](double x, double y) { return shield(x, y, -0.075); }, 0.09, 0.13, 0.26},
                        {[](double x, double y) { return Circle(x, y, 0.5, 0.5, 0.17); }, 0.12, 0.08, 0.06},
                        {[](double x, double y) { return SeamedBall(x, y, 0.5, 0.5, 0.16, 0.022); }, 0.95, 0.5, 0.16},
                        {[starRow](double x, double y) { return starRow(x, y, 0.03); }, dark[0], dark[1], dark[2]},
                        {[starRow](double x, double y) { return starRow(x, y, 0); }, 1.0, 0.93, 0.55}});
}

}  // namespace artgen
