// Small conversions between the form model's values and Qt's.
#pragma once
#include "ui/Control.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <string>

inline QString QStr(const std::string &s) { return QString::fromStdString(s); }
inline std::string StdStr(const QString &s) { return s.toStdString(); }
// A path as the system names it (bytes) to Qt and back, in the file system's encoding. Qt holds
// only names that are UTF-8: another byte comes back as a replacement character, so a name that
// must be kept whole is never handed through Qt (LocalFileUrl, the printer's temporary file).
inline QString QtPath(const std::string &path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
inline std::string SystemPath(const QString &path) { return QFile::encodeName(path).toStdString(); }
// A local file as a URL whose escapes keep every byte of its name, UTF-8 or not.
inline QUrl LocalFileUrl(const std::string &path) {
  return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"), QUrl::StrictMode);
}
// A model colour (0xRRGGBB) as a Qt colour; clDefault gives an invalid colour.
inline QColor QColorOf(TColor c) {
  if (c == clDefault) return QColor();
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}
