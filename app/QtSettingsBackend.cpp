// The program's settings store: an INI file read and written through QSettings.
#include "app/QtSettingsBackend.h"

#include "ui/DialogService.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace {

// A name part as a single QSettings key segment: "/" would open a subgroup and an empty part
// would vanish in QSettings' key normalisation, so both are replaced.
QString segment(const std::string &s) {
  QString q = QString::fromStdString(s);
  q.replace(u'/', u'_');
  return q.isEmpty() ? QStringLiteral("_") : q;
}

} // namespace

TQtSettingsBackend::TQtSettingsBackend() : TQtSettingsBackend(DefaultPath()) {}

TQtSettingsBackend::TQtSettingsBackend(std::string iniPath) : path_(std::move(iniPath)) {}

std::string TQtSettingsBackend::DefaultPath() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return (base + QStringLiteral("/Ardolin/Ardolin.ini")).toStdString();
}

QString TQtSettingsBackend::IniKey(const std::string &key, const std::string &section, const std::string &ident) {
  QStringList parts;
  for (const QString &p : QString::fromStdString(key).split(u'\\', Qt::SkipEmptyParts))
    parts << segment(p.toStdString());
  parts << segment(section) << segment(ident);
  return parts.join(u'/');
}

std::optional<std::string> TQtSettingsBackend::Read(const std::string &key, const std::string &section,
                                                    const std::string &ident) {
  QSettings settings(QString::fromStdString(path_), QSettings::IniFormat);
  const QVariant v = settings.value(IniKey(key, section, ident));
  if (!v.isValid()) return std::nullopt;
  // We always write text; a hand-edited unquoted "a, b" comes back from QSettings as a list.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',').toStdString();
  if (!v.canConvert<QString>()) return std::nullopt;
  return v.toString().toStdString();
}

void TQtSettingsBackend::Write(const std::string &key, const std::string &section, const std::string &ident,
                               const std::string &value) {
  const QString file = QString::fromStdString(path_);
  QDir().mkpath(QFileInfo(file).absolutePath());
  QSettings::Status status;
  {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(IniKey(key, section, ident), QString::fromStdString(value));
    settings.sync();
    status = settings.status();
  }
  if (status == QSettings::NoError) {
    lastError_.clear();
    reported_ = false;
    return;
  }
  lastError_ = "Failed to set data for '" + ident + "'";
  if (!reported_) {
    reported_ = true;
    Dialogs().MessageDlg(lastError_ + " (" + path_ + ")", TMsgDlgType::mtError, TMsgButtons::OK);
  }
}
