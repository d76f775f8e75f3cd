// The look shared by every menu and HUD image: palette, chunky outlined buttons and panels,
// pixel-font labels and a few pictograms.
#pragma once

#include "PixelFont.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace UiKit
{

// Palette shared by all themes (the common menu images serve every theme).
extern const QColor kInk;   // outlines and shadows
extern const QColor kSlate; // panels
extern const QColor kSlateLight;
extern const QColor kSlateDark;
extern const QColor kCream; // text
extern const QColor kAmber; // accent
extern const QColor kBlue;  // player 1 / "1vs1"
extern const QColor kRed;   // player 2 / "BattleRoyale"
extern const QColor kGreen; // practice, health
extern const QColor kTeal;  // help

QColor lighter(const QColor &c, float amount); // mix towards white
QColor darker(const QColor &c, float amount);  // mix towards the ink colour
QColor withAlpha(const QColor &c, int alpha);

QPainterPath roundedRect(const QRectF &r, float radius);
QPainterPath heart(const QRectF &r);
QPainterPath flame(const QRectF &r);
QPainterPath star(const QPointF &centre, float outer, float inner, int points, float rotationDegrees = -90.0f);

// Arcade button: ink outline, lit face with a gloss band, darker lip underneath.
void drawButton(QPainter &p, const QRectF &r, const QColor &base, float radius, float outline);
// Dark translucent panel with an accent edge.
void drawPanel(QPainter &p, const QRectF &r, const QColor &fill, const QColor &edge, float radius);

TextStyle labelStyle(int scale, const QColor &top = kCream, const QColor &bottom = QColor(255, 222, 160));
// Draws text centred in the rectangle at the largest scale that fits (at most maxScale).
void drawLabel(QPainter &p, const PixelFont &font, const QRectF &r, const QString &text, int maxScale,
               const QColor &top = kCream, const QColor &bottom = QColor(255, 222, 160));
void drawLabelStyled(QPainter &p, const PixelFont &font, const QRectF &r, const QString &text, int scale,
                     const TextStyle &style);

// A button image with its words.
QImage labelledButton(const PixelFont &font, int width, int height, const QColor &base, const QString &text,
                      int maxScale);

QImage blank(int width, int height);

} // namespace UiKit
