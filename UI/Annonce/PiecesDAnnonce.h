#pragma once
// Ce que partagent la bannière et les cartes des communications servies : les
// couleurs fixes (elles ne suivent ni le thème ni l'aspect), les dégradés
// choisis par genre, la pastille d'étiquette, la croix ronde, la pilule, le
// lien, et l'exécution d'un clic sur un bouton servi.

#include "Core/Modeles/VuesServies/VueCommunications.h"

#include <QtCore/QMap>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QLinearGradient>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>

class Session;

namespace Annonce {

inline constexpr quint32 encre = 0x231F1F;
inline constexpr quint32 texteDePilule = 0xF6F3E5;
inline constexpr quint32 texteDeCarte = 0x4A4038;
inline constexpr quint32 bordDeCarte = 0xECEAE4;

QColor couleur(quint32 rgb);

// Les deux couleurs de l'en-tête de chaque genre.
const QMap<QString, QList<quint32>>& degrades();
// Les deux couleurs de chaque teinte de tuile.
const QMap<QString, QList<quint32>>& teintes();
// Les teintes des deux tuiles de chaque genre.
const QMap<QString, QStringList>& tuilesParGenre();

// Un dégradé linéaire d'un angle en degrés (0 : de bas en haut, 90 : de gauche
// à droite, dans le sens des aiguilles), en coordonnées de l'objet peint.
QLinearGradient degrade(const QList<quint32>& couleurs, double angle);
// L'en-tête d'un genre (celui de "nouveaute" pour un genre inconnu), à 126°.
QLinearGradient enTete(const QString& genre);
// La tuile de rang `rang` d'un genre (blanche hors des tables), à 150°.
QLinearGradient tuile(const QString& genre, int rang);

}  // namespace Annonce

// La pastille d'étiquette : le texte gras à l'encre sur une capsule blanche à 85 %.
class EtiquetteDAnnonce final : public QWidget {
    Q_OBJECT
public:
    EtiquetteDAnnonce(QString texte, double taille, QWidget* parent = nullptr);
    // 11 et 4 points à la taille 12 exactement, 10 et 3 sinon.
    static QMarginsF marges(double taille);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    const QString& texte() const { return texte_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString texte_;
    double taille_;
};

// La croix ronde « Fermer » : un cercle blanc à 55 % de diamètre `cote` dans un
// cadre d'au moins 44 points, qui répond aux clics partout.
class FermerLAnnonce final : public QAbstractButton {
    Q_OBJECT
public:
    FermerLAnnonce(double cote, std::function<void()> action, QWidget* parent = nullptr);
    static double tailleDeLaCroix(double cote) { return 0.36 * cote; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double cote_;
};

// La pilule : le libellé gras, clair, entier sur une capsule à l'encre.
class PiluleDAnnonce final : public QAbstractButton {
    Q_OBJECT
public:
    PiluleDAnnonce(const QString& libelle, double hauteur, double marge, double taille, std::function<void()> action,
                   QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double hauteur_;
    double marge_;
};

// Le lien : le libellé demi-gras dans sa couleur, au moins 36 points de haut.
class LienDAnnonce final : public QAbstractButton {
    Q_OBJECT
public:
    LienDAnnonce(const QString& libelle, double taille, quint32 couleur, std::function<void()> action,
                 QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor couleur_;
};

// Un clic sur un bouton servi : la session retire la communication et signale
// le clic ; un lien s'ouvre, une destination passe à la session.
struct ExecuteurDeCommunication {
    Session* session = nullptr;
    std::function<void(const QUrl&)> ouvrirLien;

    void cliquer(const CommunicationServie& c, const BoutonDeCommunication& b) const;
};
