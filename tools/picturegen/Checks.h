#pragma once
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

// The generator refuses to write pictures that break the windows' layout.
namespace picturegen {

void ReportProblem(const QString& what);
int ProblemCount();

void CheckSize(const QString& name, const QImage& image, QSize expected);
// The ink must lie inside the area (inclusive pixel bounds).
void CheckInside(const QString& what, const QRectF& ink, const QRect& area);
// No pixel is exactly the transparent colour.
void CheckNoKeyColour(const QString& name, const QImage& image);

// The committed file at `path` shows the same picture as `drawn`: same size,
// and on average within a small tolerance per channel (font rendering may
// differ slightly between machines).
void CheckMatchesFile(const QImage& drawn, const QString& path);

}  // namespace picturegen
