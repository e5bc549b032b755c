#include "PressePapiers.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

void PressePapiers::poser(const QString& texte, const QString& html) {
    auto* donnees = new QMimeData;
    if (!html.isEmpty())
        donnees->setHtml(html);
    donnees->setText(texte);
    // Le presse-papiers prend les données et efface ce qu'il tenait.
    QGuiApplication::clipboard()->setMimeData(donnees);
}
