// Takes the addresses the program asks the desktop to open with a scheme,
// for as long as it lives, instead of the desktop.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <utility>

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  explicit UrlCatcher(QString scheme = QStringLiteral("https")) : scheme_(std::move(scheme)) {
    QDesktopServices::setUrlHandler(scheme_, this, "open");
  }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }

  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.append(url); }

 private:
  QString scheme_;
};
