#include "tools/picturegen/Checks.h"

#include <cstdio>
#include <cstdlib>

#include "tools/picturegen/Palette.h"

namespace picturegen {
namespace {
int problems = 0;
}

void ReportProblem(const QString& what) {
    ++problems;
    std::fprintf(stderr, "picturegen: %s\n", qPrintable(what));
}

int ProblemCount() { return problems; }

void CheckSize(const QString& name, const QImage& image, QSize expected) {
    if (image.size() != expected)
        ReportProblem(QStringLiteral("%1 is %2x%3, expected %4x%5")
                          .arg(name)
                          .arg(image.width())
                          .arg(image.height())
                          .arg(expected.width())
                          .arg(expected.height()));
}

void CheckInside(const QString& what, const QRectF& ink, const QRect& area) {
    const QRectF allowed(area.left(), area.top(), area.width(), area.height());
    if (!allowed.contains(ink))
        ReportProblem(QStringLiteral("%1: ink (%2,%3)-(%4,%5) leaves its area (%6,%7)-(%8,%9)")
                          .arg(what)
                          .arg(ink.left(), 0, 'f', 1)
                          .arg(ink.top(), 0, 'f', 1)
                          .arg(ink.right(), 0, 'f', 1)
                          .arg(ink.bottom(), 0, 'f', 1)
                          .arg(area.left())
                          .arg(area.top())
                          .arg(area.right())
                          .arg(area.bottom()));
}

void CheckNoKeyColour(const QString& name, const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb key = palette::kTransparentKey.rgb();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] == key) {
                ReportProblem(QStringLiteral("%1 has the transparent colour at (%2,%3)").arg(name).arg(x).arg(y));
                return;
            }
        }
    }
}

void CheckMatchesFile(const QImage& drawn, const QString& path) {
    const QImage stored(path);
    if (stored.isNull()) {
        ReportProblem(QStringLiteral("%1 is missing").arg(path));
        return;
    }
    if (stored.size() != drawn.size()) {
        ReportProblem(QStringLiteral("%1 has another size than the drawing").arg(path));
        return;
    }
    const QImage a = stored.convertToFormat(QImage::Format_ARGB32);
    const QImage b = drawn.convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            total += std::abs(qRed(la[x]) - qRed(lb[x])) + std::abs(qGreen(la[x]) - qGreen(lb[x])) +
                     std::abs(qBlue(la[x]) - qBlue(lb[x])) + std::abs(qAlpha(la[x]) - qAlpha(lb[x]));
        }
    }
    const double mean = total / (4.0 * a.width() * a.height());
    constexpr double kTolerance = 1.0;
    if (mean > kTolerance)
        ReportProblem(QStringLiteral("%1 differs from the drawing (mean difference %2 per channel); "
                                     "draw the pictures again with sb_picturegen --out <repo>/resources")
                          .arg(path)
                          .arg(mean, 0, 'f', 2));
}

}  // namespace picturegen
