#pragma once
// Le choix de l'icône d'une note, sans écran : deux onglets (« Émoji » : le
// champ d'un émoji et les fréquents ; « Quorel » : le catalogue servi, par
// catégorie ou filtré), « Supprimer » quand la note a une valeur. Rien ne part
// vers le serveur : la valeur choisie va à `changer`, puis le choix se ferme.

#include "Core/Apparence/IconesQuorel.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class SelecteurIconeNoteModele final : public QObject {
    Q_OBJECT
public:
    enum class Onglet { emoji, quorel };
    // Les douze émojis fréquents, tels qu'ils sont rendus à `changer`.
    static const QStringList& frequents();
    // Le délai avant que le champ de l'émoji prenne le focus.
    static constexpr int focusMs = 150;

    // L'onglet d'ouverture : « Quorel » pour une icône du catalogue, sinon « Émoji ».
    static Onglet ongletInitial(const std::optional<QString>& icone);
    // Le texte du champ à l'ouverture : l'émoji de la note, sinon rien.
    static QString texteInitial(const std::optional<QString>& icone);

    SelecteurIconeNoteModele(std::optional<QString> valeur, std::function<void(std::optional<QString>)> changer,
                             std::function<void()> fermer, MagasinIconesQuorel* magasin, QObject* parent = nullptr);

    Onglet onglet() const { return onglet_; }
    int largeur() const { return onglet_ == Onglet::quorel ? 360 : 280; }
    const std::optional<QString>& valeur() const { return valeur_; }
    bool avecSupprimer() const { return valeur_.has_value(); }
    const QString& texte() const { return texte_; }
    const QString& filtre() const { return filtre_; }
    MagasinIconesQuorel* magasin() const { return magasin_; }

    struct Section {
        std::optional<QString> titre;  // le libellé de la catégorie ; absent une fois filtré
        QList<IconesQuorel::Icone> icones;
    };
    // Absent tant que le catalogue n'est pas là (« Chargement… ») ; vide quand le filtre ne trouve rien.
    std::optional<QList<Section>> sections() const;
    static QString valeurDe(const IconesQuorel::Icone& icone) { return u"quorel:"_qs + icone.cle; }

    // La première apparition : la tâche de l'onglet.
    void apparaitre();
    void choisirOnglet(Onglet onglet);
    void definirFiltre(const QString& filtre);
    // Un émoji accepté part aussitôt ; plus d'un caractère ne garde que le dernier.
    void definirTexte(const QString& texte);
    void choisir(const QString& valeur);
    void supprimer();

signals:
    void change();
    void focaliser();

private:
    void tacheDeLOnglet();
    std::optional<QString> valeur_;
    std::function<void(std::optional<QString>)> changer_;
    std::function<void()> fermer_;
    MagasinIconesQuorel* magasin_;
    Onglet onglet_;
    QString texte_;
    QString filtre_;
    std::unique_ptr<Plateforme::Echeance> focus_;
};
