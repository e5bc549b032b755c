#pragma once
// Ce que les tests des partages se partagent : laisser tourner la boucle, et
// rendre une feuille en clair et en sombre dans <construction>/rendus.

#include "UI/Theme.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace OutilsDePartage {

inline void laisserPasser(int ms = 100) {
    Tests::attendreQue([] { return false; }, ms);
}

inline void rendre(QWidget* fenetre, QWidget* feuille, const QString& nom) {
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(fenetre, a);
        Theme::imposerAspect(feuille, a);
        for (auto* w : feuille->findChildren<QWidget*>())
            w->update();
        laisserPasser(80);
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString chemin = QStringLiteral(QUOREL_RENDUS) + u'/' + nom +
                               (a == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
        EXPECT_TRUE(feuille->grab().save(chemin)) << chemin.toStdString();
    }
}

}  // namespace OutilsDePartage
