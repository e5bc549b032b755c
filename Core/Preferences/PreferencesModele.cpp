#include "Core/Preferences/PreferencesModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Personnalites.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/BrouillonsDeNote.h"
#include "Core/Issue.h"
#include "Core/Journal.h"
#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

namespace {

// Les consignes tapées et pas encore enregistrées, gardées au-delà de l'écran et
// du lancement (dans le dossier des brouillons, dès la frappe) : revenir sur
// « Mes préférences » les retrouve tant que le service sert encore le texte
// d'où elles partent ; sinon elles sont proposées, sans rien remplacer. La
// déconnexion les oublie.
struct BrouillonDeConsignes {
    QString serveur;
    QString compte;
    QString espace;
    QString base;
    QString texte;
};
QUOREL_JSON(BrouillonDeConsignes, serveur, compte, espace, base, texte)

const QString cleDuBrouillon = QStringLiteral("consignes-personnelles");

// Ce que ce lancement (sa session) sait du brouillon : lu du disque une fois,
// puis tenu ici et écrit à chaque frappe.
struct Memoire {
    QPointer<Session> session;
    QMetaObject::Connection fin;
    std::optional<BrouillonDeConsignes> brouillon;
    bool aAnnoncer = false;  // repris d'un lancement précédent, pas encore dit
    QStringList proposes;    // les textes déjà offerts à la copie
};

Memoire& memoire() {
    static Memoire g;
    return g;
}

void oublierLeBrouillon() {
    Memoire& g = memoire();
    g.brouillon.reset();
    g.aAnnoncer = false;
    BrouillonsDeNote::oublierTexte(cleDuBrouillon);
}

// Le brouillon vu de cette session ; une autre session (un autre lancement) relit le disque.
std::optional<BrouillonDeConsignes>& brouillon(Session* session) {
    Memoire& g = memoire();
    if (g.session != session) {
        QObject::disconnect(g.fin);
        g = Memoire{};
        g.session = session;
        if (session)
            g.fin = QObject::connect(session, &Session::sessionFinie, session, [] { oublierLeBrouillon(); });
        if (const auto octets = BrouillonsDeNote::lireTexte(cleDuBrouillon))
            if (const auto valeur = Json::essayerDeLire(*octets)) {
                try {
                    BrouillonDeConsignes b;
                    Json::decoder(*valeur, b);
                    g.brouillon = std::move(b);
                    g.aAnnoncer = true;
                } catch (const std::exception&) {
                    qCWarning(lcApi) << "brouillon des consignes illisible, laissé de côté";
                }
            }
    }
    return g.brouillon;
}

void garderLeBrouillon(Session* session, BrouillonDeConsignes b) {
    brouillon(session);
    Memoire& g = memoire();
    g.aAnnoncer = false;
    try {
        BrouillonsDeNote::garderTexte(cleDuBrouillon, Json::encoder(b));
    } catch (const std::exception&) {
    }
    g.brouillon = std::move(b);
}

// Le service, le compte et l'espace des consignes de cette session.
BrouillonDeConsignes identite(const Session& session) {
    return {session.serveur(),
            session.adresseDuCompte().value_or(QString()).toLower(),
            session.boot() ? session.boot()->org.id : QString(),
            {},
            {}};
}

bool memesConsignes(const BrouillonDeConsignes& a, const BrouillonDeConsignes& b) {
    return a.serveur == b.serveur && a.compte == b.compte && a.espace == b.espace;
}

}  // namespace

PreferencesModele::PreferencesModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {}

void PreferencesModele::definirPrompt(QString prompt) {
    if (prompt == prompt_)
        return;
    prompt_ = std::move(prompt);
    retenirLeBrouillon();
    emit promptChange();
}

void PreferencesModele::retenirLeBrouillon() {
    if (!session_ || !etat_.valeur())
        return;
    const BrouillonDeConsignes moi = identite(*session_);
    const auto& b = brouillon(session_);
    if (prompt_ == promptInitial_) {
        // Revenu au texte servi, ou ce texte est enregistré : plus rien à garder. Un texte
        // proposé parce que le service a changé depuis reste, jusqu'à une autre frappe.
        if (b && memesConsignes(*b, moi) && (b->base == promptInitial_ || b->texte == prompt_))
            oublierLeBrouillon();
        return;
    }
    BrouillonDeConsignes nouveau = moi;
    nouveau.base = promptInitial_;
    nouveau.texte = prompt_;
    garderLeBrouillon(session_, std::move(nouveau));
}

QString PreferencesModele::prendreLeBrouillon(const QString& servi) {
    if (!session_)
        return servi;
    const auto& b = brouillon(session_);
    if (!b || !memesConsignes(*b, identite(*session_)) || b->texte == servi)
        return servi;
    if (b->base == servi) {
        if (memoire().aAnnoncer) {
            memoire().aAnnoncer = false;
            Toasts::partage().poser({.texte = messageDeReprise, .nature = Toasts::Nature::avertissement});
        }
        return b->texte;
    }
    // Le service sert un autre texte que celui d'où la frappe partait : il reste, et la frappe est offerte.
    if (!memoire().proposes.contains(b->texte)) {
        memoire().proposes << b->texte;
        const QString texte = b->texte;
        QPointer<Session> session = session_;
        Toasts::partage().poser({.texte = messageDeProposition,
                                 .nature = Toasts::Nature::avertissement,
                                 .action = Toasts::Action{
                                     BrouillonsDeNote::actionDeProposition, [texte, session] {
                                         Plateforme::PressePapiers::courant().ecrireTexte(texte);
                                         // Après la déconnexion, il n'y a plus rien à oublier.
                                         if (session)
                                             if (const auto& reste = brouillon(session); reste && reste->texte == texte)
                                                 oublierLeBrouillon();
                                         Toasts::partage().poser({.texte = BrouillonsDeNote::messageCopie,
                                                                  .nature = Toasts::Nature::succes});
                                     }}});
    }
    return servi;
}

std::optional<CharteLivrables> PreferencesModele::charte() const {
    const DonneesPreferences* d = etat_.valeur();
    return d ? d->charte : std::nullopt;
}

QCoro::Task<> PreferencesModele::charger() {
    if (!session_)
        co_return;
    QPointer<PreferencesModele> garde(this);
    // Les deux lectures partent ensemble ; la charte cesse avec une consigne illisible.
    auto* lecteurDeCharte = new QObject(this);
    QPointer<QObject> proprietaireCharte(lecteurDeCharte);
    QCoro::Task<CharteLivrables> charte = session_->api().charteLivrables(lecteurDeCharte);
    QCoro::Task<PromptPersonnel> consigne = session_->api().promptPersonnel(this);
    auto lu = co_await essayer(std::move(consigne));
    if (!garde || lu.annulee()) {
        co_return;
    }
    if (!lu) {
        delete proprietaireCharte.data();
        co_await essayer(std::move(charte));
        if (!garde)
            co_return;
        bool enToast = false;
        etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &enToast);
        if (enToast)
            Toasts::partage().poserErreur(lu.texte());
        else
            emit etatChange();
        co_return;
    }
    // La référence suit le service ; un champ changé par l'utilisateur reste.
    const bool garderLeChamp = prompt_ != promptInitial_;
    promptInitial_ = lu->prompt;
    if (!garderLeChamp)
        prompt_ = prendreLeBrouillon(lu->prompt);
    emit promptChange();
    auto luCharte = co_await essayer(std::move(charte));
    if (!garde)
        co_return;
    delete proprietaireCharte.data();
    DonneesPreferences d{lu->prompt, luCharte ? std::optional(std::move(*luCharte)) : std::nullopt};
    etat_ = Chargement<DonneesPreferences>::pret(std::move(d));
    retenirLeBrouillon();
    emit etatChange();
}

void PreferencesModele::enregistrerPrompt() {
    if (!session_)
        return;
    if (envoi_) {
        encore_ = true;
        return;
    }
    envoi_ = true;
    lancerEnFond(envoyer());
}

QCoro::Task<> PreferencesModele::envoyer() {
    QPointer<PreferencesModele> garde(this);
    QPointer<Session> session = session_;
    bool encore = true;
    while (encore && garde && session) {
        encore_ = false;
        const QString envoye = prompt_;
        QCoro::Task<> tache = session->api().enregistrerPrompt(session, envoye);
        const auto issue = co_await essayer(std::move(tache));
        if (!garde)
            co_return;
        if (issue) {
            promptInitial_ = envoye;
            enregistre_ = true;
            retenirLeBrouillon();
            emit promptChange();
        } else {
            Toasts::partage().poserErreur(issue.texte());
        }
        // Le second enregistrement part après le premier, avec le texte d'alors.
        encore = encore_ && prompt_ != promptInitial_;
    }
    if (garde)
        envoi_ = false;
}
