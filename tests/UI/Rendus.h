#pragma once
// Les rendus des tests : une vue posée sur le fond du thème, dans l'aspect
// demandé, écrite en PNG sous <construction>/rendus.

#include "Core/Apparence/Apparence.h"
#include "Plateforme/Horloge.h"
#include "UI/Theme.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace Rendus {

// Une feuille au fond du thème.
class Feuille : public QWidget {
public:
    explicit Feuille(Aspect aspect, Role fond = &Palette::fond) : fond_(fond) {
        Theme::imposerAspect(this, aspect);
        setAttribute(Qt::WA_DontShowOnScreen);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(fond_, this));
    }

private:
    Role fond_;
};

inline QString dossier() {
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    return QStringLiteral(QUOREL_RENDUS);
}

inline QString nomAspect(Aspect a) {
    return a == Aspect::sombre ? QStringLiteral("sombre") : QStringLiteral("clair");
}

// Écrit la vue en PNG (à l'échelle 2) et rend l'image.
inline QImage ecrire(QWidget* vue, const QString& nom) {
    vue->show();
    QApplication::processEvents();
    const double echelle = 2;
    QImage image(vue->size() * echelle, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(echelle);
    image.fill(Qt::transparent);
    vue->render(&image);
    const QString chemin = dossier() + u'/' + nom + QStringLiteral(".png");
    EXPECT_TRUE(image.save(chemin)) << chemin.toStdString();
    return image;
}

// Écrit en PNG ce que montre la fenêtre (ou le widget) telle qu'elle est peinte.
inline void saisir(QWidget* w, const QString& fichier) {
    EXPECT_TRUE(w->grab().save(QDir(dossier()).filePath(fichier))) << fichier.toStdString();
}

// L'horloge virtuelle pour tout le test.
class AvecHorloge : public ::testing::Test {
protected:
    void SetUp() override { Plateforme::Horloge::installer(&horloge); }
    void TearDown() override {
        Plateforme::Horloge::installer(nullptr);
        QApplication::processEvents();
    }
    Plateforme::HorlogeVirtuelle horloge;
};

}  // namespace Rendus
