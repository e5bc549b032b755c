#pragma once
// L'aperçu d'un fichier joint téléchargé : une feuille qui montre la copie
// locale (une image, un texte, sinon son nom et sa taille). Lié à un ouvreur,
// il paraît quand l'ouvreur publie un aperçu, le retire à sa fermeture, et
// efface alors le dossier de la copie.

#include "UI/Cadres/FeuilleQuorel.h"

#include <QtCore/QPointer>

class OuvreurDeFichierJoint;
class QLabel;
class Texte;

class FeuilleApercuFichier final : public FeuilleQuorel {
    Q_OBJECT
public:
    enum class Genre { image, texte, autre };
    static inline const QString messageSansApercu = QStringLiteral("Aucun aperçu pour ce type de fichier.");
    // Au plus ce qu'un texte montre de son fichier.
    static constexpr qint64 kTexteMax = 256 * 1024;

    explicit FeuilleApercuFichier(QString chemin, QWidget* parent = nullptr);
    const QString& chemin() const { return chemin_; }
    Genre genre() const { return genre_; }
    // Le genre d'aperçu d'un nom de fichier, par son extension.
    static Genre genreDe(const QString& nom);

signals:
    void fermee();

protected:
    void hideEvent(QHideEvent*) override;

private:
    QString chemin_;
    Genre genre_;
    bool dite_ = false;
};

class ApercuDeFichierJoint final : public QObject {
    Q_OBJECT
public:
    // La feuille se pose sur `hote` ; l'ouvreur reste à l'hôte.
    ApercuDeFichierJoint(OuvreurDeFichierJoint* ouvreur, QWidget* hote);
    FeuilleApercuFichier* feuille() const { return feuille_; }
    // Efface le dossier d'une copie, s'il est bien l'un de ceux des fichiers joints.
    static bool effacerLaCopie(const QString& chemin);

private:
    void suivre();
    void fermerLaFeuille();
    QPointer<OuvreurDeFichierJoint> ouvreur_;
    QPointer<QWidget> hote_;
    QPointer<FeuilleApercuFichier> feuille_;
    QPointer<QWidget> modale_;
    std::optional<QString> vu_;
};
