// Precompiled header of the platform's drawing layer: the toolkit headers
// that most of its modules use.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>
#include <QTransform>
