#pragma once
// La liste des recettes d'une ancre, sans vue : la recherche et le filtre par
// moment envoyés au service (il cherche, trie et regroupe), la vue servie, la
// rangée active et le clavier, la règle du choix d'une recette.

#include "Core/Chargement.h"
#include "Core/Modeles/Recettes/VueRecettes.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
namespace Annulation {
class Remplacable;
}

// Les filtres par moment, dans l'ordre des pastilles.
enum class FiltreDeRecettes { toutes, avant, pendant, apres, perso };

namespace Filtres {
inline constexpr FiltreDeRecettes tous[] = {FiltreDeRecettes::toutes, FiltreDeRecettes::avant,
                                            FiltreDeRecettes::pendant, FiltreDeRecettes::apres,
                                            FiltreDeRecettes::perso};
QString brut(FiltreDeRecettes f);
std::optional<FiltreDeRecettes> depuisBrut(const QString& brut);
QString libelle(FiltreDeRecettes f);
// Le moment envoyé au service ; aucun pour « Toutes ».
std::optional<QString> moment(FiltreDeRecettes f);
}  // namespace Filtres

class ListeDeRecettesModele final : public QObject {
    Q_OBJECT
public:
    struct Reglages {
        std::optional<QString> noteId;
        bool modale = false;
        bool pourChoisir = false;
        bool enTeteDePage = false;
        // Pourquoi une recette ne peut pas se lancer ici ; rien quand elle le peut.
        std::function<std::optional<QString>(const RecetteVue&)> grisee;
        std::function<void(const RecetteVue&)> lancer;
        std::function<void(const RecetteVue&)> modifier;
        std::function<void()> creer;
        QString recherche;
    };
    static inline const QString messageDEchec = QStringLiteral("Les recettes n'ont pas pu être lues.");
    // Une frappe relance la lecture après 200 ms de calme, une fois quelque chose montré.
    static constexpr int kCalmeMs = 200;

    ListeDeRecettesModele(API* api, Reglages reglages, QObject* parent = nullptr);
    ~ListeDeRecettesModele() override;

    const Reglages& reglages() const { return reglages_; }
    API* api() const;
    const QString& recherche() const { return recherche_; }
    FiltreDeRecettes filtre() const { return filtre_; }
    const Chargement<VueRecettes>& etat() const { return etat_; }
    const std::optional<QString>& active() const { return active_; }
    // Le filtre brut, "|", puis la recherche telle que tapée.
    QString cle() const;
    std::optional<QString> ancre() const;
    // Les recettes dans l'ordre, section après section ; vide avant la première vue.
    QList<RecetteVue> recettes() const;
    std::optional<RecetteVue> ligneActive() const;
    std::optional<QString> raison(const RecetteVue& r) const;

    // La lecture liée à la clé, à chaque arrivée à l'écran et à chaque
    // changement de la clé tant qu'elle y est : tout de suite tant que rien
    // n'est montré, sinon après le calme.
    void demarrer();
    // La liste quitte l'écran : sa lecture liée à la clé s'arrête, et la clé
    // ne relance plus rien jusqu'à la prochaine arrivée.
    void arreter();
    void definirRecherche(const QString& texte);
    void definirFiltre(FiltreDeRecettes filtre);
    void definirActive(std::optional<QString> id);
    // Lit la vue de la clé courante (réessayer, notification) ; la requête
    // appartient à `proprietaire` (le modèle sans lui).
    QCoro::Task<> charger(QObject* proprietaire = nullptr);

    // Flèches : vrai quand la touche est prise.
    bool deplacer(int pas);
    // Entrée : la rangée active, sinon la première qui n'est pas grisée, parmi
    // les recettes de la recherche tapée : tant que sa réponse n'est pas
    // montrée, Entrée attend cette réponse (une autre frappe l'oublie).
    void soumettre();
    // La clé de la vue montrée, s'il y en a une.
    const std::optional<QString>& cleMontree() const { return cleMontree_; }
    // Ctrl+Entrée : modifie la rangée active quand elle se modifie.
    void modifierActive();
    // La règle du choix : à écrire, on la modifie ; grisée, rien ; sinon on la lance.
    void choisir(const RecetteVue& r);
    // Revenir à la version de Quorel (confirmé par la vue) : la vue rendue se
    // montre telle quelle sans filtre ni recherche, sinon la liste relit.
    QCoro::Task<> revenir(RecetteVue r);

signals:
    void change();

private:
    QCoro::Task<> chargerApres(QObject* proprietaire, bool calme);
    void recevoir(const QVariantMap& infos);
    QPointer<API> api_;
    Reglages reglages_;
    QString recherche_;
    FiltreDeRecettes filtre_ = FiltreDeRecettes::toutes;
    Chargement<VueRecettes> etat_ = Chargement<VueRecettes>::enCours();
    std::optional<QString> active_;
    Annulation::Remplacable* lecture_;
    bool demarre_ = false;
    quint64 lectures_ = 0;
    std::optional<QString> cleMontree_;
    std::optional<QString> soumettreA_;
    void montrer(const VueRecettes& vue, QString cle);
};
