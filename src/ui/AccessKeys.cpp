/*
 * Puts '&' marks into captions so that no two share a key, compared without case. Marks already on
 * the actions are stripped first, so running it again gives the same result.
 */
#include "ui/AccessKeys.h"

#include <QAction>

namespace {
bool plainLetter(QChar c) { return c.unicode() < 128 && c.isLetter(); }
}  // namespace

QStringList withAccessKeys(const QStringList& captions) {
  QString taken;  // upper case
  QStringList marked;
  for (const QString& caption : captions) {
    const auto free = [&](QChar c) { return c.isLetter() && !taken.contains(c.toUpper()); };
    qsizetype at = -1;
    for (qsizetype i = 0; i < caption.size() && at < 0; ++i)
      if (free(caption[i])) at = i;
    // "Úpravy" with nothing taken stops at Ú, then the scan from index 1 finds p and gives
    // "Ú&pravy". If no plain letter is free, at keeps its value and Ú becomes the key.
    if (at >= 0 && !plainLetter(caption[at])) {
      for (qsizetype i = at + 1; i < caption.size(); ++i) {
        if (plainLetter(caption[i]) && free(caption[i])) {
          at = i;
          break;
        }
      }
    }
    if (at < 0) {
      marked << caption;
      continue;
    }
    taken += caption[at].toUpper();
    marked << caption.left(at) + QLatin1Char('&') + caption.mid(at);
  }
  return marked;
}

void markAccessKeys(const QList<QAction*>& actions) {
  QList<QAction*> items;
  QStringList captions;
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    items << a;
    captions << QString(a->text()).remove(QLatin1Char('&'));
  }
  const QStringList marked = withAccessKeys(captions);
  for (qsizetype i = 0; i < items.size(); ++i) items[i]->setText(marked[i]);
}
