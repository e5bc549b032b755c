#pragma once
// La feuille du partage d'une note : son cadre (en-tête « Partager » et sa
// croix, corps selon le chargement, pied « Copier le lien »), l'invitation,
// les personnes ayant accès, l'accès général avec le lien public, les
// réglages ; les confirmations (retrait d'une personne ou du projet, geste du
// lien). Tout ce qu'elle montre vient de son `PartageModele`, neuf à chaque
// présentation, et toute écriture passe par lui.

#include "Core/NotesCollab/PartageModele.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BoutonFeuille;
class FeuilleLiee;
class QVBoxLayout;
class SaisieDeFeuille;

// Un geste du lien qui attend l'accord de l'utilisateur ; `destructif` quand
// la feuille demande avant tout appel (confirmation servie dans la vue).
struct ConfirmationDeLien {
    QUuid id = QUuid::createUuid();
    ConfirmationServie confirmation;
    GesteDeLien geste;
    bool destructif = false;
    bool operator==(const ConfirmationDeLien&) const = default;
};

class FeuilleDePartage final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Partager");
    static inline const QString sousTitre = QStringLiteral(
        "Choisissez qui peut ouvrir cette note et ce que ces personnes peuvent en faire. "
        "Tout s'enregistre à mesure.");

    FeuilleDePartage(QString noteId, std::optional<QString> jeton, std::function<API*()> api = {},
                     QWidget* parent = nullptr);
    ~FeuilleDePartage() override;
    const QString& noteId() const { return noteId_; }
    const std::optional<QString>& jeton() const { return jeton_; }
    PartageModele* modele() const { return modele_; }
    SaisieDeFeuille* champInvitation() const { return saisie_; }
    BoutonFeuille* boutonPartager() const { return partager_; }
    BoutonFeuille* boutonCopierLeLien() const { return copier_; }
    const std::optional<ConfirmationDeLien>& aConfirmer() const { return aConfirmer_.valeur(); }

    // Un geste du lien par le modèle ; la confirmation que le service demande s'ouvre alors.
    QCoro::Task<> lancer(GesteDeLien geste, bool confirme);
    // Demande d'abord quand la confirmation servie est lisible, sinon lance le geste.
    void confirmerPuisLancer(GesteDeLien geste, std::optional<ConfirmationServie> confirmation);
    // Copie le lien de la note (rien sans vue ou sans lien).
    void copierLeLien();

protected:
    void showEvent(QShowEvent*) override;

private:
    API* api() const { return api_ ? api_() : nullptr; }
    void majVue();
    void majInvitation(const PartageVue& vue);
    void majPersonnes(const PartageVue& vue);
    void majAccesGeneral(const PartageVue& vue);
    void majReglages(const PartageVue& vue);
    QWidget* accesGeneralALien(const AccesGeneral& acces, const PartageVue& vue);
    void choisirLeMode(const QString& valeur, const AccesGeneral& acces);
    void copierLeLienPublic(const QString& url, const AccesGeneral& acces);
    void regler(std::optional<bool> transcription, std::optional<bool> copieExterne,
                std::optional<bool> synthesePublique);

    QString noteId_;
    std::optional<QString> jeton_;
    std::function<API*()> api_;
    PartageModele* modele_;
    Liaison<std::optional<PersonneDePartage>> aRetirer_;
    Liaison<std::optional<ProjetDePartage>> projetARetirer_;
    Liaison<std::optional<ConfirmationDeLien>> aConfirmer_;
    bool charge_ = false;
    QString saisieVue_;

    QWidget* attente_;
    QWidget* echec_;
    class Texte* message_;
    QWidget* pret_;
    QWidget* pastilles_;
    SaisieDeFeuille* saisie_;
    QWidget* externe_;
    QWidget* propositions_;
    QWidget* ligneDuRole_;
    QVBoxLayout* poseDuRole_;
    BoutonFeuille* partager_;
    QWidget* personnes_;
    QWidget* accesGeneral_;
    QWidget* reglages_;
    QWidget* pied_;
    BoutonFeuille* copier_;
    // Les entrées de chaque section au dernier dessin : une section n'est refaite que si elles changent.
    struct Cles;
    std::unique_ptr<Cles> cles_;
};

// Présente la feuille du partage sur `vue` tant que `ouverte` est vraie ; la
// fermer remet la liaison à faux. La note et le jeton sont lus à l'ouverture.
FeuilleLiee* feuilleDePartage(QWidget* vue, Liaison<bool>& ouverte, std::function<QString()> noteId,
                              std::function<std::optional<QString>()> jeton, std::function<API*()> api = {});
