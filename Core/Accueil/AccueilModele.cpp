#include "Core/Accueil/AccueilModele.h"

#include "Core/API/Familles/ComptesConnectes.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <QtCore/QTimer>

namespace AideDesBoutons {
const QString preparer = QStringLiteral(
    "Ouvre la note de la réunion pour la préparer avant qu'elle commence. Rien n'est enregistré, et « Démarrer la "
    "note » rouvrira cette même note.");
const QString demarrer =
    QStringLiteral("Ouvre la note de la réunion et lance l'enregistrement. Ce que vous y avez préparé est conservé.");
const QString demarrerEtRejoindre =
    QStringLiteral("Lance l'enregistrement dans la note de la réunion, puis ouvre la visio.");
}  // namespace AideDesBoutons

QList<BoutonDeReunion> Accueil::boutons(const EvenementDAccueil& evenement, const std::optional<QString>& demarrage) {
    using T = BoutonDeReunion::Tete;
    using G = BoutonDeReunion::Geste;
    const bool actif = !demarrage.has_value();
    const bool tourne = demarrage == evenement.id;
    switch (Accueil::geste(evenement)) {
    case Accueil::Geste::aucun:
        return {};
    case Accueil::Geste::preparer:
        return {{QStringLiteral("Préparer la note"), true, tourne ? T::rouet : T::rien, G::preparer,
                 AideDesBoutons::preparer, actif}};
    case Accueil::Geste::demarrer:
        break;
    }
    if (!Accueil::lienDeVisio(evenement))
        return {{QStringLiteral("Démarrer la note"), false, tourne ? T::rouet : T::pastille, G::demarrer,
                 AideDesBoutons::demarrer, actif}};
    const bool rejoint = demarrage == evenement.id + QStringLiteral("#rejoindre");
    return {{QStringLiteral("Démarrer et rejoindre"), false, rejoint ? T::rouet : T::pastille, G::rejoindre,
             AideDesBoutons::demarrerEtRejoindre, actif},
            {QStringLiteral("Démarrer la note"), true, tourne ? T::rouet : T::rien, G::demarrer,
             AideDesBoutons::demarrer, actif}};
}

AccueilModele::AccueilModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {
    connect(&session, &Session::rechercheDemandeeChangee, this, [this] {
        if (montre_)
            servirLaRecherche();
    });
    connect(&session, &Session::sessionFinie, this, &AccueilModele::finDeSession);
}

void AccueilModele::definirEnDetail(bool enDetail) {
    enDetail_ = enDetail;
}

QCoro::Task<> AccueilModele::lire() {
    // Une seule lecture à la fois : celle qui arrive pendant une autre ne l'attend pas.
    if (lectureEnVol_ || !session_ || session_->sansSession())
        co_return;
    QPointer<AccueilModele> garde(this);
    lectureEnVol_ = true;
    const int generation = session_->generationEspace();
    const auto lu =
        co_await essayer(session_->api().get<VueAccueil>(lecture_.nouveau(), QStringLiteral("/api/assistant/accueil")));
    if (!garde)
        co_return;
    lectureEnVol_ = false;
    // Une réponse d'un autre espace, ou une annulation : rien.
    if (lu.annulee() || !session_ || session_->generationEspace() != generation)
        co_return;
    if (lu) {
        etat_ = Chargement<VueAccueil>::pret(*lu);
        Agenda::accueilLu(lu->agenda.source);
        // Un accueil sans fenêtre lu loin d'aujourd'hui : retour à aujourd'hui.
        if (!lu->agenda.fenetre && page_ != 0)
            revenirAAujourdhui();
        emit etatChange();
        co_return;
    }
    // Un échec sous un accueil montré ne dit rien.
    if (etat_.cas() != Chargement<VueAccueil>::Cas::pret) {
        etat_ = Chargement<VueAccueil>::echec(lu.texte().value_or(QString()));
        emit etatChange();
    }
}

QCoro::Task<> AccueilModele::reessayer() {
    etat_ = Chargement<VueAccueil>::enCours();
    emit etatChange();
    co_await lire();
}

QCoro::Task<> AccueilModele::veiller(QObject* proprietaire) {
    QPointer<QObject> vivant(proprietaire);
    co_await lire();
    while (vivant) {
        // L'attente finit avec la veille (l'écran parti).
        const auto attente = co_await essayer(Annulation::attendre(proprietaire, periodeDeRelecture));
        if (!vivant || attente.annulee())
            co_return;
        co_await lire();
    }
}

void AccueilModele::apparaitre() {
    if (montre_)
        return;
    montre_ = true;
    servirLaRecherche();
    if (session_ && !session_->sansSession())
        lancerEnFond(veiller(veille_.nouveau()));
}

void AccueilModele::disparaitre() {
    montre_ = false;
    veille_.annuler();
}

void AccueilModele::finDeSession() {
    veille_.annuler();
    lecture_.annuler();
    ++demandeDePage_;
    pageEnVol_ = false;
}

void AccueilModele::applicationActivee() {
    if (montre_)
        lancerEnFond(lire());
}

// ---- La pile de l'écran ----

void AccueilModele::viderLaPile() {
    discussion_.reset();
    nouvelle_ = false;
    projet_.reset();
    rechercheOuverte_ = false;
}

void AccueilModele::revenir() {
    viderLaPile();
    emit pileChangee();
}

void AccueilModele::ouvrirLaRecherche() {
    viderLaPile();
    rechercheOuverte_ = true;
    emit pileChangee();
}

void AccueilModele::pousserNouvelleDiscussion() {
    viderLaPile();
    nouvelle_ = true;
    emit pileChangee();
}

void AccueilModele::servirLaRecherche() {
    if (enDetail_ || !session_)
        return;
    if (session_->rechercheServie() >= session_->rechercheDemandee())
        return;
    session_->servirRecherche(session_->rechercheDemandee());
    viderLaPile();
    emit pileChangee();
    // La recherche est poussée au tour suivant, une fois les autres écrans retirés.
    QTimer::singleShot(0, this, [this] {
        rechercheOuverte_ = true;
        emit pileChangee();
    });
}

// ---- Le champ ----

void AccueilModele::definirSaisie(QString saisie) {
    saisie_ = std::move(saisie);
}

std::optional<SuggestionDAccueil> AccueilModele::suggestion() const {
    if (const VueAccueil* v = etat_.valeur())
        return v->suggestion;
    return std::nullopt;
}

AccueilModele::Envoi AccueilModele::envoiFlottant() const {
    if (Accueil::aEnvoyer(saisie_))
        return Envoi::envoyer;
    return suggestion() ? Envoi::suggestion : Envoi::rien;
}

bool AccueilModele::engager(const QString& texte) {
    const auto message = Accueil::aEnvoyer(texte);
    if (!message || !session_)
        return false;
    saisie_.clear();
    emit saisieVidee();
    // Le nouveau fil prend ce message à son ouverture et l'envoie.
    session_->definirMessageAEnvoyer(*message);
    if (navigation_.ouvrirFil) {
        session_->tirerNouvelleConversation();
        navigation_.ouvrirFil(QString());
        return true;
    }
    pousserNouvelleDiscussion();
    return true;
}

// ---- Les réunions de l'agenda ----

void AccueilModele::definirDemarrage(std::optional<QString> cle) {
    demarrage_ = std::move(cle);
    emit demarrageChange();
}

void AccueilModele::demarrerLaNote(const EvenementDAccueil& evenement, const AgendaDAccueil& agenda,
                                   bool rejoindre) {
    if (demarrage_)
        return;
    const std::optional<QUrl> lien = rejoindre ? Accueil::lienDeVisio(evenement) : std::nullopt;
    if (evenement.reunion) {
        // La route de l'enregistrement : une fenêtre qui enregistre dès son ouverture.
        if (const auto reunion = Agenda::reunion(*evenement.reunion, agenda.source)) {
            if (navigation_.demanderEnregistrement)
                navigation_.demanderEnregistrement(*reunion);
            if (lien && navigation_.ouvrirURL)
                navigation_.ouvrirURL(*lien);
            return;
        }
    }
    ouvrirLaNoteDeLaReunion(evenement, agenda, rejoindre ? evenement.id + QStringLiteral("#rejoindre") : evenement.id,
                            lien);
}

void AccueilModele::preparer(const EvenementDAccueil& evenement, const AgendaDAccueil& agenda) {
    if (demarrage_)
        return;
    ouvrirLaNoteDeLaReunion(evenement, agenda, evenement.id, std::nullopt);
}

void AccueilModele::ouvrirLaNoteDeLaReunion(const EvenementDAccueil& evenement, const AgendaDAccueil& agenda,
                                            QString cle, std::optional<QUrl> puis) {
    definirDemarrage(std::move(cle));
    lancerEnFond(creerLaNoteDeLaReunion(evenement.titre, Accueil::rattachement(agenda, evenement), std::move(puis)));
}

QCoro::Task<> AccueilModele::creerLaNoteDeLaReunion(QString titre, std::optional<Accueil::Rattachement> rattachement,
                                                    std::optional<QUrl> puis) {
    QPointer<AccueilModele> garde(this);
    QPointer<Session> session(session_);
    if (!session) {
        definirDemarrage(std::nullopt);
        co_return;
    }
    API::NouvelleNote nouvelle;
    nouvelle.title = titre;
    if (rattachement) {
        API::DemandeReunion demande;
        demande.source = rattachement->source;
        demande.id = rattachement->id;
        Json::Valeur evenement;
        Json::encoder(evenement, demande);
        nouvelle.evenement = evenement;
    }
    // La note se crée même quand l'écran part : la session la porte.
    const auto creee = co_await essayer(session->api().creerNote(session, nouvelle));
    if (!garde)
        co_return;
    if (creee) {
        if (navigation_.ouvrirNote)
            navigation_.ouvrirNote(creee->id);
    } else if (!creee.annulee()) {
        Toasts::partage().poserErreur(creee.texte());
    }
    if (puis && navigation_.ouvrirURL)
        navigation_.ouvrirURL(*puis);
    definirDemarrage(std::nullopt);
}

// ---- Les pages de l'agenda ----

AgendaDAccueil AccueilModele::agendaAffiche(const VueAccueil& vue) const {
    return page_ != 0 && pageLue_ ? *pageLue_ : vue.agenda;
}

std::optional<AgendaDAccueil> AccueilModele::agendaAffiche() const {
    if (const VueAccueil* v = etat_.valeur())
        return agendaAffiche(*v);
    return std::nullopt;
}

void AccueilModele::revenirAAujourdhui() {
    ++demandeDePage_;
    page_ = 0;
    pageLue_.reset();
    pageEnVol_ = false;
    emit agendaChange();
}

void AccueilModele::allerALaPage(qint64 page) {
    if (page == 0 || !session_ || session_->sansSession()) {
        revenirAAujourdhui();
        return;
    }
    const int jeton = ++demandeDePage_;
    pageEnVol_ = true;
    emit agendaChange();
    lancerEnFond(lireLaPage(page, jeton, session_->generationEspace()));
}

QCoro::Task<> AccueilModele::lireLaPage(qint64 page, int jeton, int generation) {
    QPointer<AccueilModele> garde(this);
    const auto lu = co_await essayer(session_->api().agendaDAccueil(this, page));
    if (!garde || jeton != demandeDePage_)
        co_return;
    if (!lu) {
        pageEnVol_ = false;
        emit agendaChange();
        if (!lu.annulee())
            Toasts::partage().poserErreur(lu.texte());
        co_return;
    }
    // Une réponse d'un autre espace est écartée.
    if (!session_ || session_->generationEspace() != generation)
        co_return;
    pageEnVol_ = false;
    if (!lu->fenetre) {
        revenirAAujourdhui();
        co_await lire();
        co_return;
    }
    pageLue_ = *lu;
    page_ = page;
    emit agendaChange();
}

void AccueilModele::poserLAgendaRegle(const AgendaDAccueil& agenda, qint64 page) {
    if (page != 0) {
        ++demandeDePage_;
        pageEnVol_ = false;
        pageLue_ = agenda;
        page_ = page;
        emit agendaChange();
        lancerEnFond(lire());
        return;
    }
    revenirAAujourdhui();
    if (const VueAccueil* v = etat_.valeur()) {
        VueAccueil vue = *v;
        vue.agenda = agenda;
        etat_ = Chargement<VueAccueil>::pret(std::move(vue));
        emit etatChange();
    }
}

// ---- Les gestes ----

void AccueilModele::nouvelleDiscussion() {
    if (navigation_.ouvrirFil)
        navigation_.ouvrirFil(QString());
    else
        pousserNouvelleDiscussion();
}

void AccueilModele::nouvelleNote() {
    if (navigation_.demanderNouvelleNote)
        navigation_.demanderNouvelleNote();
    if (navigation_.allerA)
        navigation_.allerA(Lieu::notes);
}

void AccueilModele::nouvelleNoteAuTelephone() {
    if (session_)
        session_->demanderNouvelleNote();
    if (navigation_.allerALOnglet)
        navigation_.allerALOnglet(Lieu::notes);
}

void AccueilModele::ouvrirLaDiscussion(const QString& id) {
    if (id.isEmpty() || !session_)
        return;
    session_->marquerLue(id);
    session_->definirConversationLue(id);
    if (navigation_.ouvrirFil) {
        navigation_.ouvrirFil(id);
        return;
    }
    viderLaPile();
    discussion_ = id;
    emit pileChangee();
}

void AccueilModele::ouvrirLeProjet(const QString& id) {
    if (id.isEmpty())
        return;
    if (navigation_.allerA) {
        if (navigation_.allerAuProjet)
            navigation_.allerAuProjet(id);
        return;
    }
    viderLaPile();
    projet_ = id;
    emit pileChangee();
}

void AccueilModele::ouvrirLaNote(const QString& id) {
    if (!id.isEmpty() && navigation_.ouvrirNote)
        navigation_.ouvrirNote(id);
}

void AccueilModele::ouvrirLesNotes() {
    if (navigation_.allerA)
        navigation_.allerA(Lieu::notes);
    else if (navigation_.allerALOnglet)
        navigation_.allerALOnglet(Lieu::notes);
}

void AccueilModele::ouvrirLesDiscussions() {
    if (navigation_.allerA)
        navigation_.allerA(Lieu::discussions);
    else if (navigation_.allerALOnglet)
        navigation_.allerALOnglet(Lieu::discussions);
}

void AccueilModele::ouvrirLesConnecteurs() {
    if (navigation_.allerA) {
        navigation_.allerA(Lieu::connecteurs);
        return;
    }
    if (session_)
        session_->definirReglageDemande(DestinationDeCommunication::connecteurs);
    if (navigation_.allerALOnglet)
        navigation_.allerALOnglet(Lieu::plus);
}
