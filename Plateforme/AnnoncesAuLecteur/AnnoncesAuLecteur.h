#pragma once
// Les annonces que l'application fait au lecteur d'écran (un changement qui
// n'a pas de focus à suivre). Sous Linux : l'événement d'objet
// « Announcement » d'AT-SPI, poli, porté par l'objet racine de l'application
// sur le bus d'accessibilité ; la doublure retient les textes.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Plateforme {

class AnnoncesAuLecteur {
public:
    virtual ~AnnoncesAuLecteur() = default;
    virtual void annoncer(const QString& texte) = 0;

    // Celles du programme : AT-SPI, sauf doublure installée.
    static AnnoncesAuLecteur& courantes();
    // nullptr rend celles d'AT-SPI.
    static void installer(AnnoncesAuLecteur* annonces);
};

class AnnoncesAtSpi final : public AnnoncesAuLecteur {
public:
    static inline const QString interfaceDEvenement = QStringLiteral("org.a11y.atspi.Event.Object");
    static inline const QString membre = QStringLiteral("Announcement");
    static inline const QString cheminRacine = QStringLiteral("/org/a11y/atspi/accessible/root");
    static constexpr int poli = 1;
    // Sans bus d'accessibilité joignable, l'annonce se perd sans bruit.
    void annoncer(const QString& texte) override;

private:
    QString connexion();
    QString nom_;
};

class AnnoncesEnMemoire final : public AnnoncesAuLecteur {
public:
    void annoncer(const QString& texte) override { dites_.append(texte); }
    const QStringList& dites() const { return dites_; }
    void oublier() { dites_.clear(); }

private:
    QStringList dites_;
};

}  // namespace Plateforme
