/*
 * Builds the settings screen in two layers. The functions in Reglages are stateless and turn boot
 * data, themes, profile and usage into display texts, each with a fallback for missing input.
 * ReglagesModele performs the read: charger starts three requests together, lets the profile
 * decide success or failure, and publishes the result in one go through etat_ and etatChange. The
 * Remplacable in lecture_ supplies the owner of the current read, so a new charger or interrompre
 * cancels the one in progress.
 */
#include "Core/Reglages/ReglagesModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Compte.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/ConnexionSociale/CapacitesAuth.h"
#include "Core/Issue.h"
#include "Core/Profil/ProfilModele.h"
#include "Core/Session/Session.h"

#include <cmath>

namespace {
const QString cheminDesCapacites = QStringLiteral("/api/assistant/capacites");
}

QString Reglages::cle(DestinationReglage d) {
    // With no default case, compilers can warn when a new destination lacks its key; a value
    // outside the enum gives an empty string.
    switch (d) {
        case DestinationReglage::profil:
            return QStringLiteral("profil");
        case DestinationReglage::espaces:
            return QStringLiteral("espaces");
        case DestinationReglage::preferences:
            return QStringLiteral("preferences");
        case DestinationReglage::apparence:
            return QStringLiteral("apparence");
        case DestinationReglage::personnalites:
            return QStringLiteral("personnalites");
        case DestinationReglage::usage:
            return QStringLiteral("usage");
        case DestinationReglage::memoire:
            return QStringLiteral("memoire");
        case DestinationReglage::mcp:
            return QStringLiteral("mcp");
        case DestinationReglage::prestataires:
            return QStringLiteral("prestataires");
        case DestinationReglage::mesure:
            return QStringLiteral("mesure");
    }
    return {};
}

QList<Reglages::Rangee> Reglages::rangees(const std::optional<Boot>& boot, const QList<ThemeServi>& themes,
                                          const QString& themeChoisi) {
    using D = DestinationReglage;
    // Five rows are unconditional; memory and MCP appear only when the boot data enables them, so
    // a missing boot gives exactly five. The destinations profil, espaces and usage have no row in
    // this list.
    QList<Rangee> l;
    l << Rangee{QStringLiteral("Apparence"), Picto::soleil, valeurApparence(themes, themeChoisi), D::apparence};
    l << Rangee{QStringLiteral("Personnalité"), Picto::masque, nomPersonnalite(boot), D::personnalites};
    l << Rangee{QStringLiteral("Mes préférences"), Picto::balance, QStringLiteral("Consignes"), D::preferences};
    if (boot && boot->memoryEnabled)
        l << Rangee{QStringLiteral("Ma mémoire"), Picto::cerveau, std::nullopt, D::memoire};
    // mcpEnabled is optional, and an absent value hides the row just as false does.
    if (boot && boot->mcpEnabled.value_or(false))
        l << Rangee{QStringLiteral("Connecter à Claude / ChatGPT"), Picto::cle, std::nullopt, D::mcp};
    l << Rangee{QStringLiteral("Prestataires d'IA"), Picto::nuage, std::nullopt, D::prestataires};
    l << Rangee{QStringLiteral("Mesure d'usage"), Picto::graphe, std::nullopt, D::mesure};
    return l;
}

QString Reglages::nom(const Profil* profil) {
    if (!profil)
        return QStringLiteral("Mon profil");
    return profil->nomComplet.isEmpty() ? profil->email : profil->nomComplet;
}

QString Reglages::initiales(const Profil* profil) {
    return profil ? ProfilModele::initiales(*profil) : QStringLiteral("?");
}

QString Reglages::role(const std::optional<Boot>& boot) {
    if (!boot)
        return QStringLiteral("—");
    const QString& r = boot->org.role;
    if (r == u"owner")
        return QStringLiteral("propriétaire");
    if (r == u"admin")
        return QStringLiteral("administrateur");
    // Served names and shown words do not line up: "member" reads as contributeur, while
    // "consumer" is the one shown as membre.
    if (r == u"member")
        return QStringLiteral("contributeur");
    if (r == u"consumer")
        return QStringLiteral("membre");
    return QStringLiteral("—");
}

QString Reglages::sousTitre(const std::optional<QString>& nomEspace, const std::optional<Boot>& boot) {
    // Without a space name, an owner reads "Espace · propriétaire"; without boot data the role
    // part is "—".
    return nomEspace.value_or(QStringLiteral("Espace")) + QStringLiteral(" · ") + role(boot);
}

QString Reglages::nomPersonnalite(const std::optional<Boot>& boot) {
    // A default id that matches no listed personality falls through to "Aucune", like a missing
    // id.
    if (boot && boot->defaultPersonalityId)
        for (const Personality& p : boot->personalities)
            if (p.id == *boot->defaultPersonalityId)
                return p.name;
    return QStringLiteral("Aucune");
}

std::optional<QString> Reglages::valeurApparence(const QList<ThemeServi>& themes, const QString& choisi) {
    for (const ThemeServi& t : themes)
        if (t.key == choisi)
            return t.label;
    return std::nullopt;
}

QString Reglages::souverainete(const std::optional<Boot>& boot) {
    if (boot && boot->hebergement && !boot->hebergement->reglages.isEmpty())
        return boot->hebergement->reglages;
    return QStringLiteral("Vos données sont hébergées en France.");
}

QList<Reglages::Chiffre> Reglages::chiffres(const std::optional<UsagePersonnel>& usage) {
    const QString rien = QStringLiteral("—");
    // A missing reading gives dashes, which stay distinct from a real count of 0, and the three
    // entries keep their places either way.
    return {{usage ? Format::co2(usage->co2Grams) : rien, QStringLiteral("CO₂ cumulés")},
            {usage ? QString::number(usage->requests) : rien, QStringLiteral("requêtes")},
            {usage ? Format::euros(usage->costEur, 2) : rien, QStringLiteral("coût")}};
}

double Reglages::kilometres(double co2Grammes) {
    // 1200 g gives 1200 / 120 = 10 km. The test comes first, so NaN, an infinity or a negative
    // total becomes 0 instead of reaching the sentence in equivalence.
    return std::isfinite(co2Grammes) && co2Grammes > 0 ? co2Grammes / 120.0 : 0;
}

QString Reglages::equivalence(const std::optional<UsagePersonnel>& usage) {
    if (!usage)
        return QStringLiteral("Compteur indisponible pour l'instant.");
    return QStringLiteral("Soit l'équivalent de ") + Format::km(kilometres(usage->co2Grams)) +
           QStringLiteral(" en voiture.");
}

ReglagesModele::ReglagesModele(Session& session, QObject* parent)
    : QObject(parent), session_(&session), lecture_(std::make_unique<Annulation::Remplacable>(this)) {}

ReglagesModele::~ReglagesModele() = default;

void ReglagesModele::interrompre() {
    lecture_->annuler();
}

void ReglagesModele::seDeconnecter() {
    // Run in the background, so the caller does not wait for the sign-out to finish.
    if (session_)
        lancerEnFond(session_->deconnexion());
}

QCoro::Task<> ReglagesModele::charger() {
    if (!session_)
        co_return;
    QPointer<ReglagesModele> garde(this);
    // Une lecture nouvelle interrompt la précédente ; chaque requête a son propriétaire.
    QObject* lecture = lecture_->nouveau();
    // Both owners are children of lecture, so they go when it is deleted, yet each can be deleted
    // earlier to stop its own request.
    auto* pourUsage = new QObject(lecture);
    auto* pourInformations = new QObject(lecture);
    // If lecture is deleted during an await, its children go too; these pointers then read null,
    // and deleting null does nothing. Raw pointers would be deleted twice.
    QPointer<QObject> usageVivant(pourUsage);
    QPointer<QObject> informationsVivantes(pourInformations);
    API& api = session_->api();
    // QCoro tasks start running as soon as they are created, so the three requests overlap; the
    // awaits below only collect their results.
    QCoro::Task<Profil> profil = api.get<Profil>(lecture, Compte::profil);
    QCoro::Task<API::Usage> usage = api.get<API::Usage>(pourUsage, API::cheminDeLUsage(QStringLiteral("mois")));
    QCoro::Task<CapacitesAuth> capacites = api.get<CapacitesAuth>(pourInformations, cheminDesCapacites);

    auto lu = co_await essayer(std::move(profil));
    if (!lu) {
        // Le profil manque : les deux autres s'arrêtent, et on les attend.
        delete usageVivant.data();
        delete informationsVivantes.data();
        co_await essayer(std::move(usage));
        co_await essayer(std::move(capacites));
        // Tested after both waits, since the model can vanish during either of them. A cancelled
        // read leaves the screen as it was.
        if (!garde || lu.annulee())
            co_return;
        bool enToast = false;
        // apresEchec returns the state to keep and reports through enToast where the failure
        // shows: in a toast, without etatChange, or in the state itself.
        etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &enToast);
        if (enToast)
            Toasts::partage().poserErreur(lu.texte());
        else
            emit etatChange();
        co_return;
    }
    auto luUsage = co_await essayer(std::move(usage));
    auto luCapacites = co_await essayer(std::move(capacites));
    // Interrompue par une lecture plus neuve ou par le départ de l'écran : rien ne change.
    if (!garde || luUsage.annulee() || luCapacites.annulee())
        co_return;
    // An ordinary failure of usage or capacites leaves its field empty and the page still becomes
    // ready; only the profile can fail the whole read.
    DonneesReglages d{std::move(*lu), luUsage ? std::optional(luUsage->usage) : std::nullopt,
                      luCapacites ? luCapacites->informations : std::nullopt};
    etat_ = Chargement<DonneesReglages>::pret(std::move(d));
    emit etatChange();
}
