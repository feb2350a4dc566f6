// Small conversions between the form model's values and Qt's.
#pragma once
#include "ui/Control.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <string>

inline QString QStr(const std::string &s) { return QString::fromStdString(s); }
inline std::string StdStr(const QString &s) { return s.toStdString(); }
// A model colour (0xRRGGBB) as a Qt colour; clDefault gives an invalid colour.
inline QColor QColorOf(TColor c) {
  if (c == clDefault) return QColor();
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}
