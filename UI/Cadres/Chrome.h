#pragma once
// Les valeurs que les cadres publient pour les écrans qu'ils portent : dans
// une feuille, poussé, dans la colonne de détail, dans la barre de la
// fenêtre… Une valeur posée sur une vue vaut pour elle et tout ce qui est
// dessous ; la pose la plus proche l'emporte. Une feuille hérite de la vue
// qui la présente. Sans pose, les booléens sont faux, la génération 0 et les
// actions absentes.

#include <QtCore/QHashFunctions>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "EnteteEcran.h"

#include <functional>
#include <optional>

class QWidget;
struct DestinationLaterale;

// La demande d'ouvrir un fil de discussion.
struct FilAOuvrir {
    enum class Genre { existant, nouveau };
    Genre genre = Genre::nouveau;
    QString id;                     // existant
    std::optional<QString> projet;  // nouveau : un projet vide n'est pas l'absence de projet

    static FilAOuvrir existant(QString id) { return {Genre::existant, std::move(id), std::nullopt}; }
    static FilAOuvrir nouveau(std::optional<QString> projet) { return {Genre::nouveau, {}, std::move(projet)}; }
    friend bool operator==(const FilAOuvrir&, const FilAOuvrir&) = default;
};

inline size_t qHash(const FilAOuvrir& f, size_t graine = 0) {
    return qHashMulti(graine, int(f.genre), f.id, f.projet.has_value(), f.projet.value_or(QString()));
}

// Les onglets de la disposition compacte de la fenêtre principale.
enum class Onglet { accueil, discussions, notes, projets, plus };

namespace Onglets {
const QList<Onglet>& tous();
QString brut(Onglet o);
// Aucun pour un texte inconnu (la casse compte).
std::optional<Onglet> depuisBrut(const QString& brut);
QString libelle(Onglet o);
}  // namespace Onglets

// Le jeton d'une destination poussée ; `Marqueur` nomme l'écran qui pousse.
// Égalité et hachage par `id` seul.
template <typename Marqueur>
struct Pousse {
    QString id;
    friend bool operator==(const Pousse& a, const Pousse& b) { return a.id == b.id; }
};
template <typename Marqueur>
size_t qHash(const Pousse<Marqueur>& p, size_t graine = 0) {
    return qHash(p.id, graine);
}
struct DepuisLAccueil {};
struct ProjetDepuisLAccueil {};
struct DepuisLeProjet {};
struct DepuisLesProjets {};
struct DepuisLActivite {};
struct DepuisLesRecettes {};
struct DepuisLaRechercheGlobale {};

namespace Chrome {

// Les valeurs telles qu'une vue les lit.
struct Valeurs {
    bool dansUneFeuille = false;
    std::function<void()> fermerLaFeuille;
    bool estPousse = false;
    int generationDetail = 0;
    bool colonneDeDetail = false;
    bool dansBarreDeFenetre = false;
    bool commandeDansLaBarre = false;
    std::function<void(const FilAOuvrir&)> ouvrirFil;
    std::function<void(Onglet)> allerALOnglet;
    bool noteCentree = false;
    // La note que montre la colonne des notes.
    std::function<void(const QString&)> noteMontree;
    // La barre de fenêtre qui reçoit les en-têtes d'écran (posée par l'hôte).
    QPointer<BarreDeFenetre> barre;
    // Les actions de navigation de la fenêtre principale.
    std::function<void(const QString&)> ouvrirNote;
    std::function<void(const QString&)> ouvrirDossierDeNotes;
    std::function<void(const DestinationLaterale&)> allerA;
    std::function<void()> replierLaBarre;
};

// Ce qu'une vue pose : chaque champ posé masque celui des vues au-dessus.
struct Poses {
    std::optional<bool> dansUneFeuille;
    std::optional<std::function<void()>> fermerLaFeuille;
    std::optional<bool> estPousse;
    std::optional<int> generationDetail;
    std::optional<bool> colonneDeDetail;
    std::optional<bool> dansBarreDeFenetre;
    std::optional<bool> commandeDansLaBarre;
    std::optional<std::function<void(const FilAOuvrir&)>> ouvrirFil;
    std::optional<std::function<void(Onglet)>> allerALOnglet;
    std::optional<bool> noteCentree;
    std::optional<std::function<void(const QString&)>> noteMontree;
    std::optional<QPointer<BarreDeFenetre>> barre;
    std::optional<std::function<void(const QString&)>> ouvrirNote;
    std::optional<std::function<void(const QString&)>> ouvrirDossierDeNotes;
    std::optional<std::function<void(const DestinationLaterale&)>> allerA;
    std::optional<std::function<void()>> replierLaBarre;
};

// Les valeurs vues depuis `vue` (la vue comprise).
Valeurs valeurs(const QWidget* vue);

// Pose une valeur sur `vue` ; ceux qui suivent une vue dessous l'apprennent.
template <typename T, typename U>
void poser(QWidget* vue, std::optional<T> Poses::*cle, U&& valeur);
// Retire une pose : la vue reprend la valeur d'au-dessus.
template <typename T>
void retirer(QWidget* vue, std::optional<T> Poses::*cle);

Poses& poses(QWidget* vue);
void changement(QWidget* vue);

// La vue au-dessus de `vue` : son parent, ou, pour une feuille, la vue qui l'a présentée.
QWidget* audessus(const QWidget* vue);
// La feuille (ou la fenêtre) retient la vue qui la présente, pour en hériter.
void retenirPresentateur(QWidget* fenetre, QWidget* presentateur);
// Vrai quand `haut` est `vue` ou l'une des vues au-dessus d'elle.
bool estAuDessus(const QWidget* haut, const QWidget* vue);

// Appelle `quand` avec les valeurs de `vue` avant son premier affichage, à
// chaque changement de parent et à chaque pose au-dessus d'elle, pour la vie de `vue`.
void suivre(QWidget* vue, std::function<void(const Valeurs&)> quand);

// Sous une vue posée avec vrai, `colonneDeDetail` est faux ; faux ne change rien.
void enfantAuTelephone(QWidget* vue, bool actif);

// Celui qui annonce les poses (un seul pour le programme).
class Annonceur final : public QObject {
    Q_OBJECT
public:
    static Annonceur& instance();
signals:
    void pose(QWidget* vue);
};

template <typename T, typename U>
void poser(QWidget* vue, std::optional<T> Poses::*cle, U&& valeur) {
    poses(vue).*cle = T(std::forward<U>(valeur));
    changement(vue);
}

template <typename T>
void retirer(QWidget* vue, std::optional<T> Poses::*cle) {
    poses(vue).*cle = std::nullopt;
    changement(vue);
}

}  // namespace Chrome
