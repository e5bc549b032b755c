#pragma once
// Le choix du modèle d'une discussion : la liste servie, sa recherche et ses
// trois filtres, le modèle en attente et le niveau, appliqués à la confirmation.

#include "Core/Modeles/Models/Boot.h"

#include <QtCore/QObject>
#include <QtCore/QSet>

#include <functional>
#include <optional>

// Les textes d'une rangée de modèle, partagés par la feuille et les options de synthèse.
namespace TextesDeModele {
// Un prix en euros à deux décimales ; vide sans prix.
QString prix(const std::optional<double>& p);
// "200k", "999" ; vide sans taille ou pour une taille nulle.
QString contexte(const ChatModel& m);
// La colonne du cache : "10 %" (espace insécable) ou "aucun".
QString cache(const ChatModel& m);
// Prix, contexte et cache court, joints par " · ".
QString resume(const ChatModel& m);
enum class Teinte { jaune, vert };
struct Etiquette {
    QString texte;
    Teinte teinte;
    bool operator==(const Etiquette&) const = default;
};
QList<Etiquette> etiquettes(const ChatModel& m);
// Ce que lit l'accessibilité d'une rangée.
QString libelleAccessible(const ChatModel& m);
// Les colonnes de valeurs à partir de cette largeur de liste.
inline constexpr double largeurDesColonnes = 460;
// Entrée, sortie, contexte, cache : les largeurs partagées par l'en-tête et les rangées.
inline constexpr int largeursDesValeurs[4] = {64, 64, 56, 56};
}  // namespace TextesDeModele

class ChoixDuModele final : public QObject {
    Q_OBJECT
public:
    // `boot` rend le démarrage publié, ou rien tant qu'il manque.
    ChoixDuModele(std::function<const Boot*()> boot, std::optional<QString> modele, qint64 niveau,
                  QObject* parent = nullptr);

    struct Choix {
        std::optional<QString> modele;
        // Absent quand la session n'offre aucun niveau : le niveau lié ne change pas.
        std::optional<qint64> niveau;
        bool operator==(const Choix&) const = default;
    };

    QList<ChatModel> modeles() const;
    QList<NiveauVue> niveaux() const;
    std::optional<ChatModel> enAttente() const;
    QList<ChatModel> filtres() const;
    // Les identifiants des modèles que garde `filtres`, sans les copier.
    QSet<QString> idsFiltres() const;

    QString sousTitre() const;
    QString titreConfirmation() const;
    bool confirmationActive() const { return enAttente().has_value(); }
    bool colonnes() const { return largeurListe_ >= TextesDeModele::largeurDesColonnes; }
    bool enteteVisible() const { return colonnes() && !filtres().isEmpty(); }

    // La première apparition épingle le modèle courant et le niveau ; les suivantes ne changent rien.
    void apparaitre();
    void choisir(const QString& id);
    void definirNiveauEnAttente(qint64 niveau);
    void definirRecherche(const QString& texte);
    void definirAvecRaisonnement(bool actif);
    void definirAvecImages(bool actif);
    void definirAvecCache(bool actif);
    // Suivie seulement quand elle bouge de plus d'un demi-point.
    void definirLargeurListe(double largeur);
    // Ce que la confirmation écrit dans les liaisons de l'hôte.
    Choix appliquer() const;

    const std::optional<QString>& choisi() const { return choisi_; }
    qint64 niveauEnAttente() const { return niveauEnAttente_; }
    const QString& recherche() const { return recherche_; }
    bool avecRaisonnement() const { return avecRaisonnement_; }
    bool avecImages() const { return avecImages_; }
    bool avecCache() const { return avecCache_; }
    double largeurListe() const { return largeurListe_; }

signals:
    void change();

private:
    template <typename T>
    void poser(T& membre, T valeur);
    // Vrai quand `m` passe la recherche `q` (déjà rognée) et les trois filtres.
    bool garde(const ChatModel& m, const QString& q) const;

    std::function<const Boot*()> boot_;
    std::optional<QString> modele_;
    qint64 niveau_;
    std::optional<QString> choisi_;
    qint64 niveauEnAttente_ = 3;
    bool pose_ = false;
    QString recherche_;
    bool avecRaisonnement_ = false;
    bool avecImages_ = false;
    bool avecCache_ = false;
    double largeurListe_ = 0;
};
