#pragma once
// La veille des réunions : son réglage, son démarrage et son arrêt (écoutes
// du micro, horloge de l'agenda, observateurs du réveil et de l'agenda), ce
// qu'elle fait quand un enregistrement commence ou finit, la porte des
// propositions ; l'annonce de la fin d'un enregistrement (une notification de
// l'utilisateur, ou le panneau de fin quand elle ne peut pas être remise) et
// la réponse à un clic. Sur le fil principal.

#include "Core/Agenda/Agenda.h"
#include "Core/Captation/Constat.h"
#include "Core/Captation/RegistreApplications.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Notifications/NotificationsUtilisateur.h"

#include <QtCore/QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class EcoutesVeille;
namespace Plateforme {
class Son;
}

// Ce que la porte des propositions montre : sa clé, son titre, son détail.
struct PropositionDeVeille {
    QString cle;
    QString titre;
    QString detail;
    std::optional<Agenda::Reunion> reunion;
    // Levée par le micro (avec l'application, s'il y en a une), sinon par l'agenda.
    bool duMicro = false;
    std::optional<Captation::IdentiteApplication> application;
    std::optional<QUrl> visio;
    bool operator==(const PropositionDeVeille&) const = default;
};

// Les panneaux flottants, vus de la veille.
struct PanneauxDeVeille {
    std::function<void(const PropositionDeVeille&)> proposer;
    std::function<void()> retirerLesPropositions;
    std::function<void()> retirerLesAussiAuMicro;
    std::function<void()> fermerMicroRendu;
    // Ferme un panneau de proposition ; un panneau de la liste « aussi ».
    std::function<void(const QString& cle)> retirer;
    std::function<void(const QString& cle)> retirerAussiAuMicro;
    // Une proposition ouverte sous cette clé, venue du micro ?
    std::function<bool(const QString& cle)> propositionDuMicro;
    // Une proposition ouverte sous cette clé, d'où qu'elle vienne ?
    std::function<bool(const QString& cle)> propositionOuverte;
    // Pendant un enregistrement : « … utilise aussi le micro », et le son
    // d'une application adoptée.
    std::function<void(const Captation::IdentiteApplication&, const QString& cle, bool seuleVoix,
                       std::function<void()> capter, std::function<void()> ignorer)>
        proposerAussiAuMicro;
    std::function<void(const Captation::IdentiteApplication&, const QString& cle,
                       std::function<void()> nePasEnregistrer)>
        montrerSonCapte;
};

class VeilleReunions : public QObject {
    Q_OBJECT
public:
    static VeilleReunions& partagee();

    // "quorel.proposerEnregistrement" : vrai absent ou illisible ; l'écrire
    // démarre ou arrête la veille.
    static bool active();
    static void definirActive(bool active);
    // Ce que l'écriture du réglage fait de la veille, posé par la veille elle-même :
    // l'écran des réglages l'écrit dans le programme, la veille vit dans le module des réunions.
    static std::function<void(bool)>& basculeDeLaVeille();
    // "quorel.ouvrirLaVisio" : vrai absent ou illisible.
    static bool ouvrirLaVisio();

    void demarrer();
    void arreter();
    bool demarree() const { return horlogeAgenda_ != nullptr; }
    void enregistrementABascule();
    void proposer(const PropositionDeVeille& proposition);
    // Un changement au micro (les écoutes) : la lecture de la situation suit
    // son propre délai.
    void microABouge();

    // Les sourdines : une application qui ne doit plus être proposée.
    static Captation::EtatSourdines sourdines();
    static void definirSourdines(const Captation::EtatSourdines& etat);
    void faireTaire(const Captation::IdentiteApplication& identite);
    static void reproposer(const Captation::CleApplication& cle);
    static void reproposerHeritee(const QString& nom);
    Captation::EtatSourdines migrerLesSourdines(const Captation::ReleveProcessus& releve);
    std::map<QString, Captation::IdentiteApplication>& identitesAuMicro() { return identitesAuMicro_; }

    void installerPanneaux(PanneauxDeVeille panneaux) { panneaux_ = std::move(panneaux); }
    // La couche audio des écoutes (sinon PipeWire, au premier démarrage).
    void installerSon(std::shared_ptr<Plateforme::Son> son, std::int32_t pidQuorel);
    // Un observateur de chaque planification (les tests).
    void installerPlanifier(std::function<void()> planifier) { planifier_ = std::move(planifier); }
    // Qui tient le micro (le registre des applications) ; sans lui, la liste
    // des processus ne se lit pas.
    void installerReleve(std::function<QCoro::Task<Captation::ReleveProcessus>()> relever) {
        relever_ = std::move(relever);
    }
    // La réunion de l'agenda qui commence (sinon celle du lecteur d'agenda).
    void installerReunionAProposer(std::function<std::optional<Agenda::Reunion>(const QDateTime&)> f) {
        reunionAProposer_ = std::move(f);
    }
    int ouverturesMicro() const { return ouverturesMicro_; }

    // L'agenda : un minuteur par réunion des 12 heures qui viennent, 60 s
    // avant son début ; les réunions dues sont proposées.
    void planifier();
    void proposerLesReunionsDues();
    static QString detail(const Agenda::Reunion& reunion, const QDateTime& maintenant);
    std::size_t echeancesPlanifiees() const { return echeances_.size(); }
    // Une proposition acceptée : la note de réunion s'ouvre (et enregistre),
    // l'application derrière elle est retenue 60 s pour l'enregistreur.
    void accepter(const PropositionDeVeille& proposition, bool ouvrirVisio, bool enregistrer);
    std::optional<Captation::IdentiteApplication> lireLApplicationAcceptee() const;
    std::optional<Captation::IdentiteApplication> prendreLApplicationAcceptee();
    // Ce que l'acceptation demande autour d'elle : la fenêtre de la note
    // (réunion, démarrer), l'ouverture d'une adresse, le premier plan.
    void installerDemanderEnregistrement(std::function<void(const std::optional<Agenda::Reunion>&, bool)> demander) {
        demanderEnregistrement_ = std::move(demander);
    }
    void installerOuvrirAdresse(std::function<void(const QUrl&)> ouvrir) { ouvrirAdresse_ = std::move(ouvrir); }
    void installerActiver(std::function<void()> activer) { activer_ = std::move(activer); }
    // Les réunions entre deux instants (sinon celles du lecteur d'agenda).
    void installerReunionsEntre(std::function<QList<Agenda::Reunion>(const QDateTime&, const QDateTime&)> f) {
        reunionsEntre_ = std::move(f);
    }
    void accepterReunion(const QString& cle) { reunionsChoisies_.insert(cle); }
    // Les tests : la relecture de l'agenda (sinon celle du lecteur d'agenda).
    void installerRafraichirAgenda(std::function<QCoro::Task<>(bool)> rafraichir) {
        rafraichirAgenda_ = std::move(rafraichir);
    }

    const std::set<QString>& dejaProposees() const { return dejaProposees_; }
    std::map<QString, QString>& appsSignalees() { return appsSignalees_; }
    std::shared_ptr<EcoutesVeille> ecoutes() const { return ecoutes_; }

    static inline const QString categorieFin = QStringLiteral("fr.quorel.reunion.fin");
    static inline const QString actionOuvrir = QStringLiteral("fr.quorel.reunion.ouvrir");

    // Ce que la veille demande autour d'elle : le panneau de fin, l'ouverture
    // d'une note dans la fenêtre principale.
    using MontrerFin =
        std::function<void(const QString& cle, const QString& titre, const QString& corps, const QString& noteId)>;
    void installerMontrerFin(MontrerFin montrer) { montrerFin_ = std::move(montrer); }
    void installerOuvrirNote(std::function<void(const QString&)> ouvrir) { ouvrirNote_ = std::move(ouvrir); }

    // La catégorie de fin et la réponse aux clics (au démarrage de la veille).
    void enregistrerNotifications();
    // Rend la main aussitôt ; la remise suit sur le fil principal.
    void annoncerFinDeReunion(const QString& noteId, const QString& titreNote,
                              const std::optional<Captation::IdentiteApplication>& application, bool depose);
    // Un clic sur une notification, telle que nous l'avons remise.
    void repondre(const QString& action, const Plateforme::NotificationUtilisateur& notification);

    bool refusNotificationsSignale() const { return refusNotificationsSignale_; }
    // Les tests : l'état d'un nouveau lancement.
    void remettreAZero();

signals:
    void microABougeSignale();

private:
    void regarderLAgenda(bool force);
    QCoro::Task<> relireLAgenda(bool force);
    QCoro::Task<> verifierMicro();
    bool repliSurUneEntree();
    std::pair<std::set<QString>, std::map<QString, Captation::IdentiteApplication>> presentesAuMicro(
        const Captation::ReleveProcessus& releve, bool repli, bool enCours);
    void retirerCellesQuiOntReferme(const std::set<QString>& presentes);
    void signalerAussiAuMicro(const QString& cle, const std::optional<Captation::IdentiteApplication>& identite);
    void programmerHorloge();

    std::shared_ptr<Plateforme::Son> son_;
    std::int32_t pidQuorel_ = 0;
    std::shared_ptr<EcoutesVeille> ecoutes_;
    std::unique_ptr<Plateforme::Echeance> horlogeAgenda_;
    std::map<QString, std::unique_ptr<Plateforme::Echeance>> echeances_;
    QMetaObject::Connection reveil_;
    QMetaObject::Connection agendaChange_;
    std::unique_ptr<QObject> contexteObservateurs_;
    std::map<QString, QString> appsSignalees_;
    std::map<QString, Captation::IdentiteApplication> identitesAuMicro_;
    std::set<QString> dejaProposees_;
    std::set<QString> reunionsChoisies_;
    PanneauxDeVeille panneaux_;
    std::function<void()> planifier_;
    std::function<QCoro::Task<>(bool)> rafraichirAgenda_;
    std::function<QCoro::Task<Captation::ReleveProcessus>()> relever_;
    std::function<std::optional<Agenda::Reunion>(const QDateTime&)> reunionAProposer_;
    std::unique_ptr<Plateforme::Echeance> attenteMicro_;
    int ouverturesMicro_ = 0;
    struct Acceptee {
        Captation::IdentiteApplication identite;
        qint64 instantMs = 0;
    };
    std::optional<Acceptee> applicationAcceptee_;
    std::function<void(const std::optional<Agenda::Reunion>&, bool)> demanderEnregistrement_;
    std::function<void(const QUrl&)> ouvrirAdresse_;
    std::function<void()> activer_;
    std::function<QList<Agenda::Reunion>(const QDateTime&, const QDateTime&)> reunionsEntre_;
    int verifications_ = 0;
    bool listeProcessusSignalee_ = false;

    QCoro::Task<> remettre(Plateforme::NotificationUtilisateur notification, std::function<void()> encart);

    MontrerFin montrerFin_;
    std::function<void(const QString&)> ouvrirNote_;
    bool refusNotificationsSignale_ = false;
};
