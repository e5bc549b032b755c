#pragma once
// L'aperçu d'un fichier joint téléchargé : une fenêtre à lui qui montre la copie
// locale (une image, un PDF quand le module des notes a posé sa vue, un
// texte ; sinon son pictogramme, son nom et sa taille, et de quoi la confier à
// l'application par défaut de son type). Lié à un ouvreur,
// il paraît quand l'ouvreur publie un aperçu, titré du nom du fichier, sans
// bloquer l'hôte ; Échap le ferme ; il le retire à sa fermeture, et efface
// alors le dossier de la copie.

#include "UI/Cadres/FeuilleQuorel.h"

#include <QtCore/QPointer>

#include <functional>

class OuvreurDeFichierJoint;
class QAbstractButton;
class QLabel;
class Texte;

class FeuilleApercuFichier final : public FeuilleQuorel {
    Q_OBJECT
public:
    enum class Genre { image, texte, pdf, autre };
    static inline const QString messageSansApercu = QStringLiteral("Aucun aperçu pour ce type de fichier.");
    // Au plus ce qu'un texte montre de son fichier.
    static constexpr qint64 kTexteMax = 256 * 1024;

    explicit FeuilleApercuFichier(QString chemin, QWidget* parent = nullptr);
    const QString& chemin() const { return chemin_; }
    Genre genre() const { return genre_; }
    // Le genre d'aperçu d'un nom de fichier, par son extension.
    static Genre genreDe(const QString& nom);
    static inline const QString titreOuvrir = QStringLiteral("Ouvrir avec l'application par défaut");
    // Le bouton qui confie la copie à l'application par défaut (absent pour une extension non admise).
    QAbstractButton* boutonOuvrir() const { return ouvrir_; }

    // La vue d'un PDF vient du module des notes (Qt PDF) ; sans elle, un PDF se montre comme un autre fichier.
    using FabriqueDePdf = std::function<QWidget*(const QString& chemin, QWidget* parent)>;
    static void definirFabriqueDePdf(FabriqueDePdf fabrique);

signals:
    void fermee();

protected:
    void hideEvent(QHideEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QString chemin_;
    Genre genre_;
    QAbstractButton* ouvrir_ = nullptr;
    bool dite_ = false;
};

class ApercuDeFichierJoint final : public QObject {
    Q_OBJECT
public:
    // La fenêtre est portée par celle de `hote` ; l'ouvreur reste à l'hôte.
    ApercuDeFichierJoint(OuvreurDeFichierJoint* ouvreur, QWidget* hote);
    ~ApercuDeFichierJoint() override;
    FeuilleApercuFichier* feuille() const { return feuille_; }
    // Efface le dossier d'une copie, s'il est bien l'un de ceux des fichiers joints.
    static bool effacerLaCopie(const QString& chemin);

private:
    void suivre();
    void fermerLaFeuille();
    QPointer<OuvreurDeFichierJoint> ouvreur_;
    QPointer<QWidget> hote_;
    QPointer<FeuilleApercuFichier> feuille_;
    std::optional<QString> vu_;
};
