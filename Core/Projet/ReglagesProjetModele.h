#pragma once
// L'état de la feuille des réglages d'un projet : nom, description,
// consignes, modèle et personnalité par défaut, les membres (pour qui peut
// gérer), la suppression ou le départ. Rien ne part avant « Enregistrer » ;
// l'enregistrement n'envoie qu'une modification, où le modèle et la
// personnalité laissés vides s'écrivent en null explicite.
//
// Les gestes ne tiennent pas à la feuille : fermée, elle laisse finir sa
// tâche, qui relit l'amorçage puis la page (voir `detruireQuandLibre`).

#include "Core/API/Familles/Projets.h"
#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

// Le choix d'un champ facultatif parmi des valeurs nommées, avec une entrée vide.
namespace ChoixDeChamp {
using Choix = QList<QPair<QString, QString>>;  // (valeur, libellé)
// Le libellé du champ fermé : celui de la première valeur égale, sinon `vide`.
QString libelle(const std::optional<QString>& valeur, const QString& vide, const Choix& choix);
// L'entrée vide, un séparateur, puis une entrée par choix ; `choisir` reçoit la valeur.
ElementsMenu elements(const std::optional<QString>& valeur, const QString& vide, const Choix& choix,
                      std::function<void(std::optional<QString>)> choisir);
}  // namespace ChoixDeChamp

class ReglagesProjetModele final : public QObject {
    Q_OBJECT
public:
    using Apres = std::function<QCoro::Task<>()>;
    static constexpr int maxConsignes = 2000;

    ReglagesProjetModele(Session& session, ProjetVue vue, Apres apres, QObject* parent = nullptr);

    const ProjetVue& vue() const { return vue_; }
    const QString& nom() const { return nom_; }
    const QString& description() const { return description_; }
    const QString& instructions() const { return instructions_; }
    const std::optional<QString>& modele() const { return modele_; }
    const std::optional<QString>& personnalite() const { return personnalite_; }
    const QList<MembreProjet>& membres() const { return membres_; }
    const QList<CandidatProjet>& candidats() const { return candidats_; }
    bool ajoutOuvert() const { return ajoutOuvert_; }
    bool envoi() const { return envoi_; }

    // Le sous-titre garde le nom enregistré.
    QString sousTitre() const;
    bool actionActive() const;
    bool accesMontre() const { return vue_.canManage; }
    bool suppressionMontree() const { return vue_.canManage; }
    bool departMontre() const { return !vue_.canManage && vue_.project.isMember.value_or(true); }
    QString descriptionDeSuppression() const;
    static QString descriptionDeDepart();
    ChoixDeChamp::Choix choixDeModeles() const;
    ChoixDeChamp::Choix choixDePersonnalites() const;
    // L'avis sous le modèle choisi : son avis, sinon son étiquette hors UE.
    std::optional<QString> avisDuModele() const;
    // Les candidats qui ne sont pas déjà membres, dans l'ordre servi.
    QList<CandidatProjet> aAjouter() const;
    // « Vous », sinon le nom, sinon l'adresse.
    QString premiereLigne(const MembreProjet& membre) const;
    bool retirable(const MembreProjet& membre) const { return membre.userId != vue_.viewerUserId; }

    // La modification envoyée, telle que l'état la donne.
    API::PatchProjet patch() const;

    void definirNom(const QString& texte);
    void definirDescription(const QString& texte);
    // Coupées à 2 000 caractères.
    void definirInstructions(const QString& texte);
    void definirModele(std::optional<QString> id);
    void definirPersonnalite(std::optional<QString> id);
    void ouvrirLAjout();

    void enregistrer();
    void supprimer();
    void quitter();
    // Les membres et candidats ; rien sans le droit de gérer. Un échec ne change rien.
    QCoro::Task<> chargerMembres();
    void ajouter(const CandidatProjet& candidat);
    void retirer(const MembreProjet& membre);

    static void detruireQuandLibre(ReglagesProjetModele* modele);

signals:
    void change();
    void fermer();
    // Le projet supprimé ou quitté : sa page se ferme.
    void quitte();

private:
    QCoro::Task<> mener(std::function<QCoro::Task<>(QObject*)> requete, bool sortir);
    QCoro::Task<> menerMembre(std::function<QCoro::Task<>(QObject*)> requete, bool fermerLAjout);
    void tacheFinie();

    QPointer<Session> session_;
    ProjetVue vue_;
    Apres apres_;
    QString nom_;
    QString description_;
    QString instructions_;
    std::optional<QString> modele_;
    std::optional<QString> personnalite_;
    QList<MembreProjet> membres_;
    QList<CandidatProjet> candidats_;
    bool ajoutOuvert_ = false;
    bool envoi_ = false;
    int taches_ = 0;
    bool aDetruire_ = false;
    // La lecture des membres de l'ouverture : elle part avec la feuille.
    QPointer<QObject> lectures_;
};
