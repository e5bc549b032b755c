#pragma once
// Le fondu du survol d'un bouton, sur l'horloge virtuelle : un point de son
// fond, lu sur un fond noir, a changé à mi-chemin sans être arrivé, arrive au
// bout, puis revient au repos après la sortie du pointeur.

#include "Plateforme/Horloge.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace Tests {

inline void verifierLeFonduDuSurvol(QAbstractButton* b, QPoint fond, Plateforme::HorlogeVirtuelle& horloge) {
    QPalette noir = b->palette();
    noir.setColor(QPalette::Window, Qt::black);
    b->setPalette(noir);
    const auto lire = [&] { return b->grab().toImage().pixelColor(fond); };
    const QColor repos = lire();
    // L'entrée du pointeur, comme la donne Qt : l'entrée, puis le survol.
    const QPointF dedans(4, 4);
    QEnterEvent entree(dedans, dedans, b->mapToGlobal(dedans));
    QApplication::sendEvent(b, &entree);
    QHoverEvent survol(QEvent::HoverEnter, dedans, b->mapToGlobal(dedans), QPointF(-1, -1));
    QApplication::sendEvent(b, &survol);
    horloge.avancer(40);
    const QColor enChemin = lire();
    horloge.avancer(200);
    const QColor survole = lire();
    EXPECT_NE(enChemin, repos);
    EXPECT_NE(enChemin, survole);
    EXPECT_NE(survole, repos);
    QEvent sortie(QEvent::Leave);
    QApplication::sendEvent(b, &sortie);
    QHoverEvent finDuSurvol(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), dedans);
    QApplication::sendEvent(b, &finDuSurvol);
    horloge.avancer(40);
    EXPECT_NE(lire(), repos);
    horloge.avancer(200);
    EXPECT_EQ(lire(), repos);
}

}  // namespace Tests
